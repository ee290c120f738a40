#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The process's board-link worker threads. They run detached, so that the
// editor never waits for the port, but they are counted: at exit the
// application asks the running transfers to stop and waits a bounded time
// for every worker to end before anything they use is destroyed. Transfers
// also take turns on the port here, so two of them never interleave bytes.
class LinkWorkerThreads {
  public:
    // Created on first use and never destroyed: a worker may still finish
    // while static objects are being destroyed.
    static LinkWorkerThreads& getInstance();

    // Starts body on a new detached thread that is counted until body returns.
    // Throws std::system_error when no thread can be started.
    void start(std::function<void()> body);
    // Held by a transfer from its open to its last byte.
    std::mutex& portTurn() { return portTurn_; }
    // A running transfer's stop request, set by stopAll.
    void watchStop(const std::shared_ptr<std::atomic<bool>>& stopRequested);

    // Asks every watched transfer to stop after its current byte.
    void stopAll();
    // Waits at most limit for every started worker to end; true when none is left.
    bool waitForAll(std::chrono::milliseconds limit);
    std::size_t running() const;

  private:
    LinkWorkerThreads() = default;
    void finished();

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::size_t running_ = 0;
    std::vector<std::weak_ptr<std::atomic<bool>>> stops_;
    std::mutex portTurn_;
};
