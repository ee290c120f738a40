#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ + kActionTimeEpsilon >= duration_) {
        update(1);
    } else {
        update(static_cast<float>(elapsed_ / duration_));
    }
}

bool ActionInterval::isDone() const {
    return elapsed_ + kActionTimeEpsilon >= duration_;
}

}  // namespace engine
