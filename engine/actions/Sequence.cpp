/*
 * Runs actions one after another on one clock. init records each action's start time as the sum of
 * the durations before it. update turns the sequence's progress into a time, finishes every action
 * whose end that time has passed, and gives the next one the fraction of its own length reached.
 * Only the current child is started at any moment.
 */
#include "engine/actions/Sequence.h"

namespace engine {

bool Sequence::init(const std::vector<Action*>& actions) {
    double total = 0;
    for (Action* action : actions) {
        actions_.emplace_back(action);
        starts_.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) {
        actions_[current_]->stop();
    }
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float progress) {
    RefPtr<Action> keep(this);
    // Progress of 1 or more maps to exactly the duration, so float rounding cannot leave the last
    // action short of its end.
    const double time =
        progress >= 1 ? static_cast<double>(duration_) : static_cast<double>(progress) * duration_;
    while (current_ < actions_.size() && target_) {
        Action* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double start = starts_[current_];
        const double length = action->getDuration();
        if (time + kActionTimeEpsilon >= start + length) {
            action->update(1);
            // A callback may have stopped this sequence (stopAllActions,
            // RemoveSelf); then nothing more runs.
            if (!target_) {
                return;
            }
            action->stop();
            ++current_;
            currentStarted_ = false;
        } else {
            action->update(length > 0 ? static_cast<float>((time - start) / length) : 1.0f);
            break;
        }
    }
}

}  // namespace engine
