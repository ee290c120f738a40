/*
 * Drives scenes and frames from a single function-local instance. A scene change is queued in
 * nextScene_ and made during update, after queued functions, actions and timers have run. mainLoop
 * updates, draws only when a redraw was asked for, drains the autorelease pool, then trims unused
 * textures after a scene switch. secondsUntilNextFrame and passIdleTime let the application's loop
 * sleep while nothing moves. reset ends the running scene and empties every subsystem, and it also
 * runs at destruction.
 */
#include "engine/core/Director.h"

#include "engine/actions/TransitionScene.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

Director* Director::getInstance() {
    // The pool must outlive the director, whose destruction releases objects.
    AutoreleasePool::getInstance();
    static Director director;
    return &director;
}

Director::Director() = default;

Director::~Director() {
    reset();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        return;
    }
    // A second runWithScene acts as replaceScene, so a scene is never entered on top of a running
    // one.
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    scene->onEnter();
    requestRedraw();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        return;
    }
    // With no scene running, the switch happens at once. Otherwise it waits for the next update,
    // and a later call made before then overrides this one.
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    nextScene_ = scene;
}

bool Director::isTransitioning() const {
    return dynamic_cast<TransitionScene*>(runningScene_.get()) != nullptr ||
           dynamic_cast<TransitionScene*>(nextScene_.get()) != nullptr;
}

void Director::switchToNextScene() {
    RefPtr<Scene> next = std::move(nextScene_);
    nextScene_ = nullptr;
    RefPtr<Scene> old = runningScene_;
    auto* oldTransition = dynamic_cast<TransitionScene*>(old.get());
    auto* newTransition = dynamic_cast<TransitionScene*>(next.get());
    // A transition keeps the old scene running under it; a transition that
    // ends hands over its incoming scene, which is already running.
    const bool nextAlreadyRunning = oldTransition && oldTransition->getInScene() == next.get();
    if (old) {
        // The old scene ends unless the new scene is a transition starting over it, which keeps it
        // as its outgoing scene; an old scene that is itself a transition always ends.
        if (!newTransition || oldTransition) {
            if (old->isRunning()) {
                old->onExit();
            }
            old->cleanup();
        }
    }
    runningScene_ = next;
    if (next && !nextAlreadyRunning && !next->isRunning()) {
        next->onEnter();
    }
}

Renderer& Director::getRenderer() {
    return *getRendererShared();
}

std::shared_ptr<Renderer> Director::getRendererShared() {
    if (!renderer_) {
        // Without a window, a headless renderer at the design size is made on first use, so
        // drawing works before any view is set.
        renderer_ = SdlRenderer::createHeadless(designSize_, 1.0f);
    }
    return renderer_;
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_.get()) {
        return;
    }
    const bool hadView = static_cast<bool>(view_);
    view_ = view;
    if (view) {
        setRenderer(view->getRendererShared());
    } else if (hadView) {
        // The window's renderer must go before the window does.
        setRenderer(nullptr);
    }
}

void Director::setRenderer(std::shared_ptr<Renderer> renderer) {
    // Cached textures are dropped whenever the renderer changes, and a redraw is asked for so that
    // the new renderer gets a frame.
    requestRedraw();
    textureCache_.removeAllTextures();
    renderer_ = std::move(renderer);
}

void Director::mainLoop(float dt) {
    if (!animating_) {
        return;
    }
    if (update(dt)) {
        requestRedraw();
    }
    if (drawingEnabled_ && redrawRequested_) {
        drawScene();
    } else if (!drawingEnabled_) {
        redrawRequested_ = false;  // nothing is presented; turning drawing on asks again
    }
    AutoreleasePool::getInstance().drain();
    if (trimTextures_) {
        trimTextures_ = false;
        textureCache_.trimUnused();
    }
}

bool Director::update(float dt) {
    totalTime_ += dt;
    ++totalFrames_;
    bool ran = scheduler_.runFunctionsInCocosThread() > 0;
    // Running actions are checked before they update, so the frame in which the last action
    // finishes is still redrawn.
    ran = actionManager_.hasRunningActions() || ran;
    actionManager_.update(dt);
    ran = scheduler_.update(dt) > 0 || ran;
    if (nextScene_) {
        switchToNextScene();
        // The trim waits until mainLoop has drawn and drained the pool for this frame.
        trimTextures_ = true;
        ran = true;
    }
    return ran;
}

void Director::drawScene() {
    Renderer& renderer = getRenderer();
    renderer.beginFrame(clearColor_);
    if (runningScene_) {
        runningScene_->visit(renderer, AffineTransform::identity());
    }
    renderer.endFrame();
    ++presentedFrames_;
    // Cleared after drawing: a node that settles itself while drawn (a label
    // making its picture) asks for no second frame.
    redrawRequested_ = false;
}

double Director::secondsUntilNextFrame() {
    if (redrawRequested_ || nextScene_ || actionManager_.hasRunningActions() ||
        scheduler_.hasQueuedFunctions()) {
        // Returning 0 makes the application's loop skip its sleep; otherwise it may sleep until
        // the next timer is due.
        return 0;
    }
    return scheduler_.secondsUntilNextTimer();
}

void Director::passIdleTime(double seconds) {
    if (seconds <= 0) {
        return;
    }
    totalTime_ += seconds;
    scheduler_.passIdleTime(static_cast<float>(seconds));
}

void Director::reset() {
    nextScene_ = nullptr;
    if (RefPtr<Scene> scene = std::move(runningScene_)) {
        runningScene_ = nullptr;
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->cleanup();
    }
    inputRouter_.reset();
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    scheduler_.clearQueuedFunctions();
    eventDispatcher_.removeAllEventListeners();
    // The pool is drained both before and after the textures are cleared, so objects released by
    // each step are released in turn.
    AutoreleasePool::getInstance().drain();
    textureCache_.removeAllTextures();
    AutoreleasePool::getInstance().drain();
    totalTime_ = 0;
    totalFrames_ = 0;
    presentedFrames_ = 0;
    redrawRequested_ = true;
    animating_ = true;
}

}  // namespace engine
