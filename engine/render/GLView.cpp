/*
 * Owns the SDL window and renderer and turns SDL events into window, input and application
 * notifications. Calls to setGLContextAttrs must come before init, which hands the attributes to
 * SDL before the window opens. init opens the window hidden, lets chooseRenderer pick accelerated
 * or software drawing (reopening the window for software), builds the renderer, then shows the
 * window. The renderer is fixed to the design size and the window's density at creation, so a new
 * design size rebuilds it, while resizes only move the letterbox that renderer and input share.
 * Context attributes and the observer live in function statics common to every view.
 */
#include "engine/render/GLView.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

namespace {

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

std::shared_ptr<WindowObserver>& windowObserver() {
    static std::shared_ptr<WindowObserver> observer;
    return observer;
}

// Rounds to whole pixels, at least 1: 0.4 gives 1 and 799.6 gives 800.
int toPixels(float value) {
    return std::max(1, static_cast<int>(std::lround(value)));
}

}  // namespace

GLView* GLView::createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor,
                               bool resizable) {
    return createObject<GLView>(title, rect, frameZoomFactor, resizable);
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs();
}

void GLView::setWindowObserver(std::shared_ptr<WindowObserver> observer) {
    windowObserver() = std::move(observer);
}

WindowObserver* GLView::getWindowObserver() {
    return windowObserver().get();
}

bool GLView::init(const std::string& title, const Rect& rect, float frameZoomFactor, bool resizable) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "The window cannot open: %s\n", SDL_GetError());
        return false;
    }
    // Recorded so that the destructor quits video only when this view started it.
    videoStarted_ = true;
    const GLContextAttrs& attrs = contextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);

    design_ = rect.size;
    title_ = title;
    windowFlags_ = SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    // Example: a 480 by 320 design at zoom 2 opens a 960 by 640 window.
    windowWide_ = toPixels(rect.size.width * frameZoomFactor);
    windowHigh_ = toPixels(rect.size.height * frameZoomFactor);
    // The window stays hidden until a renderer exists, because chooseRenderer may destroy it and
    // open another.
    if (!openWindow(SDL_WINDOW_HIDDEN) || !chooseRenderer() || !createRenderer()) {
        return false;
    }
    SDL_ShowWindow(window_);
    // SDL starts taking typed text with the video; an edit box asks for it
    // when it opens, so an input method is not active over the cards.
    SDL_StopTextInput();
    return true;
}

// The renderer goes before the window it draws into, and the video subsystem goes last.
GLView::~GLView() {
    destroyRenderer();
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool GLView::openWindow(Uint32 extraFlags) {
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWide_,
                               windowHigh_, windowFlags_ | extraFlags);
    if (!window_) {
        std::fprintf(stderr, "The window cannot open: %s\n", SDL_GetError());
    }
    return window_ != nullptr;
}

bool GLView::chooseRenderer() {
    // The user's choice through SDL's hint stands.
    const bool userChose = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!userChose && !RendererChoice::displayMayAccelerate(window_)) {
        softwareRenderer_ = true;
        return true;
    }
    // This renderer is made only to be inspected and is destroyed below either way; createRenderer
    // makes the one that is kept.
    SDL_Renderer* accelerated =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!accelerated) {
        softwareRenderer_ = true;
        return true;
    }
    softwareRenderer_ = !userChose && RendererChoice::rasterisesOnProcessor(accelerated);
    SDL_DestroyRenderer(accelerated);
    if (softwareRenderer_) {
        // Made again without OpenGL, for SDL's software renderer.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        // The only failure possible here is the new window not opening.
        return openWindow(SDL_WINDOW_HIDDEN);
    }
    return true;
}

bool GLView::createRenderer() {
    // An accelerated renderer that fails to appear, even when chosen, falls back to software
    // drawing.
    SDL_Renderer* sdl = nullptr;
    if (!softwareRenderer_) {
        sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!sdl) {
        // The window's pixels go straight to the window system, not through
        // an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        std::fprintf(stderr, "The window cannot draw: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    // SDL's software renderer may claim vsync that a window's framebuffer
    // does not give; only the graphics card's is trusted to pace the frames.
    vsync_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    int windowWide = 0;
    int windowHigh = 0;
    int outputWide = 0;
    int outputHigh = 0;
    SDL_GetWindowSize(window_, &windowWide, &windowHigh);
    SDL_GetRendererOutputSize(sdl, &outputWide, &outputHigh);
    // Pictures are kept at the density of the window as it opens, so the
    // first frames are plain copies; after a resize they are drawn scaled.
    const Letterbox opening(design_, Size(static_cast<float>(windowWide), static_cast<float>(windowHigh)),
                            Size(static_cast<float>(outputWide), static_cast<float>(outputHigh)));
    // Design size and density are fixed here; rendererDesign_ lets setDesignResolutionSize tell
    // when a new design means rebuilding.
    renderer_ = std::make_shared<SdlRenderer>(sdl, nullptr, design_, opening.getPixelsPerPoint());
    rendererDesign_ = design_;
    if (WindowObserver* observer = getWindowObserver()) {
        observer->rendererCreated(info.name ? info.name : "?", vsync_);
    }
    updateLetterbox();
    return true;
}

void GLView::destroyRenderer() {
    if (!renderer_) {
        return;
    }
    // SDL allows one renderer per window: the director's reference goes first.
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this) {
        director->setRenderer(nullptr);
    }
    renderer_.reset();
}

