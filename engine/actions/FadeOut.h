#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades the node out to full transparency from its current opacity.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration) { return createObject<FadeOut>(duration); }
    bool init(float duration) { return FadeTo::init(duration, 0); }
};

}  // namespace engine
