/*
 * Asks SDL for the first display's diagonal DPI, with a fixed fallback when no usable value comes
 * back.
 */
#include "engine/platform/Device.h"

#include <SDL.h>

#include <cmath>

namespace engine {

int Device::getDPI() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return kFallbackDpi;
    }
    float diagonal = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) != 0 || !std::isfinite(diagonal) || diagonal < 1) {
        return kFallbackDpi;
    }
    // For example, 91.6 rounds to 92.
    return static_cast<int>(std::lround(diagonal));
}

}  // namespace engine
