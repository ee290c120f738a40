#pragma once

#include <cstdint>
#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/core/Color4B.h"
#include "engine/core/DesignSize.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/InputRouter.h"
#include "engine/render/TextureCache.h"

namespace engine {

class GLView;
class Renderer;
class Scene;

// Runs the frame loop: queued main-thread functions, actions and schedules
// stepped by the frame delta, the scene switch, drawing, and the autorelease
// pool drained at the end of every frame. The loop is driven from outside
// (the window's loop or a test), one mainLoop(dt) per frame.
class Director {
  public:
    static Director* getInstance();

    void runWithScene(Scene* scene);
    // Takes effect at the end of the current frame's update, so a handler in
    // the old scene may call it safely. A transition scene slides the new
    // scene in; touches are ignored until it ends.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    bool isTransitioning() const;

    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getWinSize() const { return designSize_; }
    void setDesignSize(const Size& size) { designSize_ = size; }
    // Pixels per point of the authored pictures.
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    double getAnimationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }
    TextureCache* getTextureCache() { return &textureCache_; }
    InputRouter* getInputRouter() { return &inputRouter_; }

    // The window, which also gives the director its renderer; none when
    // running headless. Removing it drops its renderer too.
    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(GLView* view);

    // The renderer; a headless one at one pixel per point is made on first
    // use when none was set. Setting another empties the texture cache.
    Renderer& getRenderer();
    std::shared_ptr<Renderer> getRendererShared();
    void setRenderer(std::shared_ptr<Renderer> renderer);
    void setClearColor(Color4B color) { clearColor_ = color; }

    // The frame clock: seconds of frame time since the start (or the last
    // reset), advanced by each frame's delta. Gesture code reads it as "now".
    double getTotalTime() const { return totalTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }

    // One frame: update(dt), then drawScene() when drawing is on and the
    // frame would differ from the last one presented, then drain the
    // autorelease pool. Does nothing while the animation is stopped.
    void mainLoop(float dt);
    // Returns whether anything ran: a queued function, an action, a timer,
    // a scene switch.
    bool update(float dt);
    // Draws and presents the running scene, whether or not it changed.
    void drawScene();
    void setDrawingEnabled(bool enabled) {
        drawingEnabled_ = enabled;
        redrawRequested_ = redrawRequested_ || enabled;
    }

    // Drawing only what changed. A frame is presented when something ran in
    // it (an action, a timer, a queued function, a scene switch), input
    // arrived, a node was changed (its setters call requestRedraw), or
    // anyone asked for one with requestRedraw(). Something that animates
    // without actions or timers (drawn from another source) calls
    // requestRedraw() whenever it changes.
    static void requestRedraw() { redrawRequested_ = true; }
    static bool isRedrawRequested() { return redrawRequested_; }
    // Frames actually drawn and presented since the start (or the last reset).
    uint64_t getPresentedFrames() const { return presentedFrames_; }
    // Seconds until the next frame has work: 0 when one is due now (a redraw
    // asked for, actions running, per-frame timers, queued functions, a
    // scene to switch to), the time to the next interval timer, or infinity
    // when the loop may wait for input alone.
    double secondsUntilNextFrame();
    // Time spent waiting for events with nothing to run: the frame clock and
    // the interval timers move on by it, actions (there are none) do not.
    void passIdleTime(double seconds);

    // Ends the running scene and forgets every listener, timer, action,
    // queued function and texture; the clock restarts at 0. For tests.
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

  private:
    Director();
    ~Director();
    void switchToNextScene();

    // Declared first so that they outlive the scenes released below them.
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    InputRouter inputRouter_;
    TextureCache textureCache_;
    std::shared_ptr<Renderer> renderer_;

    RefPtr<GLView> view_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    Size designSize_{designWidth, designHeight};
    float contentScaleFactor_ = 2.0f;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool drawingEnabled_ = true;
    Color4B clearColor_{0, 0, 0, 255};
    double totalTime_ = 0;
    uint64_t totalFrames_ = 0;
    uint64_t presentedFrames_ = 0;
    // A scene went: its pictures are trimmed once its nodes are released.
    bool trimTextures_ = false;
    static inline bool redrawRequested_ = true;
};

}  // namespace engine
