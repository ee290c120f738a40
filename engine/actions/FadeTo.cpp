#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (target_) {
        target_->setOpacity(static_cast<uint8_t>(std::lround(start_ + (end_ - start_) * progress)));
    }
}

}  // namespace engine
