#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function once with the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> function) {
        return createObject<CallFuncN>(std::move(function));
    }
    bool init(std::function<void(Node*)> function);
    void update(float progress) override;

  private:
    std::function<void(Node*)> function_;
};

}  // namespace engine
