/*
 * Keeps timers per target and key, plus a queue of functions handed over from other threads.
 * Removing a timer both erases it from timers_ and marks it dead, so the copy that update() walks
 * skips timers removed mid-pass. Pausing is a set of targets kept apart from the timers, so it
 * also covers timers added later. Only the function queue is locked; timer state is not.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

void Scheduler::schedule(Callback callback, const void* target, float interval, bool paused,
                         const std::string& key, bool once) {
    // Replacing keeps the timer's elapsed time and ignores paused.
    for (const auto& timer : timers_) {
        if (timer->alive && timer->target == target && timer->key == key) {
            timer->callback = std::move(callback);
            timer->interval = interval;
            timer->once = once;
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = interval;
    timer->once = once;
    timers_.push_back(std::move(timer));
    // Pauses every timer of the target, not only this one.
    if (paused) {
        pausedTargets_.insert(target);
    }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    std::erase_if(timers_, [&](const std::shared_ptr<Timer>& timer) {
        if (timer->target == target && timer->key == key) {
            timer->alive = false;
            return true;
        }
        return false;
    });
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    std::erase_if(timers_, [&](const std::shared_ptr<Timer>& timer) {
        if (timer->target == target) {
            timer->alive = false;
            return true;
        }
        return false;
    });
    // The pause is dropped too, so scheduling for this target again starts it running unless
    // paused is passed.
    pausedTargets_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (const auto& timer : timers_) {
        timer->alive = false;
    }
    timers_.clear();
    pausedTargets_.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const std::shared_ptr<Timer>& timer) {
        return timer->target == target && timer->key == key;
    });
}

void Scheduler::pauseTarget(const void* target) {
    pausedTargets_.insert(target);
}
void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(target);
}
bool Scheduler::isTargetPaused(const void* target) const {
    return pausedTargets_.contains(target);
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(std::move(function));
    }
    // Called outside the lock, so a slow wake-up does not hold up the main thread taking the
    // queue.
    if (wakeUp_) {
        wakeUp_();
    }
}

bool Scheduler::hasQueuedFunctions() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return !queue_.empty();
}

std::size_t Scheduler::runFunctionsInCocosThread() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Only the swap is locked, so running functions may queue more without deadlock.
        functions.swap(queue_);
    }
    // Functions queued while these run wait for the next frame.
    for (auto& function : functions) {
        function();
    }
    return functions.size();
}

void Scheduler::clearQueuedFunctions() {
    // Declared before the lock so the taken functions, and whatever they captured, are destroyed
    // after the lock is released.
    std::vector<std::function<void()>> functions;
    std::lock_guard<std::mutex> lock(queueMutex_);
    functions.swap(queue_);
}

double Scheduler::secondsUntilNextTimer() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& timer : timers_) {
        if (!timer->alive || pausedTargets_.contains(timer->target)) {
            continue;
        }
        if (timer->interval <= 0) {
            return 0;
        }
        // Example: interval 0.5 with 0.2 gathered gives 0.3; an overdue timer gives 0.
        soonest = std::min(soonest, std::max(0.0, static_cast<double>(timer->interval - timer->elapsed)));
    }
    return soonest;
}

void Scheduler::passIdleTime(float seconds) {
    for (const auto& timer : timers_) {
        // Per-frame timers are skipped: they keep no elapsed time.
        if (timer->alive && timer->interval > 0 && !pausedTargets_.contains(timer->target)) {
            timer->elapsed += seconds;
        }
    }
}

std::size_t Scheduler::update(float dt) {
    std::size_t ran = 0;
    // A snapshot: callbacks may schedule (runs from the next frame) or
    // unschedule (marks the timer dead) freely.
    const std::vector<std::shared_ptr<Timer>> timers(timers_);
    for (const auto& timer : timers) {
        if (!timer->alive || pausedTargets_.contains(timer->target)) {
            continue;
        }
        float delta = dt;
        if (timer->interval > 0) {
            timer->elapsed += dt;
            // The small tolerance lets float sums that fall just short of the interval still fire.
            // Example: interval 1 and dt 0.4 fire on the third frame with delta 1.2, and the 0.2
            // overshoot is not carried.
            if (timer->elapsed + 1e-6f < timer->interval) {
                continue;
            }
            delta = timer->elapsed;
            timer->elapsed = 0;
        }
        // Hold the callback: it may unschedule (and so destroy) itself.
        const Callback callback = timer->callback;
        // Unscheduled before the call so a callback that schedules the same key again keeps its
        // new timer.
        if (timer->once) {
            unschedule(timer->key, timer->target);
        }
        ++ran;
        callback(delta);
    }
    return ran;
}

}  // namespace engine
