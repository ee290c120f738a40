#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace engine {

// One finger (or the mouse standing in for one) from touch-down to lift-off;
// locations in design points.
class Touch : public Ref {
  public:
    bool init(int id, Vec2 location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previousLocation_; }
    Vec2 getStartLocation() const { return startLocation_; }
    Vec2 getDelta() const { return location_ - previousLocation_; }
    // A new location; the current one becomes the previous one.
    void moveTo(Vec2 location);

  protected:
    ~Touch() override = default;

  private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

}  // namespace engine
