#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits; used between the steps of a Sequence.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration) { return createObject<DelayTime>(duration); }
    bool init(float duration) { return initWithDuration(duration); }
};

}  // namespace engine
