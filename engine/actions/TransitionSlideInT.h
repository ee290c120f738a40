#pragma once

#include "engine/actions/TransitionScene.h"

namespace engine {

// The incoming scene slides in from the top over the outgoing one.
class TransitionSlideInT : public TransitionScene {
  public:
    static TransitionSlideInT* create(float duration, Scene* scene) {
        return createObject<TransitionSlideInT>(duration, scene);
    }

  protected:
    ~TransitionSlideInT() override = default;
    void startTransition() override;
};

}  // namespace engine
