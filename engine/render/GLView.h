#pragma once

#include <SDL_events.h>

#include <memory>
#include <string>

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/ResolutionPolicy.h"
#include "engine/core/Size.h"
#include "engine/events/InputMapper.h"
#include "engine/render/GLContextAttrs.h"
#include "engine/render/Letterbox.h"
#include "engine/render/WindowObserver.h"

struct SDL_Window;

namespace engine {

class Renderer;
class SdlRenderer;

// The program's window: an SDL window with a renderer (accelerated with
// vsync where the machine has one, SDL's software renderer where not), the
// design resolution shown whole in it, and its events turned into touches,
// mouse events, typed text and the application's background and foreground
// notifications.
class GLView : public Ref {
  public:
    // rect: the window's size in design points (its origin is not used: the
    // window opens centred); zoom multiplies that size.
    static GLView* createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor = 1.0f,
                                  bool resizable = false);
    bool init(const std::string& title, const Rect& rect, float frameZoomFactor, bool resizable);

    // Asked of the window system for every window made afterwards.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    // Told about every window made afterwards (and the frames run in it);
    // nullptr, the default, tells nobody.
    static void setWindowObserver(std::shared_ptr<WindowObserver> observer);
    static WindowObserver* getWindowObserver();

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The window's size in window coordinates.
    Size getFrameSize() const;
    void setFrameSize(float width, float height);
    // Window coordinates per design point, the same both ways.
    float getScaleX() const { return letterbox_.getWindowScale(); }
    float getScaleY() const { return letterbox_.getWindowScale(); }
    const Letterbox& getLetterbox() const { return letterbox_; }

    // Handles every event waiting in SDL's queue.
    void pollEvents();
    void handleEvent(const SDL_Event& event);
    // The user closed the window (or the program was asked to quit).
    bool windowShouldClose() const { return shouldClose_; }
    void end() { shouldClose_ = true; }

    bool hasVsync() const { return vsync_; }
    // Counts the changes of the window's size, so a frame after one can be noted.
    unsigned getResizeCount() const { return resizeCount_; }
    SDL_Window* getWindow() const { return window_; }
    std::shared_ptr<Renderer> getRendererShared() const;
    InputMapper& getInputMapper() { return input_; }

  protected:
    ~GLView() override;

  private:
    bool openWindow(Uint32 extraFlags);
    // Decides between the accelerated renderer and SDL's software one.
    bool chooseRenderer();
    bool createRenderer();
    void destroyRenderer();
    void updateLetterbox();
    void handleWindowEvent(const SDL_WindowEvent& event);
    void enterBackground();
    void enterForeground();

    SDL_Window* window_ = nullptr;
    std::string title_;
    Uint32 windowFlags_ = 0;
    int windowWide_ = 0;
    int windowHigh_ = 0;
    bool softwareRenderer_ = false;
    std::shared_ptr<SdlRenderer> renderer_;
    Size design_;
    // The design size the renderer was made for; a new design size needs a
    // new renderer.
    Size rendererDesign_;
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    Letterbox letterbox_;
    InputMapper input_;
    bool vsync_ = false;
    bool shouldClose_ = false;
    bool inBackground_ = false;
    bool videoStarted_ = false;
    unsigned resizeCount_ = 0;
};

}  // namespace engine
