#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec3.h"

namespace engine {

// Turns the node by the given angle (degrees, clockwise) from where it is.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees) {
        return createObject<RotateBy>(duration, degrees);
    }
    static RotateBy* create(float duration, const Vec3& degrees) {
        return createObject<RotateBy>(duration, degrees);
    }
    bool init(float duration, float degrees);
    bool init(float duration, const Vec3& degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    Vec3 change_;
    Vec3 start_;
};

}  // namespace engine
