#include "link/LinkWorkers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "cards/CardSet.h"
#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "engine/core/AutoreleasePool.h"
#include "link/FennickCardSerialManager.h"
#include "link/LinkWorkerThreads.h"
#include "link/SerialCallType.h"
#include "link/TransferErrors.h"
#include "link/testing/RecordingSerialBackend.h"

namespace {

// The main-thread queue as the tests drive it: callables pile up until the
// test runs a "frame".
class TestQueue {
  public:
    MainThreadPoster poster() {
        return [this](std::function<void()> function) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(function));
            posted_.notify_all();
        };
    }
    // Runs everything queued, including what is queued while running.
    void drain() {
        for (;;) {
            std::vector<std::function<void()>> batch;
            {
                std::lock_guard lock(mutex_);
                batch.swap(queue_);
            }
            if (batch.empty()) {
                return;
            }
            for (auto& function : batch) {
                function();
            }
        }
    }
    // Waits (bounded) until at least count callables are queued.
    bool waitForQueued(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, limit, [&] { return queue_.size() >= count; });
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> queue_;
};

using Events = std::vector<std::string>;

class LinkWorkersTest : public testing::Test {
  protected:
    void SetUp() override {
        manager->init();
        manager->setBackend(backend);
        savedTarget = DeviceManager::getInstance()->currentTarget;
        savedLanguage = LocalizedResources::getInstance()->language;
        DeviceManager::getInstance()->currentTarget = static_cast<std::int32_t>(CodeTarget::jam);
        LocalizedResources::getInstance()->setLanguage(0);
    }
    void TearDown() override {
        for (std::thread& thread : threads) {
            thread.join();
        }
        manager->init();
        engine::AutoreleasePool::getInstance().drain();
        DeviceManager::getInstance()->currentTarget = savedTarget;
        LocalizedResources::getInstance()->setLanguage(savedLanguage);
    }

    LinkScreen screen() {
        return {
            [this] { events.push_back("refreshPortLabel " + std::to_string(manager->ports.size())); },
            [this] { events.push_back("openSettings"); },
            [this] { events.push_back("showTransferPanel"); },
            [this](const std::string& text) { panelText += text; },
            [this] { events.push_back("finishTransferPanel"); },
            [this] { events.push_back("showWaitOverlay"); },
            [this] { events.push_back("removeWaitOverlay"); },
            [this](const std::string& message, const std::string& title) {
                events.push_back("messageBox " + title + ": " + message);
                if (onMessageBox) {
                    onMessageBox();
                }
            },
        };
    }

    // Workers run at once on the test thread: the outcome is deterministic
    // and everything they report waits in the queue.
    LinkWorkers::Options inlineWorkers() {
        return {queue.poster(),
                [this](std::function<void()> body) {
                    ++workersStarted;
                    body();
                },
                [this] { return pauser ? pauser : backend->pauser(); }};
    }
    // Workers that run only when the test says so, as if they finished late.
    LinkWorkers::Options heldWorkers() {
        LinkWorkers::Options options = inlineWorkers();
        options.startThread = [this](std::function<void()> body) { held.push_back(std::move(body)); };
        return options;
    }
    // Real threads, joined when the test ends.
    LinkWorkers::Options threadedWorkers() {
        LinkWorkers::Options options = inlineWorkers();
        options.startThread = [this](std::function<void()> body) { threads.emplace_back(std::move(body)); };
        return options;
    }

    void listBoard() {
        backend->setPorts({{"/dev/ttyUSB0", "IchigoJam"}, {"/dev/ttyUSB1", "other"}});
        manager->searchPorts(nullptr);
        engine::AutoreleasePool::getInstance().drain();
    }

    FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    std::shared_ptr<RecordingSerialBackend> backend = std::make_shared<RecordingSerialBackend>();
    TestQueue queue;
    std::vector<std::string> events;
    std::string panelText;
    std::function<void()> onMessageBox;
    Pauser pauser;
    int workersStarted = 0;
    std::vector<std::function<void()>> held;
    std::vector<std::thread> threads;
    std::int32_t savedTarget = 0;
    int savedLanguage = 0;
};

