#include "engine/actions/MoveTo.h"

#include "engine/core/Node.h"

namespace engine {

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float progress) {
    if (target_) {
        target_->setPosition(start_ + (end_ - start_) * progress);
    }
}

}  // namespace engine
