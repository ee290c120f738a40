#include "link/LinkWorkers.h"

#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "link/BoardTransfer.h"
#include "link/DeadlinePacer.h"
#include "link/FennickCardSerialManager.h"
#include "link/LinkWorkerThreads.h"
#include "link/ProgramCheck.h"
#include "link/ProgramRowsSnapshot.h"
#include "link/SerialCallType.h"
#include "link/TransferErrors.h"

namespace {

LinkWorkers::Options withDefaults(LinkWorkers::Options options) {
    if (!options.post) {
        options.post = engineMainThreadPoster();
    }
    if (!options.startThread) {
        options.startThread = [](std::function<void()> body) {
            LinkWorkerThreads::getInstance().start(std::move(body));
        };
    }
    if (!options.makePauser) {
        options.makePauser = DeadlinePacer::makePauser;
    }
    return options;
}

}  // namespace

LinkWorkers::LinkWorkers(LinkScreen screen, Options options)
    : screen_(std::move(screen)),
      options_(withDefaults(std::move(options))),
      report_(options_.post, alive_) {}

LinkWorkers::~LinkWorkers() {
    stopRequested_->store(true);
    emptyManagerSlots();
}

void LinkWorkers::call(const std::function<void()>& operation) const {
    if (operation) {
        operation();
    }
}

void LinkWorkers::runOnMainThread(std::function<void()> function) const {
    report_(std::move(function));
}

void LinkWorkers::startWorker(std::function<void()> body, std::function<void()> onFailure) {
    try {
        options_.startThread(std::move(body));
    } catch (const std::system_error&) {
        // No thread could be started: report at once what a failed worker would.
        runOnMainThread(std::move(onFailure));
    }
}

void LinkWorkers::startStartup() {
    // Every opening of the editor searches: the board may have been plugged
    // in or swapped while the program list was shown. The link itself is
    // prepared once per process.
    FennickCardSerialManager::getInstance()->prepareLink(nullptr);
    startPortSearch();
}

void LinkWorkers::startPortSearch() {
    MainThreadReporter report = report_;
    // Held by the worker, so that the backend outlives the listing even if it is replaced meanwhile.
    std::shared_ptr<SerialBackend> backend = FennickCardSerialManager::getInstance()->backend();
    startWorker(
        [report, backend, this] {
            std::optional<std::vector<SerialPortInfo>> found = backend->listPorts();
            // The list belongs to the process, not to the editor: it is
            // updated even when the editor is already gone.
            if (found) {
                report.always(
                    [ports = *found] { FennickCardSerialManager::getInstance()->applyPortList(ports); });
            }
            report([this] { call(screen_.refreshPortLabel); });
            if (found) {
                report([this] { call(screen_.refreshPortLabel); });
            }
        },
        [this] { call(screen_.refreshPortLabel); });
}

void LinkWorkers::choosePort(std::int32_t index) {
    FennickCardSerialManager::getInstance()->choosePort(index);
    MainThreadReporter report = report_;
    startWorker(
        [report, this] {
            report([this] { call(screen_.refreshPortLabel); });
            report([this] { call(screen_.refreshPortLabel); });
        },
        [this] { call(screen_.refreshPortLabel); });
}

void LinkWorkers::startSend(const ProgramRowsView& rows) {
    startTransfer(true, &rows);
}

void LinkWorkers::startStop() {
    startTransfer(false, nullptr);
}

