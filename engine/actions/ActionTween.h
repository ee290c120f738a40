#pragma once

#include <string>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Moves a value from `from` to `to` and hands each step to the target, which
// must be an ActionTweenDelegate (otherwise nothing happens).
class ActionTween : public ActionInterval {
  public:
    static ActionTween* create(float duration, const std::string& key, float from, float to) {
        return createObject<ActionTween>(duration, key, from, to);
    }
    bool init(float duration, const std::string& key, float from, float to);
    void update(float progress) override;

  private:
    std::string key_;
    float from_ = 0;
    float to_ = 0;
};

}  // namespace engine
