#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Changes the node's opacity to the given value.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity) { return createObject<FadeTo>(duration, opacity); }
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    float start_ = 255;
    float end_ = 255;
};

}  // namespace engine
