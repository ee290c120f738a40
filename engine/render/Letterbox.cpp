#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Size atLeastOne(Size size) {
    return {std::max(size.width, 1.0f), std::max(size.height, 1.0f)};
}

}  // namespace

Letterbox::Letterbox(Size design, Size windowPoints, Size outputPixels)
    : design_(atLeastOne(design)), window_(atLeastOne(windowPoints)), output_(atLeastOne(outputPixels)) {
    pixelsPerPoint_ = std::min(output_.width / design_.width, output_.height / design_.height);
    // The area is as wide as the design drawn at this scale; an odd number of
    // spare pixels makes the right (or lower) bar one pixel wider.
    viewportWidth_ = std::max(1, static_cast<int>(std::lround(design_.width * pixelsPerPoint_)));
    viewportHeight_ = std::max(1, static_cast<int>(std::lround(design_.height * pixelsPerPoint_)));
    viewportLeft_ = std::max(0, static_cast<int>(std::lround(output_.width)) - viewportWidth_) / 2;
    viewportTop_ = std::max(0, static_cast<int>(std::lround(output_.height)) - viewportHeight_) / 2;
    // The window system may count in larger units than pixels (high DPI).
    windowScale_ = pixelsPerPoint_ * window_.width / output_.width;
}

Vec2 Letterbox::windowToDesign(float windowX, float windowY) const {
    const float pixelX = windowX * output_.width / window_.width;
    const float pixelY = windowY * output_.height / window_.height;
    return {(pixelX - static_cast<float>(viewportLeft_)) / pixelsPerPoint_,
            design_.height - (pixelY - static_cast<float>(viewportTop_)) / pixelsPerPoint_};
}

Vec2 Letterbox::designToWindow(Vec2 design) const {
    const float pixelX = static_cast<float>(viewportLeft_) + design.x * pixelsPerPoint_;
    const float pixelY = static_cast<float>(viewportTop_) + (design_.height - design.y) * pixelsPerPoint_;
    return {pixelX * window_.width / output_.width, pixelY * window_.height / output_.height};
}

}  // namespace engine
