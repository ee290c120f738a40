#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades the node in to full opacity from its current opacity.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration) { return createObject<FadeIn>(duration); }
    bool init(float duration) { return FadeTo::init(duration, 255); }
};

}  // namespace engine
