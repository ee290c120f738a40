#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/LanguageType.h"

namespace engine {

// The program's application object: made once (on main's stack), it runs
// the frame loop and hears the window's life-cycle notifications. A program
// derives from it and says what happens at launch and on going to the
// background and coming back.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application made last and not yet destroyed, or nullptr.
    static Application* getInstance();

    // Starts the video, calls the launch hooks and runs frames at the
    // director's animation interval until the window is closed. Returns the
    // process exit code: 0 after a normal close, 1 when nothing could start.
    int run();

    // Before any window exists: set the window's buffer sizes here.
    virtual void initGLContextAttrs() {}
    // Open the window and show the first scene; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised.
    virtual void applicationDidEnterBackground() = 0;
    // The window came back from being minimised.
    virtual void applicationWillEnterForeground() = 0;
    // The window was closed; the scenes and the engine still exist. Work of
    // the application's own threads is ended here.
    virtual void applicationWillTerminate() {}

    // Opens a web address in the desktop's browser; false when none could
    // be started.
    static bool openURL(const std::string& url);
    // The language of the user's preferred locale.
    static LanguageType getCurrentLanguage();
    static std::string getCurrentLanguageCode();

  private:
    void runFrames();
    // Sleeps while no frame has work; last is the frame clock's start again.
    static void waitForWork(uint64_t& last);
    static void shutDown();
};

}  // namespace engine
