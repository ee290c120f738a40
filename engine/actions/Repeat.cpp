#include "engine/actions/Repeat.h"

namespace engine {

bool Repeat::init(Action* action, unsigned times) {
    if (!action) {
        return false;
    }
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) {
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (completed_ < times_) {
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float progress) {
    RefPtr<Action> keep(this);
    const double rounds =
        progress >= 1 ? static_cast<double>(times_) : static_cast<double>(progress) * times_;
    while (completed_ < times_ && rounds + kActionTimeEpsilon >= completed_ + 1.0) {
        inner_->update(1);
        if (!target_) {
            return;
        }
        inner_->stop();
        ++completed_;
        if (completed_ < times_) {
            inner_->startWithTarget(target_);
        }
    }
    if (completed_ < times_) {
        inner_->update(static_cast<float>(rounds - completed_));
    }
}

}  // namespace engine