void LinkWorkers::startTransfer(bool isSend, const ProgramRowsView* rows) {
    FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    std::optional<std::string> portName = manager->usablePortName();
    if (!portName) {
        // No port at all means no board: say so (a label reading "Not
        // Found ..." at the bottom is easily missed) and look again.
        if (manager->ports.empty()) {
            handleTransferError(TransferErrors::notFound());
        } else {
            call(screen_.openSettings);
        }
        return;
    }
    // A new transfer supersedes the one before: that one stops after its
    // current byte and nothing it still reports is run, so its late end
    // cannot finish the new panel. Its own panel or overlay, if still up,
    // is finished here, since its report never comes.
    stopRequested_->store(true);
    transferToken_ = std::make_shared<const int>(0);
    if (std::function<void()> superseded = std::exchange(unfinished_, nullptr)) {
        superseded();
    }
    // A fresh flag per transfer: a late stop request can only reach the
    // transfer it was meant for.
    stopRequested_ = std::make_shared<std::atomic<bool>>(false);
    const std::function<void()>& show = isSend ? screen_.showTransferPanel : screen_.showWaitOverlay;
    call(show);

    unfinished_ = isSend ? std::function<void()>([this] { call(screen_.finishTransferPanel); })
                         : std::function<void()>([this] { call(screen_.removeWaitOverlay); });
    std::function<void()> finish = [this] {
        if (std::function<void()> ending = std::exchange(unfinished_, nullptr)) {
            ending();
        }
    };
    LinkWorkerThreads::getInstance().watchStop(stopRequested_);
    // Dropped once this transfer is superseded, or once this object is gone.
    MainThreadReporter report(options_.post, transferToken_);
    // The first problem the board named, set and read on the worker.
    auto firstProblem = std::make_shared<std::string>();
    BoardTransfer::ErrorHandler onError = [report, finish, isSend, this](FennickAppsError error) {
        // Copied into the report: the worker may end before the main thread runs it.
        if (isSend && error.showMessage) {
            report([message = error.message, this] {
                if (screen_.showSendOutcome) {
                    screen_.showSendOutcome(message, false);
                }
            });
        }
        report([error, this] { handleTransferError(error); });
        report(finish);
    };
    BoardTransfer::DoneHandler onDone = [report, finish, isSend, firstProblem, this] {
        if (isSend) {
            report([problem = *firstProblem, this] {
                if (screen_.showSendOutcome) {
                    screen_.showSendOutcome(problem.empty() ? TransferErrors::done() : problem,
                                            problem.empty());
                }
            });
        }
        report(finish);
    };
    BoardTransfer::SendListener listener;
    listener.progress = [report, this](std::size_t typed, std::size_t total) {
        report([typed, total, this] {
            if (screen_.showSendProgress) {
                screen_.showSendProgress(typed, total);
            }
        });
    };
    listener.boardProblems = [report, firstProblem, this](const std::vector<ProgramProblem>& problems) {
        if (!problems.empty()) {
            *firstProblem = ProgramCheck::message(problems.front());
        }
        report([problems, this] {
            if (screen_.showBoardProblems) {
                screen_.showBoardProblems(problems);
            }
        });
    };
    listener.boardText = [report, this](const std::string& line) {
        report([line, this] {
            if (screen_.appendPanelText) {
                screen_.appendPanelText("\n" + line + "\n");
            }
        });
    };
    BoardTransfer::EchoHandler echo = [report, this](const std::string& byte) {
        report([byte, this] {
            if (screen_.appendPanelText) {
                screen_.appendPanelText(byte);
            }
        });
    };

    std::shared_ptr<SerialBackend> backend = manager->backend();
    std::shared_ptr<const ProgramRowsView> snapshot;
    if (rows) {
        snapshot = std::make_shared<ProgramRowsSnapshot>(*rows);
    }
    startWorker(
        [backend, name = *portName, pause = options_.makePauser(), echo, stop = stopRequested_, snapshot,
         onError, onDone, listener] {
            // Waits for a superseded transfer to write its last byte.
            std::lock_guard turn(LinkWorkerThreads::getInstance().portTurn());
            BoardTransfer transfer(*backend, name, pause, echo, *stop);
            transfer.setListener(listener);
            if (snapshot) {
                int braceDepth = 0;
                transfer.runSend(*snapshot, braceDepth, onError, onDone);
            } else {
                transfer.runStop(onError, onDone);
            }
        },
        [onError] { onError(TransferErrors::openFailure(SerialOpenStatus::failed)); });
}

void LinkWorkers::requestStop() {
    stopRequested_->store(true);
}

bool LinkWorkers::stopRequested() const {
    return stopRequested_->load();
}

void LinkWorkers::handleTransferError(const FennickAppsError& error) {
    // Every transfer error is about the connection.
    const auto& show = screen_.showConnectionMessage ? screen_.showConnectionMessage : screen_.showMessageBox;
    if (error.showMessage && show) {
        show(error.message, error.messageTitle);
    }
    if (error.searchAgain) {
        startPortSearch();
    }
    if (error.showPortBar) {
        call(screen_.openSettings);
    }
}

void LinkWorkers::fillManagerSlots(std::function<void()> send, std::function<void()> stop) {
    FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    manager->serialCallHandler = [send = std::move(send), stop = std::move(stop)](SerialCallType type) {
        if (type == SerialCallType::send && send) {
            send();
        } else if (type == SerialCallType::stop && stop) {
            stop();
        }
    };
    for (auto& slot : manager->searchHandlers) {
        slot = [this] { startPortSearch(); };
    }
    manager->slotsOwner = this;
}

void LinkWorkers::emptyManagerSlots() {
    FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    // A newer editor may have filled them already; those stay.
    if (manager->slotsOwner != this) {
        return;
    }
    manager->serialCallHandler = nullptr;
    for (auto& slot : manager->searchHandlers) {
        slot = nullptr;
    }
    manager->slotsOwner = nullptr;
}
