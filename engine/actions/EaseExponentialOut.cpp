#include "engine/actions/EaseExponentialOut.h"

#include <cmath>

namespace engine {

bool EaseExponentialOut::init(ActionInterval* action) {
    if (!action) {
        return false;
    }
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void EaseExponentialOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseExponentialOut::stop() {
    inner_->stop();
    ActionInterval::stop();
}

float EaseExponentialOut::ease(float progress) {
    return progress >= 1 ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * progress);
}

void EaseExponentialOut::update(float progress) {
    inner_->update(ease(progress));
}

}  // namespace engine
