#pragma once

#include "engine/actions/TransitionScene.h"

namespace engine {

// The incoming scene slides in from the bottom over the outgoing one.
class TransitionSlideInB : public TransitionScene {
  public:
    static TransitionSlideInB* create(float duration, Scene* scene) {
        return createObject<TransitionSlideInB>(duration, scene);
    }

  protected:
    ~TransitionSlideInB() override = default;
    void startTransition() override;
};

}  // namespace engine
