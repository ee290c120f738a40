#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

namespace engine {

// Shows the outgoing scene and the incoming one while the incoming one
// arrives, then hands over to the incoming one. Both scenes keep running
// during the transition; the director ignores touches meanwhile.
class TransitionScene : public Scene {
  public:
    bool init(float duration, Scene* inScene);

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void collectDrawOrder(std::vector<Node*>& order) override;

  protected:
    ~TransitionScene() override = default;
    // Starts the incoming scene's motion; it must call finish() at its end.
    virtual void startTransition() = 0;
    void finish();

  private:
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0;
    bool finished_ = false;
};

}  // namespace engine
