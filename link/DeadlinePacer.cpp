#include "link/DeadlinePacer.h"

#include "engine/platform/Platform.h"

#include <algorithm>
#include <memory>

DeadlinePacer::DeadlinePacer()
    : DeadlinePacer(Timing{[] { return Clock::now(); }, engine::Platform::sleepUntil}) {}

DeadlinePacer::DeadlinePacer(Timing timing) : timing_(std::move(timing)) {}

void DeadlinePacer::pause(std::int32_t milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    const Clock::duration length = std::chrono::milliseconds(milliseconds);
    const Clock::duration allowance = std::min(maxJitter, length / 4);
    const Clock::time_point now = timing_.now();
    const bool onSchedule = scheduled_ && now - lastDeadline_ <= allowance;
    const Clock::time_point deadline = (onSchedule ? lastDeadline_ : now) + length;
    timing_.sleepUntil(deadline);
    lastDeadline_ = deadline;
    scheduled_ = true;
}

Pauser DeadlinePacer::makePauser() {
    auto pacer = std::make_shared<DeadlinePacer>();
    return [pacer](std::int32_t milliseconds) { pacer->pause(milliseconds); };
}
