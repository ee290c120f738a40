/*
 * HeadlessHarness puts the shared Director into a test state: reset, given an SDL software
 * renderer with no window, and with its per-frame drawing turned off. Tests then advance the main
 * loop in fixed kFrame steps and feed touches and mouse events through the director's input
 * router. A frame is drawn and read back only when a test captures one. The destructor resets the
 * director and turns drawing back on. Helpers make temporary directories and solid PNG files for
 * pictures to load.
 */
#include "engine/testing/HeadlessHarness.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

HeadlessHarness::HeadlessHarness(float pixelsPerPoint) : pixelsPerPoint_(pixelsPerPoint) {
    // No window in tests, even if something asks SDL for video.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Director* director = Director::getInstance();
    director->reset();
    // The renderer is sized to the visible size reported by the director just reset.
    director->setRenderer(SdlRenderer::createHeadless(director->getVisibleSize(), pixelsPerPoint));
    // Frames advanced by stepFrames run without drawing; captureFrame draws on demand.
    director->setDrawingEnabled(false);
    director->startAnimation();
}

HeadlessHarness::~HeadlessHarness() {
    Director* director = Director::getInstance();
    director->reset();
    director->setDrawingEnabled(true);
}

Director& HeadlessHarness::director() {
    return *Director::getInstance();
}

Scene* HeadlessHarness::runScene(Scene* scene) {
    if (!scene) {
        scene = Scene::create();
    }
    director().runWithScene(scene);
    return scene;
}

void HeadlessHarness::touchBegan(int id, float x, float y) {
    director().getInputRouter()->touchBegan(id, x, y);
}
void HeadlessHarness::touchMoved(int id, float x, float y) {
    director().getInputRouter()->touchMoved(id, x, y);
}
void HeadlessHarness::touchEnded(int id, float x, float y) {
    director().getInputRouter()->touchEnded(id, x, y);
}
void HeadlessHarness::touchCancelled(int id, float x, float y) {
    director().getInputRouter()->touchCancelled(id, x, y);
}
void HeadlessHarness::tap(int id, float x, float y) {
    // Both happen at the same point, with no frame run between them.
    touchBegan(id, x, y);
    touchEnded(id, x, y);
}
void HeadlessHarness::mouseDown(EventMouse::MouseButton button, float x, float y) {
    director().getInputRouter()->mouseDown(button, x, y);
}
void HeadlessHarness::mouseUp(EventMouse::MouseButton button, float x, float y) {
    director().getInputRouter()->mouseUp(button, x, y);
}
void HeadlessHarness::mouseScroll(float x, float y, float scrollX, float scrollY) {
    director().getInputRouter()->mouseScroll(x, y, scrollX, scrollY);
}

void HeadlessHarness::step(float seconds) {
    // Rounds to whole frames, with at least one: a time of 2.4 frames runs 2, and a time of 0
    // still runs 1.
    stepFrames(std::max(1, static_cast<int>(std::lround(seconds / kFrame))));
}

void HeadlessHarness::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        director().mainLoop(kFrame);
    }
}

void HeadlessHarness::setDrawEveryFrame(bool draw) {
    director().setDrawingEnabled(draw);
}

void HeadlessHarness::drainMainThreadQueue() {
    director().getScheduler()->runFunctionsInCocosThread();
}

SurfacePtr HeadlessHarness::captureFrame() {
    // Drawn here explicitly, so a capture works while per-frame drawing is off.
    director().drawScene();
    return director().getRenderer().readPixels();
}

bool HeadlessHarness::captureFrameToPng(const std::string& path) {
    SurfacePtr frame = captureFrame();
    return frame && IMG_SavePNG(frame.get(), path.c_str()) == 0;
}

Color4B HeadlessHarness::pixelAt(const SurfacePtr& frame, float x, float y) const {
    if (!frame) {
        return {0, 0, 0, 0};
    }
    // Point y grows upwards and pixel rows grow downwards. Example: at 2 pixels per point, a
    // 200-pixel-high frame is 100 points high, so point (10, 30) reads column 20 and row (100 -
    // 30) * 2 = 140.
    const float pointsHigh = static_cast<float>(frame->h) / pixelsPerPoint_;
    const int column = static_cast<int>(std::floor(x * pixelsPerPoint_));
    const int row = static_cast<int>(std::floor((pointsHigh - y) * pixelsPerPoint_));
    // A point outside the frame gives transparent black, as a null frame does.
    if (column < 0 || row < 0 || column >= frame->w || row >= frame->h) {
        return {0, 0, 0, 0};
    }
    const auto* line =
        static_cast<const uint8_t*>(frame->pixels) + static_cast<std::ptrdiff_t>(row) * frame->pitch;
    // Reads each pixel as 32 bits, with alpha in the top byte and red, green and blue below it.
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(line)[column];
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel),
            static_cast<uint8_t>(pixel >> 24)};
}

std::string HeadlessHarness::makeTempDirectory() {
    std::random_device random;
    // Retries with new random names until a directory is created, since an existing name makes
    // create_directory return false. The trailing slash lets callers append a file name.
    for (;;) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("fennick-test-" + std::to_string(random()) + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) {
            return path.string() + "/";
        }
    }
}

bool HeadlessHarness::writeSolidPng(const std::string& path, int pixelsWide, int pixelsHigh, Color4B color) {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, pixelsWide, pixelsHigh, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return false;
    }
    // The colour is mapped through the surface's ARGB8888 format, and the fill covers the whole
    // surface.
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

}  // namespace engine