TEST_F(LinkWorkersTest, APortSearchReplacesTheListThenRefreshesTheLabelTwice) {
    LinkWorkers workers(screen(), inlineWorkers());
    backend->setPorts({{"/dev/ttyUSB0", "IchigoJam"}});
    workers.startPortSearch();
    EXPECT_TRUE(manager->ports.empty()) << "the list changes only on the main thread";
    queue.drain();
    EXPECT_EQ(events, (Events{"refreshPortLabel 1", "refreshPortLabel 1"}));
}

TEST_F(LinkWorkersTest, AFailedPortSearchKeepsTheListAndRefreshesOnce) {
    listBoard();
    LinkWorkers workers(screen(), inlineWorkers());
    backend->setListingFails(true);
    workers.startPortSearch();
    queue.drain();
    EXPECT_EQ(events, (Events{"refreshPortLabel 2"}));
}

TEST_F(LinkWorkersTest, PickingAPortChoosesItAndRefreshesTwiceWithoutTouchingThePort) {
    listBoard();
    LinkWorkers workers(screen(), inlineWorkers());
    workers.choosePort(1);
    queue.drain();
    EXPECT_EQ(manager->selectedIndex, 1);
    EXPECT_EQ(events, (Events{"refreshPortLabel 2", "refreshPortLabel 2"}));
    EXPECT_TRUE(backend->openedPorts().empty());
}

TEST_F(LinkWorkersTest, PlayOrStopWithoutABoardSaysSoSearchesAndSlidesTheBarUp) {
    LinkWorkers workers(screen(), inlineWorkers());
    workers.startSend(ProgramRows());  // nothing found yet
    workers.startStop();
    queue.drain();
    const std::string notFound = "messageBox Failed: No board found. Connect the board with its USB cable.";
    EXPECT_EQ(events, (Events{notFound, "openSettings", notFound, "openSettings", "refreshPortLabel 0",
                              "refreshPortLabel 0", "refreshPortLabel 0", "refreshPortLabel 0"}));
    EXPECT_TRUE(backend->openedPorts().empty());

    // A listed port outside the choice only shows the bar.
    listBoard();
    events.clear();
    manager->selectedIndex = 5;
    workers.startSend(ProgramRows());
    queue.drain();
    EXPECT_EQ(events, Events{"openSettings"});
    EXPECT_TRUE(backend->openedPorts().empty());
}

TEST_F(LinkWorkersTest, ConnectionMessagesGoToTheirOwnScreenOperationWhenThereIsOne) {
    LinkScreen withPicture = screen();
    withPicture.showConnectionMessage = [this](const std::string& message, const std::string& title) {
        events.push_back("connection " + title + ": " + message);
    };
    LinkWorkers workers(withPicture, inlineWorkers());
    workers.handleTransferError(TransferErrors::writeFailure());
    EXPECT_EQ(events.front(), "connection Failed: Connection failed.");
}

TEST_F(LinkWorkersTest, ASendShowsThePanelEchoesItsTextAndFinishes) {
    listBoard();
    LinkWorkers workers(screen(), inlineWorkers());
    ProgramRows rows;
    rows.setCard(0, {static_cast<std::uint32_t>(CardSet::basic), 0, ""});
    workers.startSend(rows);
    EXPECT_EQ(events, Events{"showTransferPanel"});
    EXPECT_EQ(panelText, "") << "echoes reach the panel only through the queue";
    queue.drain();
    EXPECT_EQ(events, (Events{"showTransferPanel", "finishTransferPanel"}));
    EXPECT_EQ(panelText, "\n\n\n\n\nNEW\r\n10 LED 1\r\nSAVE 0\nRUN\r\n");
    EXPECT_EQ(backend->openedPorts(), std::vector<std::string>{"/dev/ttyUSB0"});
    EXPECT_EQ(backend->bytes(), "\x1b\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n" + panelText);
}

