/*
 * Runs file writes and other jobs from a single queue on a background thread, which start() begins
 * and stop() drains and joins; while no thread runs, each call does its work at once on the
 * caller's thread. write and writeMade merge a new job with a waiting one for the same path, and
 * perform queues plain tasks. run takes the jobs one at a time, releases the mutex while writing,
 * and posts each done callback to the main thread. busy_ marks the job in flight so that finish
 * and pending count it as well.
 */
#include "saves/SaveWriter.h"

#include <cerrno>
#include <iostream>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"

void SaveWriter::stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        // stopping_ is set under the lock so run cannot miss it between its check and its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Cleared after the join so a later start() runs a fresh thread.
    stopping_ = false;
}

void SaveWriter::start() {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
}

int SaveWriter::writeNow(Job& job) {
    if (job.task) {
        job.task();
        return 0;
    }
    if (job.make) {
        auto made = job.make();
        if (!made) {
            std::cerr << "fennickapps: the contents of " << job.path << " could not be made\n";
            // A maker that fails reports EINVAL and nothing is written.
            return EINVAL;
        }
        job.contents = std::move(*made);
    }
    auto* files = engine::FileUtils::getInstance();
    return files->writeStringToFile(job.contents, job.path) ? 0 : files->lastWriteError();
}

void SaveWriter::write(const std::string& fullPath, std::string contents, Done done) {
    if (!thread_.joinable()) {
        Job job{fullPath, std::move(contents), {}, {}, {}};
        const int error = writeNow(job);
        if (done) {
            done(error);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Job& waiting : jobs_) {
            // Only plain writes are merged; a waiting made job or task keeps its place, and the
            // new write queues after it.
            if (!waiting.task && !waiting.make && waiting.path == fullPath) {
                // The replaced write is told nothing: its state was never the last.
                waiting.contents = std::move(contents);
                waiting.done = std::move(done);
                return;
            }
        }
        jobs_.push_back(Job{fullPath, std::move(contents), std::move(done), {}, {}});
    }
    wake_.notify_one();
}

void SaveWriter::writeMade(const std::string& fullPath, Maker make, Done done) {
    Job job{fullPath, {}, std::move(done), std::move(make), {}};
    if (!thread_.joinable()) {
        const int error = writeNow(job);
        if (job.done) {
            job.done(error);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto waiting = jobs_.begin(); waiting != jobs_.end(); ++waiting) {
            // Any waiting write of this path, made or plain, is dropped, and its done is chained
            // to run first with this write's error.
            if (!waiting->task && waiting->path == fullPath) {
                if (Done earlier = std::move(waiting->done)) {
                    job.done = [earlier = std::move(earlier), later = std::move(job.done)](int error) {
                        earlier(error);
                        if (later) {
                            later(error);
                        }
                    };
                }
                jobs_.erase(waiting);
                break;
            }
        }
    }
    append(std::move(job));
}

void SaveWriter::perform(std::function<void()> task) {
    if (!thread_.joinable()) {
        task();
        return;
    }
    append(Job{{}, {}, {}, {}, std::move(task)});
}

void SaveWriter::append(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SaveWriter::finish() {
    if (!thread_.joinable()) {
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::size_t SaveWriter::pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + (busy_ ? 1 : 0);
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Wakes only to stop or to work; after a stop is asked it still writes every waiting job
        // before returning.
        if (jobs_.empty()) {
            return;  // stopping, and everything is written
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        const int error = writeNow(job);
        if (job.done) {
            // Reports reach the main thread in the order of the writes.
            engine::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
                [done = std::move(job.done), error] { done(error); });
        }
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            idle_.notify_all();
        }
    }
}
