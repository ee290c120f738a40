#include "link/LinkWorkerThreads.h"

#include <algorithm>
#include <thread>

LinkWorkerThreads& LinkWorkerThreads::getInstance() {
    static LinkWorkerThreads* const instance = new LinkWorkerThreads();
    return *instance;
}

void LinkWorkerThreads::start(std::function<void()> body) {
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    try {
        std::thread([this, body = std::move(body)] {
            body();
            finished();
        }).detach();
    } catch (...) {
        finished();
        throw;
    }
}

void LinkWorkerThreads::finished() {
    std::lock_guard lock(mutex_);
    --running_;
    ended_.notify_all();
}

void LinkWorkerThreads::watchStop(const std::shared_ptr<std::atomic<bool>>& stopRequested) {
    std::lock_guard lock(mutex_);
    std::erase_if(stops_, [](const std::weak_ptr<std::atomic<bool>>& stop) { return stop.expired(); });
    stops_.push_back(stopRequested);
}

void LinkWorkerThreads::stopAll() {
    std::lock_guard lock(mutex_);
    for (const std::weak_ptr<std::atomic<bool>>& watched : stops_) {
        if (std::shared_ptr<std::atomic<bool>> stop = watched.lock()) {
            stop->store(true);
        }
    }
}

bool LinkWorkerThreads::waitForAll(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, limit, [this] { return running_ == 0; });
}

std::size_t LinkWorkerThreads::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}
