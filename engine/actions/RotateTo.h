#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec3.h"

namespace engine {

// Turns the node to the given angles (degrees) the short way round; the
// single-angle form turns about z only.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees) {
        return createObject<RotateTo>(duration, degrees);
    }
    static RotateTo* create(float duration, const Vec3& degrees) {
        return createObject<RotateTo>(duration, degrees);
    }
    bool init(float duration, float degrees);
    bool init(float duration, const Vec3& degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    Vec3 end_;
    bool zOnly_ = false;
    Vec3 start_;
    Vec3 change_;
};

}  // namespace engine
