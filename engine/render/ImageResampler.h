#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Resizes pictures once when they are loaded, so that drawing does not have to.
class ImageResampler {
  public:
    // A 32-bit ARGB copy of source at the given pixel size. Whole-number
    // reductions average each block of pixels weighted by alpha (no dark
    // fringes at transparent edges); other sizes are bilinear.
    static SurfacePtr resample(SDL_Surface* source, int pixelsWide, int pixelsHigh);
    static SurfacePtr toArgb(SDL_Surface* source);
};

}  // namespace engine
