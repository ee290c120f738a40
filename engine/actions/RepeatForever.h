#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Its action again and again until stopped; time left over at the end of a
// round goes into the next.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action) { return createObject<RepeatForever>(action); }
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
