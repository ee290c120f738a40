#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Its action fast at first, slowing exponentially towards the end.
class EaseExponentialOut : public ActionInterval {
  public:
    static EaseExponentialOut* create(ActionInterval* action) {
        return createObject<EaseExponentialOut>(action);
    }
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    static float ease(float progress);

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
