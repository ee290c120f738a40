#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec2.h"

namespace engine {

// Moves the node in a straight line to a position in its parent's space.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position) {
        return createObject<MoveTo>(duration, position);
    }
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    Vec2 start_;
    Vec2 end_;
};

}  // namespace engine
