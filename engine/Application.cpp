#include "engine/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/FontLibrary.h"
#include "engine/GLView.h"
#include "engine/LocaleLanguage.h"
#include "engine/TestProbe.h"

namespace engine {

namespace {

Application* currentApplication = nullptr;

// A frame delta longer than this (after a modal message box, say) is cut so
// that actions do not leap.
constexpr double kLongestFrame = 0.1;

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
        TestProbe::getInstance().listenToInput();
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
    Uint64 last = SDL_GetPerformanceCounter();
    unsigned long long presented = 0;
    unsigned announcedResizes = view->getResizeCount();
    while (!view->windowShouldClose()) {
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
        director->mainLoop(static_cast<float>(dt));
        ++presented;
        if (presented == 1 || view->getResizeCount() != announcedResizes) {
            announcedResizes = view->getResizeCount();
            TestProbe::getInstance().framePresented(presented);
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