TEST_F(LinkWorkersTest, TheSendWritesTheRowsAsTheyWereWhenPlayWasPressed) {
    listBoard();
    LinkWorkers workers(screen(), heldWorkers());
    ProgramRows rows;
    rows.setCard(0, {static_cast<std::uint32_t>(CardSet::basic), 0, ""});
    workers.startSend(rows);
    rows.setCard(0, {static_cast<std::uint32_t>(CardSet::basic), 1, ""});
    ASSERT_EQ(held.size(), 1u);
    held[0]();
    EXPECT_NE(backend->bytes().find("10 LED 1\r\n"), std::string::npos);
}

TEST_F(LinkWorkersTest, AnUnpluggedBoardMidSendShowsTheMessageThenSearchesThenSlidesTheBarUp) {
    listBoard();
    LinkWorkers workers(screen(), inlineWorkers());
    backend->failFromWrite(62);
    // The board comes back while the message is shown: the new search must
    // list what is there after the message was dismissed.
    onMessageBox = [this] { backend->setPorts({{"/dev/ttyACM0", "IchigoJam again"}}); };
    workers.startSend(ProgramRows());
    queue.drain();
    EXPECT_EQ(events, (Events{"showTransferPanel", "messageBox Failed: Connection failed.", "openSettings",
                              "finishTransferPanel", "refreshPortLabel 1", "refreshPortLabel 1"}));
    ASSERT_EQ(manager->ports.size(), 1u);
    EXPECT_EQ(manager->ports.at(0)->portName, "/dev/ttyACM0");
    // The interrupt and the reset (49 bytes) are not echoed.
    EXPECT_EQ(panelText.size(), 62u - 49u) << "the panel shows the echoed bytes up to the refused one";
}

TEST_F(LinkWorkersTest, ABoardUnpluggedBeforePlayShowsTheMessageAndTheBarAndSearchesAgain) {
    listBoard();
    LinkWorkers workers(screen(), inlineWorkers());
    backend->setPorts({});
    workers.startSend(ProgramRows());
    queue.drain();
    EXPECT_EQ(events, (Events{"showTransferPanel", "messageBox Failed: Please connect again.", "openSettings",
                              "finishTransferPanel", "refreshPortLabel 0", "refreshPortLabel 0"}));
    EXPECT_EQ(backend->writeAttempts(), 0u);
}

TEST_F(LinkWorkersTest, StopPressedDuringASendEndsItAfterTheNextByteWithoutAMessage) {
    listBoard();
    LinkWorkers workers(screen(), inlineWorkers());
    int pauses = 0;
    Pauser recording = backend->pauser();
    pauser = [&](std::int32_t ms) {
        recording(ms);
        // The stop mark, pressed while the worker waits after its 9th byte.
        if (++pauses == 9) {
            workers.requestStop();
        }
    };
    workers.startSend(ProgramRows());
    queue.drain();
    EXPECT_EQ(backend->bytes().size(), 10u);
    EXPECT_EQ(events, (Events{"showTransferPanel", "finishTransferPanel"}));
    EXPECT_TRUE(workers.stopRequested());

    // The next send starts with the request cleared.
    pauser = nullptr;
    workers.startSend(ProgramRows());
    EXPECT_FALSE(workers.stopRequested());
}

TEST_F(LinkWorkersTest, AStopShowsTheWaitOverlayAndRemovesItAtTheEnd) {
    listBoard();
    LinkWorkers workers(screen(), inlineWorkers());
    workers.startStop();
    queue.drain();
    EXPECT_EQ(events, (Events{"showWaitOverlay", "removeWaitOverlay"}));
    EXPECT_EQ(backend->bytes(), "\x1b\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n");

    events.clear();
    backend->setOpenStatus(SerialOpenStatus::busy);
    workers.startStop();
    queue.drain();
    EXPECT_EQ(events, (Events{"showWaitOverlay", "messageBox Failed: Please connect again.", "openSettings",
                              "removeWaitOverlay", "refreshPortLabel 2", "refreshPortLabel 2"}));
}

