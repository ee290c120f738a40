#pragma once

#include <string>

namespace engine {

// A node that an ActionTween drives: told each frame's value and the key the
// tween was made with.
class ActionTweenDelegate {
  public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

}  // namespace engine
