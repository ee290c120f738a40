#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "link/FennickAppsError.h"
#include "link/LinkScreen.h"
#include "link/MainThreadPoster.h"
#include "link/MainThreadReporter.h"
#include "link/Pauser.h"
#include "link/ProgramRows.h"

// The editor's background work on the board link: start-up, port search,
// port choice, send and stop, each on a detached, counted worker thread
// (LinkWorkerThreads). Workers never
// touch the screen; they hand its operations to the main thread, and those
// are dropped once this object is gone, so the editor owns one of these and
// may be destroyed while a worker still runs. All members are for the main thread.
class LinkWorkers {
  public:
    using ThreadStarter = std::function<void(std::function<void()> body)>;
    using PauserFactory = std::function<Pauser()>;
    // Empty members take the real ones: the engine's main-thread queue, a
    // LinkWorkerThreads thread, a DeadlinePacer per transfer.
    struct Options {
        MainThreadPoster post;
        ThreadStarter startThread;
        PauserFactory makePauser;
    };

    explicit LinkWorkers(LinkScreen screen, Options options = {});
    // Drops every report still queued or to come and asks a running send to
    // stop after its current byte. Empties the manager's slots if they are ours.
    ~LinkWorkers();
    LinkWorkers(const LinkWorkers&) = delete;
    LinkWorkers& operator=(const LinkWorkers&) = delete;

    // Every editor opening starts a port search from here.
    void startStartup();
    // Lists the ports on a worker; the list is replaced on the main thread,
    // then the port label is refreshed (once more when the listing worked).
    void startPortSearch();
    // The user picked a port in the port list: it becomes the chosen (and
    // connected) one, used by the next send or stop, and
    // the label is refreshed twice; the port is not touched.
    void choosePort(std::int32_t index);
    // Play: with no port listed the user is told that no board was found, a
    // search starts and the settings bar slides up; with a listed port that
    // is not usable only the bar slides up; otherwise the panel shows and a
    // send of a copy of rows starts.
    void startSend(const ProgramRowsView& rows);
    // Stop: like startSend, with the wait overlay and the stop transfer.
    void startStop();
    // The panel's stop mark: the running send ends after its current byte.
    void requestStop();
    bool stopRequested() const;

    // A failed or stopped transfer, on the main thread: the message box first,
    // then a new port search, then the settings bar.
    void handleTransferError(const FennickAppsError& error);
    // Runs function on the main thread, unless this object is gone by then.
    void runOnMainThread(std::function<void()> function) const;

    // Gives outside callers the buttons' entry points through the port
    // manager: serialCallHandler runs send or stop, both search slots a search.
    void fillManagerSlots(std::function<void()> send, std::function<void()> stop);
    void emptyManagerSlots();

  private:
    void startWorker(std::function<void()> body, std::function<void()> onFailure);
    void startTransfer(bool isSend, const ProgramRowsView* rows);
    void call(const std::function<void()>& operation) const;

    LinkScreen screen_;
    Options options_;
    // The liveness token: reports hold it weakly.
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    // The same for the current transfer only, renewed by each transfer.
    std::shared_ptr<const int> transferToken_ = std::make_shared<const int>(0);
    // How the current transfer's panel or overlay ends, until its end is reported.
    std::function<void()> unfinished_;
    MainThreadReporter report_;
    std::shared_ptr<std::atomic<bool>> stopRequested_ = std::make_shared<std::atomic<bool>>(false);
};
