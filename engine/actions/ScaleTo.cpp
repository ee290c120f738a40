/*
 * Scales a node from its scale at start to fixed x and y factors, moving each axis linearly with
 * progress; going from 1 to 3, progress 0.5 gives 2.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/core/Node.h"

namespace engine {

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (target_) {
        target_->setScale(startX_ + (endX_ - startX_) * progress, startY_ + (endY_ - startY_) * progress);
    }
}

}  // namespace engine
