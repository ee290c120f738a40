#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Removes the node from its parent; with cleanup (the default) its actions
// and schedules stop too.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true) { return createObject<RemoveSelf>(cleanup); }
    bool init(bool cleanup);
    void update(float progress) override;

  private:
    bool cleanup_ = true;
};

}  // namespace engine
