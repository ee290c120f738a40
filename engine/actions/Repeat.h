#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Its action the given number of times in a row.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(Action* action, unsigned times) { return createObject<Repeat>(action, times); }
    bool init(Action* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

  private:
    RefPtr<Action> inner_;
    unsigned times_ = 0;
    unsigned completed_ = 0;
};

}  // namespace engine
