/*
 * Texture2D turns a surface into a renderer texture resampled to the output's pixels per point, or
 * makes a blank render target. A picture's content size stays in authored points while its pixel
 * size follows the renderer. makeFrom does this work both on first load and in
 * remakeAllForDensity, which reloads every picture registered through rememberSource. Each picture
 * may also keep one cached tinted copy, which is made again or given up as the asked-for tint
 * changes. Textures hold the renderer only weakly and release their SDL textures through it while
 * it still exists.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <SDL_image.h>

#include <cmath>
#include <unordered_set>

#include "engine/core/Director.h"
#include "engine/render/ImageResampler.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Reads the top byte of each 32-bit pixel as alpha, so the surface is expected in an ARGB8888
// layout; the scan stops at the first pixel below 0xff.
bool isFullyOpaque(SDL_Surface* argb) {
    SDL_LockSurface(argb);
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(argb);
    return opaque;
}

// A function-local static, made on first use, listing pictures with a remembered file; the
// destructor removes each texture from it.
std::unordered_set<Texture2D*>& picturesFromFiles() {
    static std::unordered_set<Texture2D*> pictures;
    return pictures;
}

}  // namespace

Texture2D::~Texture2D() {
    picturesFromFiles().erase(this);
    dropTinted();
    if (auto renderer = renderer_.lock(); renderer && texture_) {
        renderer->destroyTexture(texture_);
    }
}

void Texture2D::dropTinted() {
    if (auto renderer = renderer_.lock(); renderer && tinted_) {
        renderer->destroyTexture(tinted_);
    }
    tinted_ = nullptr;
}

SDL_Texture* Texture2D::tintedTexture(Color3B color) {
    if (tinted_ && tint_ == color) {
        return tinted_;
    }
    auto renderer = renderer_.lock();
    // Only pictures read from a file get a tint, and none once the count of replacements has gone
    // past three.
    if (!renderer || !texture_ || source_.empty() || tintChanges_ > 3) {
        return nullptr;
    }
    // A different tint replaces the cached one. Counting from 0 after makeFrom, the first three
    // replacements are made. The fourth drops the old copy, leaves tintChanges_ at 4 and returns
    // nullptr, and every later call then stops at the check above until the picture is made again.
    if (tinted_) {
        ++tintChanges_;
        dropTinted();
        if (tintChanges_ > 3) {
            return nullptr;
        }
    }
    tinted_ = renderer->createTintedTexture(texture_, pixelsWide_, pixelsHigh_, color);
    tint_ = color;
    return tinted_;
}

void Texture2D::rememberSource(const std::string& path) {
    source_ = path;
    picturesFromFiles().insert(this);
}

int Texture2D::remakeAllForDensity() {
    std::shared_ptr<Renderer> renderer = Director::getInstance()->getRendererShared();
    int remade = 0;
    for (Texture2D* texture : picturesFromFiles()) {
        // Skips textures of another renderer and those already within 1e-3 of its pixels per
        // point, so a second call with no density change remakes nothing.
        if (texture->renderer_.lock() != renderer ||
            std::fabs(texture->pixelsPerPoint_ - renderer->getPixelsPerPoint()) < 1e-3f) {
            continue;
        }
        SurfacePtr pixels(IMG_Load(texture->source_.c_str()));
        SDL_Texture* old = texture->texture_;
        // The old SDL texture is destroyed only after a new one is adopted; when the reload or the
        // remake fails, texture_ still holds the old one.
        if (pixels && texture->makeFrom(pixels.get(), texture->sourcePixelsPerPoint_)) {
            renderer->destroyTexture(old);
            ++remade;
        }
    }
    return remade;
}

bool Texture2D::adopt(SDL_Texture* texture, int pixelsWide, int pixelsHigh) {
    if (!texture) {
        return false;
    }
    texture_ = texture;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    // Points come from pixels at the current pixelsPerPoint_, so callers set that first; makeFrom
    // then overwrites this with the authored size.
    contentSize_ = Size(static_cast<float>(pixelsWide) / pixelsPerPoint_,
                        static_cast<float>(pixelsHigh) / pixelsPerPoint_);
    return true;
}

bool Texture2D::init(SDL_Surface* pixels, float sourcePixelsPerPoint) {
    std::shared_ptr<Renderer> renderer = Director::getInstance()->getRendererShared();
    // A non-positive source density is refused, since makeFrom divides by it.
    if (!pixels || !renderer || sourcePixelsPerPoint <= 0) {
        return false;
    }
    renderer_ = renderer;
    return makeFrom(pixels, sourcePixelsPerPoint);
}

bool Texture2D::makeFrom(SDL_Surface* pixels, float sourcePixelsPerPoint) {
    std::shared_ptr<Renderer> renderer = renderer_.lock();
    if (!renderer) {
        return false;
    }
    sourcePixelsPerPoint_ = sourcePixelsPerPoint;
    // Any tinted copy was made from the previous pixels, so it and the tint count are reset.
    dropTinted();
    tintChanges_ = 0;
    const float outputPixelsPerPoint = renderer->getPixelsPerPoint();
    const float pointsWide = static_cast<float>(pixels->w) / sourcePixelsPerPoint;
    const float pointsHigh = static_cast<float>(pixels->h) / sourcePixelsPerPoint;
    // Example: a 201 by 100 pixel file at 2 pixels per point is 100.5 by 50 points; at an output
    // of 3 that is lround(301.5) = 302 by 150 pixels, and never less than 1 either way.
    const int wide = std::max(1, static_cast<int>(std::lround(pointsWide * outputPixelsPerPoint)));
    const int high = std::max(1, static_cast<int>(std::lround(pointsHigh * outputPixelsPerPoint)));
    SurfacePtr resampled = ImageResampler::resample(pixels, wide, high);
    if (!resampled) {
        return false;
    }
    // Set before adopt, which divides by it.
    pixelsPerPoint_ = outputPixelsPerPoint;
    opaque_ = isFullyOpaque(resampled.get());
    if (!adopt(renderer->createTexture(resampled.get()), wide, high)) {
        return false;
    }
    // Keep the authored size exactly (an odd pixel count gives half points).
    contentSize_ = Size(pointsWide, pointsHigh);
    return true;
}

bool Texture2D::init(int pixelsWide, int pixelsHigh, PixelFormat format) {
    std::shared_ptr<Renderer> renderer = Director::getInstance()->getRendererShared();
    if (!renderer || pixelsWide <= 0 || pixelsHigh <= 0) {
        return false;
    }
    renderer_ = renderer;
    format_ = format;
    pixelsPerPoint_ = 1;
    // Only the RGBA8888 format asks for an alpha channel; at one pixel per point the content size
    // equals the pixel size.
    return adopt(renderer->createTargetTexture(pixelsWide, pixelsHigh, format == PixelFormat::RGBA8888),
                 pixelsWide, pixelsHigh);
}

}  // namespace engine
