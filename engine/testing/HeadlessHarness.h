#pragma once

#include <string>

#include "engine/core/Color4B.h"
#include "engine/core/Scene.h"
#include "engine/events/EventMouse.h"
#include "engine/render/Renderer.h"

namespace engine {

class Director;

// Runs the engine without a window for tests: a software renderer on a
// surface, a running scene, input fed by hand in design points, and frames
// stepped with a fixed delta of 1/60 s. Construct one per test; its
// destructor resets the director (scenes, listeners, timers, actions, queued
// functions, textures) and drains the autorelease pool.
class HeadlessHarness {
  public:
    static constexpr float kFrame = 1.0f / 60;

    explicit HeadlessHarness(float pixelsPerPoint = 1.0f);
    ~HeadlessHarness();
    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;

    Director& director();
    // Runs scene (a new empty one when null) and returns it.
    Scene* runScene(Scene* scene = nullptr);

    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id, float x, float y);
    // Began and ended at the same place.
    void tap(int id, float x, float y);
    void mouseDown(EventMouse::MouseButton button, float x, float y);
    void mouseUp(EventMouse::MouseButton button, float x, float y);
    void mouseScroll(float x, float y, float scrollX, float scrollY);

    // Runs whole frames of 1/60 s covering seconds (rounded to the nearest
    // frame; at least one). Frames are not drawn unless drawing is on.
    void step(float seconds);
    void stepFrames(int frames);
    void setDrawEveryFrame(bool draw);
    // Runs what other threads queued for the main thread, now.
    void drainMainThreadQueue();

    // Draws the running scene and returns its pixels (32-bit ARGB).
    SurfacePtr captureFrame();
    bool captureFrameToPng(const std::string& path);
    // The pixel under a design point of a captured frame.
    Color4B pixelAt(const SurfacePtr& frame, float x, float y) const;

    // A fresh empty folder under the system's temporary folder.
    static std::string makeTempDirectory();
    // Writes a PNG of one colour; a test's stand-in for a picture resource.
    static bool writeSolidPng(const std::string& path, int pixelsWide, int pixelsHigh, Color4B color);

  private:
    float pixelsPerPoint_;
};

}  // namespace engine