TEST_F(LinkWorkersTest, HandleTransferErrorActsOnEachFlagInOrder) {
    struct Case {
        FennickAppsError error;
        Events expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{"T", "M", true, false, false}, {"messageBox T: M"}},
        {{"T", "M", false, true, false}, {"openSettings"}},
        // The search starts after the message box and before the settings bar.
        {{"T", "M", true, true, true},
         {"messageBox T: M", "worker started", "openSettings", "refreshPortLabel 0", "refreshPortLabel 0"}},
    };
    LinkWorkers::Options options = inlineWorkers();
    options.startThread = [this](std::function<void()> body) {
        events.push_back("worker started");
        body();
    };
    LinkWorkers workers(screen(), options);
    for (const Case& c : cases) {
        events.clear();
        workers.handleTransferError(c.error);
        queue.drain();
        EXPECT_EQ(events, c.expected) << c.error.message << c.error.showMessage << c.error.showPortBar;
    }
}

TEST_F(LinkWorkersTest, ReportsOfWorkersThatFinishAfterTheEditorIsGoneAreDropped) {
    listBoard();
    auto workers = std::make_unique<LinkWorkers>(screen(), heldWorkers());
    backend->setPorts({{"/dev/ttyUSB0", "IchigoJam"}});
    workers->startPortSearch();
    workers->choosePort(0);
    workers->startSend(ProgramRows());
    workers->runOnMainThread([this] { events.push_back("queued before closing"); });
    events.clear();
    workers.reset();  // the editor closes while its workers still run

    for (auto& body : held) {
        body();
    }
    queue.drain();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(panelText, "");
    // The port list is the process's, so the late search still updates it.
    ASSERT_EQ(manager->ports.size(), 1u);
    EXPECT_EQ(manager->ports.at(0)->portName, "/dev/ttyUSB0");
    // The send was asked to stop when the editor closed: one byte, then it ended.
    EXPECT_EQ(backend->bytes(), "\x1b");
}

TEST_F(LinkWorkersTest, WorkersOnRealThreadsReportThroughTheQueue) {
    listBoard();
    LinkWorkers workers(screen(), threadedWorkers());
    ProgramRows rows;
    rows.setCard(0, {static_cast<std::uint32_t>(CardSet::basic), 0, ""});
    workers.startSend(rows);
    // Every echoed byte plus the finish.
    const std::string expectedPanel = "\n\n\n\n\nNEW\r\n10 LED 1\r\nSAVE 0\nRUN\r\n";
    ASSERT_TRUE(queue.waitForQueued(expectedPanel.size() + 1));
    threads.back().join();
    threads.pop_back();
    queue.drain();
    EXPECT_EQ(panelText, expectedPanel);
    EXPECT_EQ(events, (Events{"showTransferPanel", "finishTransferPanel"}));

    events.clear();
    workers.startPortSearch();
    ASSERT_TRUE(queue.waitForQueued(3));
    threads.back().join();
    threads.pop_back();
    queue.drain();
    EXPECT_EQ(events, (Events{"refreshPortLabel 2", "refreshPortLabel 2"}));
}

