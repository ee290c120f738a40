/*
 * Rotates a node by a fixed offset: the rotation is read at start, and each update sets that
 * rotation plus the offset times progress.
 */
#include "engine/actions/RotateBy.h"

#include "engine/core/Node.h"

namespace engine {

bool RotateBy::init(float duration, float degrees) {
    return init(duration, Vec3(0, 0, degrees));
}

bool RotateBy::init(float duration, const Vec3& degrees) {
    change_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
}

void RotateBy::update(float progress) {
    if (target_) {
        // An offset of 90 about z at progress 0.5 sets the start plus 45.
        target_->setRotation3D(start_ + change_ * progress);
    }
}

}  // namespace engine
