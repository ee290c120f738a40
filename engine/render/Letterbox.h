#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {

// Where the design area sits in a window when all of it is shown: scaled
// uniformly to fit, centred, with bars on the sides whose aspect differs.
// Window coordinates are the window system's (origin top-left, y down) and
// may differ from the output's pixels on a high-DPI display.
class Letterbox {
  public:
    Letterbox() = default;
    Letterbox(Size design, Size windowPoints, Size outputPixels);

    // Output pixels per design point.
    float getPixelsPerPoint() const { return pixelsPerPoint_; }
    // Window coordinates per design point (the view's scale factor).
    float getWindowScale() const { return windowScale_; }
    // The design area in output pixels (origin top-left): whole pixels, the
    // same the renderer fills, so that the bars are exact.
    int getViewportLeft() const { return viewportLeft_; }
    int getViewportTop() const { return viewportTop_; }
    int getViewportWidth() const { return viewportWidth_; }
    int getViewportHeight() const { return viewportHeight_; }

    // A window position in design points (origin bottom-left, y up); outside
    // the design area for a position on a bar.
    Vec2 windowToDesign(float windowX, float windowY) const;
    Vec2 designToWindow(Vec2 design) const;

    const Size& getDesignSize() const { return design_; }
    const Size& getWindowSize() const { return window_; }
    const Size& getOutputSize() const { return output_; }

  private:
    Size design_{1, 1};
    Size window_{1, 1};
    Size output_{1, 1};
    float pixelsPerPoint_ = 1;
    float windowScale_ = 1;
    int viewportLeft_ = 0;
    int viewportTop_ = 0;
    int viewportWidth_ = 1;
    int viewportHeight_ = 1;
};

}  // namespace engine
