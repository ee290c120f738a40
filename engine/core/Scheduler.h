#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// Runs callbacks on the main thread: per-target timers stepped by the frame
// delta, and functions handed over from other threads.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;

    // interval 0 runs the callback every frame with the frame's delta;
    // otherwise each time interval seconds have gathered, with the time
    // gathered. once: unscheduled after its first call. Scheduling an existing
    // key of the same target replaces it.
    void schedule(Callback callback, const void* target, float interval, bool paused, const std::string& key,
                  bool once = false);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Callable from any thread: function runs on the main thread at the start
    // of the next frame, after every function queued before it.
    void performFunctionInCocosThread(std::function<void()> function);
    // Runs the queued functions now (what the start of a frame does);
    // returns how many ran.
    std::size_t runFunctionsInCocosThread();
    bool hasQueuedFunctions();
    // Called (on the handing thread) after each function is queued, so a
    // main loop that waits for events wakes up. Set before other threads start.
    void setWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }
    void clearQueuedFunctions();

    // Steps the timers (the director runs the queued functions first);
    // returns how many callbacks ran.
    std::size_t update(float dt);
    // Seconds until a timer is due: 0 when one runs every frame, infinity
    // when none waits.
    double secondsUntilNextTimer() const;
    // Time that passed while the loop waited with nothing to run: it counts
    // towards the interval timers as frames would have.
    void passIdleTime(float seconds);

  private:
    struct Timer {
        Callback callback;
        const void* target = nullptr;
        std::string key;
        float interval = 0;
        float elapsed = 0;
        bool once = false;
        bool alive = true;
    };

    std::vector<std::shared_ptr<Timer>> timers_;
    std::unordered_set<const void*> pausedTargets_;

    // The only lock of the program: other threads append, the main thread
    // takes the whole queue at once.
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::function<void()> wakeUp_;
};

}  // namespace engine
