#pragma once

#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/Color4B.h"
#include "engine/core/DesignSize.h"

namespace engine {
class Node;
}

// Starts FennickApps: opens the window, shows the first screen, and passes
// the window's background and foreground notifications on.
class AppDelegate : public engine::Application {
  public:
    static constexpr const char* windowTitle = "FennickApps";
    // The window's first size, which the user may change: it opens at the
    // design size, one window point to one design point.
    static constexpr float windowWidth = engine::designWidth;
    static constexpr float windowHeight = engine::designHeight;
    static constexpr float frameZoomFactor = 1.0f;
    static constexpr bool windowResizable = true;
    static constexpr float contentScaleFactor = 2.0f;
    static constexpr double animationInterval = 1.0 / 60;
    // Heard by the editor, which looks for serial ports again.
    static constexpr const char* foregroundEventName = "FENNICK_EVENT_ENTER_FORGROUND";
    // The first screen's background.
    static constexpr engine::Color4B backgroundColor{105, 208, 238, 255};

    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Stops the board link's transfers and waits for its workers (bounded).
    void applicationWillTerminate() override;

    // A stopped transfer ends after its current byte (at most the port's
    // write bound) and its current pause (at most 2 s).
    static constexpr std::chrono::milliseconds linkWorkersExitWait{6000};

    // The screen the program opens with, put alone into the first scene.
    static engine::Node* createFirstScreen();
};
