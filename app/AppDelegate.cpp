/*
 * Brings the program up and down through the engine's application callbacks. The GL attributes are
 * set first. Launching then reuses or makes the window, sets the frame interval, design size and
 * content scale, and runs a scene holding the save list once the screen routes are registered.
 * Going to the background stops the frames, and coming back restarts them and dispatches the
 * foreground event. Ending saves a thumbnail for each editor in the running scene, then stops the
 * link workers and waits a bounded time for them.
 */
#include "app/AppDelegate.h"

#include <cstdio>
#include <cstdlib>

#include "app/ScreenRoutes.h"
#include "editor/FieldScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventCustom.h"
#include "engine/render/GLContextAttrs.h"
#include "engine/render/GLView.h"
#include "engine/render/LayerColor.h"
#include "link/LinkWorkerThreads.h"
#include "saves/SaveScene.h"

using engine::Director;

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    // A view that already exists is reused. Only when there is none is a window made, and if that
    // fails the launch ends with false.
    if (!view) {
        view = engine::GLView::createWithRect(windowTitle, engine::Rect(0, 0, windowWidth, windowHeight),
                                              frameZoomFactor, windowResizable);
        if (!view) {
            return false;
        }
        director->setOpenGLView(view);
    }
    director->setAnimationInterval(animationInterval);
    view->setDesignResolutionSize(engine::designWidth, engine::designHeight,
                                  engine::ResolutionPolicy::SHOW_ALL);
    director->setContentScaleFactor(contentScaleFactor);

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(createFirstScreen());
    director->runWithScene(scene);
    return true;
}

engine::Node* AppDelegate::createFirstScreen() {
    // The routes are registered here, before the first screen exists, so the navigator can open
    // the editor or the list from it.
    ScreenRoutes::install();
    return SaveScene::create();
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    Director* director = Director::getInstance();
    director->startAnimation();
    engine::EventCustom event(foregroundEventName);
    director->getEventDispatcher()->dispatchEvent(&event);
}

void AppDelegate::applicationWillTerminate() {
    // A window closed in the editor leaves the program's picture on the list
    // as up to date as the back button does.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        // Only direct children of the running scene are checked, and each one that is a FieldScene
        // writes its thumbnail.
        for (engine::Node* child : scene->getChildren()) {
            if (auto* editor = dynamic_cast<FieldScene*>(child)) {
                editor->saveThumbnail({});
            }
        }
    }
    LinkWorkerThreads& workers = LinkWorkerThreads::getInstance();
    workers.stopAll();
    // waitForAll gives false when the workers have not all ended within linkWorkersExitWait (6000
    // ms).
    if (!workers.waitForAll(linkWorkersExitWait)) {
        // A worker is still inside the port driver: end the process without
        // destroying what it uses. Every save was written when it was made.
        std::fprintf(stderr, "FennickApps: a board transfer did not end; exiting without it\n");
        // All output streams are flushed by hand because _Exit skips static destructors and atexit
        // handlers and need not flush anything.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
