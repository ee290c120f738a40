#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action of no duration: it acts once, on its first step.
class ActionInstant : public Action {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

  private:
    bool done_ = false;
};

}  // namespace engine
