#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action that lasts a duration; elapsed time is kept in double so that
// sixty frames of 1/60 s make exactly one second.
class ActionInterval : public Action {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

  protected:
    bool initWithDuration(float duration);

  private:
    double elapsed_ = 0;
};

// Tolerance when comparing accumulated frame time with durations.
inline constexpr double kActionTimeEpsilon = 1e-6;

}  // namespace engine
