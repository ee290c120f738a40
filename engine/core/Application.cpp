#include "engine/core/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/platform/LocaleLanguage.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GLView.h"

namespace engine {

namespace {

Application* currentApplication = nullptr;

// A frame delta longer than this (after a modal message box, say) is cut so
// that actions do not leap.
constexpr double kLongestFrame = 0.1;
// The longest sleep of an idle loop.
constexpr double kLongestWait = 1.0;

}  // namespace

Application::Application() {
    currentApplication = this;
}

Application::~Application() {
    if (currentApplication == this) {
        currentApplication = nullptr;
    }
}

Application* Application::getInstance() {
    return currentApplication;
}

int Application::run() {
    // A click on the window while another has the focus still counts.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "FennickApps cannot start the video: %s\n", SDL_GetError());
        return 1;
    }
    initGLContextAttrs();
    const bool launched = applicationDidFinishLaunching();
    if (launched && Director::getInstance()->getOpenGLView()) {
        if (WindowObserver* observer = GLView::getWindowObserver()) {
            observer->framesStarting();
        }
        runFrames();
        applicationWillTerminate();
    }
    shutDown();
    return launched ? 0 : 1;
}

void Application::runFrames() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    unsigned announcedResizes = view->getResizeCount();
    // A function handed over by another thread wakes the waiting loop.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1)) {
        director->getScheduler()->setWakeUp([wakeEvent] {
            SDL_Event event{};
            event.type = wakeEvent;
            SDL_PushEvent(&event);
        });
    }
    while (!view->windowShouldClose()) {
        if (director->isAnimating()) {
            waitForWork(last);
        }
        view->pollEvents();
        if (view->windowShouldClose()) {
            break;
        }
        if (!director->isAnimating()) {
            // In the background: no frames, just wait for the window to come back.
            SDL_WaitEventTimeout(nullptr, 250);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        const Uint64 start = SDL_GetPerformanceCounter();
        const double dt = std::min(static_cast<double>(start - last) / frequency, kLongestFrame);
        last = start;
        const uint64_t presentedBefore = director->getPresentedFrames();
        director->mainLoop(static_cast<float>(dt));
        const uint64_t presented = director->getPresentedFrames();
        if (presented != presentedBefore && (presented == 1 || view->getResizeCount() != announcedResizes)) {
            announcedResizes = view->getResizeCount();
            if (WindowObserver* observer = GLView::getWindowObserver()) {
                observer->framePresented(presented);
            }
        }
        if (!view->hasVsync()) {
            // Without vsync, presenting does not wait: sleep out the interval.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
            const double rest = director->getAnimationInterval() - spent;
            if (rest > 0.001) {
                SDL_Delay(static_cast<Uint32>(rest * 1000));
            }
        }
    }
}

void Application::waitForWork(uint64_t& last) {
    Director* director = Director::getInstance();
    const double due = director->secondsUntilNextFrame();
    if (due <= 0 || SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        return;
    }
    // Nothing moves: sleep until input, a handed-over function or the next
    // timer. The bound only guards against a wake-up that never comes.
    const double bounded = std::min(due, kLongestWait);
    const Uint64 before = SDL_GetPerformanceCounter();
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(bounded * 1000)));
    const Uint64 after = SDL_GetPerformanceCounter();
    director->passIdleTime(static_cast<double>(after - before) /
                           static_cast<double>(SDL_GetPerformanceFrequency()));
    last = after;
}

void Application::shutDown() {
    Director* director = Director::getInstance();
    // Textures and the renderer go before the window, the window before SDL.
    director->reset();
    director->setOpenGLView(nullptr);
    FontLibrary::getInstance().closeAll();
    if (TTF_WasInit()) {
        TTF_Quit();
    }
    IMG_Quit();
    SDL_Quit();
}

bool Application::openURL(const std::string& url) {
    if (url.empty()) {
        return false;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

LanguageType Application::getCurrentLanguage() {
    return LocaleLanguage::current();
}

std::string Application::getCurrentLanguageCode() {
    return LocaleLanguage::codeOf(getCurrentLanguage());
}

}  // namespace engine
