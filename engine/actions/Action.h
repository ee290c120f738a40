#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time, stepped by the frame delta in
// seconds. Composite actions drive their parts through update(progress).
class Action : public Ref {
  public:
    virtual void startWithTarget(Node* target);
    // Ends the action early or after its last update; drops the target.
    virtual void stop();
    // Advances by dt seconds of frame time (top-level actions only).
    virtual void step(float dt) = 0;
    // Shows the state at progress 0..1 of the duration.
    virtual void update(float progress);
    virtual bool isDone() const = 0;

    float getDuration() const { return duration_; }
    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    ~Action() override = default;

    float duration_ = 0;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

  private:
    int tag_ = -1;
};

}  // namespace engine
