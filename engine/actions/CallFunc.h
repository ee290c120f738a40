#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function once.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function) {
        return createObject<CallFunc>(std::move(function));
    }
    bool init(std::function<void()> function);
    void update(float progress) override;

  private:
    std::function<void()> function_;
};

}  // namespace engine
