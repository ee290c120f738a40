/*
 * Rotates a node to fixed angles. At start it measures the shortest turn from the current angles
 * to the targets, and each update adds that turn times progress to the start.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {

// The turn from `from` to `to` within (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign of to - from, so the value lies in (-360, 360) before folding; turning
    // from 10 to 350 gives 340, which folds to -20.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180) {
        turn -= 360;
    } else if (turn <= -180) {
        turn += 360;
    }
    return turn;
}

}  // namespace

bool RotateTo::init(float duration, float degrees) {
    end_ = Vec3(0, 0, degrees);
    zOnly_ = true;
    return initWithDuration(duration);
}

bool RotateTo::init(float duration, const Vec3& degrees) {
    end_ = degrees;
    zOnly_ = false;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
    change_ = Vec3(zOnly_ ? 0 : shortestTurn(start_.x, end_.x), zOnly_ ? 0 : shortestTurn(start_.y, end_.y),
                   shortestTurn(start_.z, end_.z));
}

void RotateTo::update(float progress) {
    if (target_) {
        target_->setRotation3D(start_ + change_ * progress);
    }
}

}  // namespace engine