TEST_F(LinkWorkersTest, AWorkerThatCannotStartIsReportedLikeAFailedOne) {
    listBoard();
    LinkWorkers::Options options = inlineWorkers();
    options.startThread = [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    LinkWorkers workers(screen(), options);
    workers.startSend(ProgramRows());
    queue.drain();
    // The search that the failure starts cannot start either: the label is refreshed at once.
    EXPECT_EQ(events, (Events{"showTransferPanel", "messageBox Failed: Please connect again.", "openSettings",
                              "finishTransferPanel", "refreshPortLabel 2"}));
    events.clear();
    workers.startPortSearch();
    queue.drain();
    EXPECT_EQ(events, (Events{"refreshPortLabel 2"}));
}

TEST_F(LinkWorkersTest, ManagerSlotsReachTheButtonsAndAreEmptiedOnlyByTheirOwner) {
    Events calls;
    auto first = std::make_unique<LinkWorkers>(screen(), inlineWorkers());
    first->fillManagerSlots([&] { calls.push_back("send"); }, [&] { calls.push_back("stop"); });
    manager->serialCallHandler(SerialCallType::send);
    manager->serialCallHandler(SerialCallType::stop);
    manager->serialCallHandler(static_cast<SerialCallType>(3));
    EXPECT_EQ(calls, (Events{"send", "stop"}));
    for (auto& slot : manager->searchHandlers) {
        ASSERT_TRUE(slot);
        slot();
    }
    queue.drain();
    EXPECT_EQ(events.size(), 4u) << "two searches, two refreshes each";

    // A new editor fills the slots before the old one is destroyed.
    LinkWorkers second(screen(), inlineWorkers());
    second.fillManagerSlots([&] { calls.push_back("second send"); }, nullptr);
    first.reset();
    ASSERT_TRUE(manager->serialCallHandler);
    manager->serialCallHandler(SerialCallType::send);
    EXPECT_EQ(calls.back(), "second send");
    second.emptyManagerSlots();
    EXPECT_FALSE(manager->serialCallHandler);
    EXPECT_FALSE(manager->searchHandlers[0]);
    EXPECT_FALSE(manager->searchHandlers[1]);
}

TEST_F(LinkWorkersTest, EveryStartUpStartsAPortSearch) {
    // The link is prepared once per process, yet a second and third editor
    // must still find a board plugged in meanwhile.
    FennickCardSerialManager::getInstance()->prepareLink(nullptr);
    for (std::size_t found : {1u, 2u}) {
        std::vector<SerialPortInfo> ports{{"/dev/ttyUSB0", "IchigoJam"}, {"/dev/ttyUSB1", "other"}};
        ports.resize(found);
        backend->setPorts(ports);
        events.clear();
        LinkWorkers workers(screen(), inlineWorkers());
        workers.startStartup();
        queue.drain();
        const std::string refresh = "refreshPortLabel " + std::to_string(found);
        EXPECT_EQ(events, (Events{refresh, refresh})) << found;
    }
}

TEST_F(LinkWorkersTest, APickedPortIsTheOneASendWritesTo) {
    listBoard();
    LinkWorkers workers(screen(), inlineWorkers());
    workers.choosePort(1);
    queue.drain();
    EXPECT_TRUE(manager->ports.at(1)->connected);
    EXPECT_FALSE(manager->ports.at(0)->connected);
    events.clear();
    workers.startSend(ProgramRows());
    queue.drain();
    workers.startStop();
    queue.drain();
    EXPECT_EQ(backend->openedPorts(), (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyUSB1"}));
    EXPECT_EQ(events,
              (Events{"showTransferPanel", "finishTransferPanel", "showWaitOverlay", "removeWaitOverlay"}));

    // A new search keeps the pick, and its mark, while the port is listed.
    workers.startPortSearch();
    queue.drain();
    EXPECT_EQ(manager->selectedIndex, 1);
    EXPECT_TRUE(manager->ports.at(1)->connected);
    EXPECT_FALSE(manager->ports.at(0)->connected);
}

// A pauser that holds its transfer after the given pause until released.
class HeldPause {
  public:
    explicit HeldPause(int holdAt) : holdAt_(holdAt) {}
    Pauser pauser() {
        return [this](std::int32_t) {
            std::unique_lock lock(mutex_);
            if (++pauses_ == holdAt_) {
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            }
        };
    }
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int holdAt_;
    int pauses_ = 0;
    bool held_ = false;
    bool released_ = false;
};

TEST_F(LinkWorkersTest, AStoppedSendThatEndsLateLeavesTheNextSendsPanelAlone) {
    listBoard();
    LinkWorkers workers(screen(), heldWorkers());
    ProgramRows rows;
    rows.setCard(0, {static_cast<std::uint32_t>(CardSet::basic), 0, ""});
    workers.startSend(rows);
    workers.requestStop();    // the stop mark; the panel is tapped away
    workers.startSend(rows);  // play again at once
    ASSERT_EQ(held.size(), 2u);
    held[0]();  // the first send only now notices its stop and ends
    queue.drain();
    // The first panel was finished when the second send started, never later.
    const Events started{"showTransferPanel", "finishTransferPanel", "showTransferPanel"};
    EXPECT_EQ(events, started) << "the new panel is still open";
    held[1]();
    queue.drain();
    Events ended = started;
    ended.push_back("finishTransferPanel");
    EXPECT_EQ(events, ended);
    EXPECT_EQ(panelText, "\n\n\n\n\nNEW\r\n10 LED 1\r\nSAVE 0\nRUN\r\n") << "only the second send's text";
}

TEST_F(LinkWorkersTest, TwoSendsNeverInterleaveOnThePort) {
    listBoard();
    HeldPause hold(3);
    pauser = hold.pauser();
    LinkWorkers workers(screen(), threadedWorkers());
    workers.startSend(ProgramRows());
    ASSERT_TRUE(hold.waitUntilHeld());  // three bytes out, the fourth waits
    workers.requestStop();
    pauser = backend->pauser();
    workers.startSend(ProgramRows());
    // The second send must wait for the first to end, so none of its echoes come.
    EXPECT_FALSE(queue.waitForQueued(1, std::chrono::milliseconds(300)));
    hold.release();
    for (std::thread& thread : threads) {
        thread.join();
    }
    threads.clear();
    const std::string full =
        "\x1b" + DeviceManager::getInstance()->getResetCode().text + "\n\n\n\n\nNEW\r\nSAVE 0\nRUN\r\n";
    // The first send: three bytes, then the one after its stop; then the second, whole.
    EXPECT_EQ(backend->bytes(), full.substr(0, 4) + full);
    queue.drain();
    EXPECT_EQ(events, (Events{"showTransferPanel", "finishTransferPanel", "showTransferPanel",
                              "finishTransferPanel"}));
}

TEST_F(LinkWorkersTest, AStopSupersededByASendTakesItsOverlayAlong) {
    // Only an outside caller (the manager's slots) can start a send while
    // the wait overlay covers the buttons.
    listBoard();
    LinkWorkers workers(screen(), heldWorkers());
    workers.startStop();
    workers.startSend(ProgramRows());
    EXPECT_EQ(events, (Events{"showWaitOverlay", "removeWaitOverlay", "showTransferPanel"}));
    ASSERT_EQ(held.size(), 2u);
    for (auto& body : held) {
        body();
    }
    queue.drain();
    EXPECT_EQ(events,
              (Events{"showWaitOverlay", "removeWaitOverlay", "showTransferPanel", "finishTransferPanel"}));
}

TEST_F(LinkWorkersTest, AtExitRunningTransfersAreStoppedAndWaitedFor) {
    listBoard();
    HeldPause hold(2);
    pauser = hold.pauser();
    LinkWorkers::Options options = inlineWorkers();
    options.startThread = nullptr;  // the real, counted threads
    LinkWorkerThreads& threadsOfProcess = LinkWorkerThreads::getInstance();
    ASSERT_TRUE(threadsOfProcess.waitForAll(std::chrono::seconds(10))) << "left over from another test";
    {
        LinkWorkers workers(screen(), options);
        workers.startSend(ProgramRows());
        ASSERT_TRUE(hold.waitUntilHeld());
        EXPECT_EQ(threadsOfProcess.running(), 1u);
    }  // the window closes: the editor goes first
    threadsOfProcess.stopAll();
    EXPECT_FALSE(threadsOfProcess.waitForAll(std::chrono::milliseconds(0)));
    hold.release();
    ASSERT_TRUE(threadsOfProcess.waitForAll(std::chrono::seconds(10)));
    EXPECT_EQ(threadsOfProcess.running(), 0u);
    EXPECT_EQ(backend->bytes(), "\x1b" + DeviceManager::getInstance()->getResetCode().text.substr(0, 2))
        << "one more byte after the stop, then nothing";
    queue.drain();
    EXPECT_EQ(events, Events{"showTransferPanel"}) << "nothing reaches the closed editor";
}

}  // namespace