std::shared_ptr<Renderer> GLView::getRendererShared() const {
    return renderer_;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = Size(width, height);
    policy_ = policy;
    Director* director = Director::getInstance();
    director->setDesignSize(design_);
    // An unchanged design keeps the renderer and only places it again.
    if (design_ == rendererDesign_) {
        updateLetterbox();
        return;
    }
    destroyRenderer();
    // If creation fails, renderer_ stays empty and later letterbox updates do nothing; the
    // director gets the new renderer only when this is its view.
    if (createRenderer() && director->getOpenGLView() == this) {
        director->setRenderer(renderer_);
    }
}

Size GLView::getFrameSize() const {
    int wide = 0;
    int high = 0;
    SDL_GetWindowSize(window_, &wide, &high);
    return {static_cast<float>(wide), static_cast<float>(high)};
}

void GLView::setFrameSize(float width, float height) {
    SDL_SetWindowSize(window_, toPixels(width), toPixels(height));
    updateLetterbox();
}

void GLView::updateLetterbox() {
    if (!renderer_) {
        return;
    }
    int windowWide = 0;
    int windowHigh = 0;
    int outputWide = 0;
    int outputHigh = 0;
    // Window size is in screen coordinates and output size in pixels; on a high-density display
    // they differ, and the letterbox takes both.
    SDL_GetWindowSize(window_, &windowWide, &windowHigh);
    SDL_GetRendererOutputSize(renderer_->getSdlRenderer(), &outputWide, &outputHigh);
    letterbox_ = Letterbox(design_, Size(static_cast<float>(windowWide), static_cast<float>(windowHigh)),
                           Size(static_cast<float>(outputWide), static_cast<float>(outputHigh)));
    renderer_->setScreenPlacement(letterbox_.getViewportLeft(), letterbox_.getViewportTop(),
                                  letterbox_.getPixelsPerPoint());
    // Renderer and input take the same letterbox, so touches map to the place where the picture is
    // drawn.
    input_.setLetterbox(letterbox_);
}

void GLView::pollEvents() {
    SDL_Event event;
    // Drains the whole queue on each call, so no event waits for the next frame.
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}

void GLView::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            shouldClose_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Window events for any other window are dropped; every other kind of event goes to
            // input.
            if (window_ && event.window.windowID == SDL_GetWindowID(window_)) {
                handleWindowEvent(event.window);
            }
            break;
        default:
            input_.handleEvent(event);
            break;
    }
}

void GLView::handleWindowEvent(const SDL_WindowEvent& event) {
    // Exposed, resized, shown again: the window's pixels may need drawing,
    // all of them (its surface may be new).
    Director::requestRedraw();
    if (renderer_) {
        renderer_->invalidate();
    }
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            ++resizeCount_;
            updateLetterbox();
            if (WindowObserver* observer = getWindowObserver()) {
                observer->windowResized(event.data1, event.data2, letterbox_);
            }
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            shouldClose_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Touches in progress are cancelled so that none stays pressed after focus leaves the
            // window.
            input_.cancelTouches();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Minimizing sends the application to the background; restoring, maximizing or showing
            // brings it back.
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        default:
            break;
    }
}

void GLView::enterBackground() {
    // The flag makes repeated minimize events notify the application only once.
    if (inBackground_) {
        return;
    }
    inBackground_ = true;
    input_.cancelTouches();
    if (Application* application = Application::getInstance()) {
        application->applicationDidEnterBackground();
    }
}

void GLView::enterForeground() {
    // A foreground event with no background before it does nothing.
    if (!inBackground_) {
        return;
    }
    inBackground_ = false;
    if (Application* application = Application::getInstance()) {
        application->applicationWillEnterForeground();
    }
}

}  // namespace engine
