/*
 * Converts pictures to 32-bit ARGB and resizes them. A source already at the asked size comes back
 * as the converted copy, sizes that divide the source evenly go through an alpha-weighted box
 * average, and any other size goes through SDL's bilinear stretch. Each result is held in a
 * SurfacePtr, whose deleter frees the SDL surface.
 */
#include "engine/render/ImageResampler.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

SurfacePtr ImageResampler::toArgb(SDL_Surface* source) {
    // A failed conversion gives an empty SurfacePtr, which resample turns into its null result.
    return SurfacePtr(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
}

namespace {

// Each output pixel averages one factorX by factorY block of source, with colour weighted by alpha
// so transparent pixels lend no colour. Example: an opaque red pixel next to a transparent black
// one in a 2 by 1 block gives alphaSum 255, alpha (255 + 1) / 2 = 128 and red (255 * 255 + 127) /
// 255 = 255: half-transparent red, not dark red.
SurfacePtr boxReduce(SDL_Surface* source, int factorX, int factorY, int width, int height) {
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target) {
        return nullptr;
    }
    // Rows are stepped by pitch, not width times four, because SDL may pad each row.
    SDL_LockSurface(source);
    SDL_LockSurface(target.get());
    const auto* in = static_cast<const uint8_t*>(source->pixels);
    auto* out = static_cast<uint8_t*>(target->pixels);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * target->pitch);
        for (int x = 0; x < width; ++x) {
            uint64_t alphaSum = 0, red = 0, green = 0, blue = 0;
            for (int dy = 0; dy < factorY; ++dy) {
                const auto* sourceRow = reinterpret_cast<const uint32_t*>(
                    in + static_cast<std::ptrdiff_t>(y * factorY + dy) * source->pitch);
                for (int dx = 0; dx < factorX; ++dx) {
                    const uint32_t pixel = sourceRow[x * factorX + dx];
                    const uint32_t alpha = pixel >> 24;
                    alphaSum += alpha;
                    red += ((pixel >> 16) & 0xff) * alpha;
                    green += ((pixel >> 8) & 0xff) * alpha;
                    blue += (pixel & 0xff) * alpha;
                }
            }
            // The sums are rounded to nearest by adding half the divisor before dividing.
            const uint64_t count = static_cast<uint64_t>(factorX) * factorY;
            uint32_t result = 0;
            // A block with no alpha at all stays transparent black, which also avoids dividing by
            // zero.
            if (alphaSum > 0) {
                const uint32_t alpha = static_cast<uint32_t>((alphaSum + count / 2) / count);
                const auto channel = [&](uint64_t sum) {
                    return static_cast<uint32_t>((sum + alphaSum / 2) / alphaSum);
                };
                result = (alpha << 24) | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
            }
            row[x] = result;
        }
    }
    SDL_UnlockSurface(target.get());
    SDL_UnlockSurface(source);
    return target;
}

}  // namespace

SurfacePtr ImageResampler::resample(SDL_Surface* source, int pixelsWide, int pixelsHigh) {
    SurfacePtr argb = toArgb(source);
    // Conversion comes first, so a failed conversion or a size of zero or less gives null.
    if (!argb || pixelsWide <= 0 || pixelsHigh <= 0) {
        return nullptr;
    }
    if (argb->w == pixelsWide && argb->h == pixelsHigh) {
        return argb;
    }
    // Only exact divisors take the box path: 100 by 100 down to 50 by 25 uses blocks of 2 by 4,
    // while 100 by 100 to 30 by 30, or any enlargement, is stretched bilinearly.
    if (argb->w % pixelsWide == 0 && argb->h % pixelsHigh == 0) {
        return boxReduce(argb.get(), argb->w / pixelsWide, argb->h / pixelsHigh, pixelsWide, pixelsHigh);
    }
    SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, pixelsWide, pixelsHigh, 32, SDL_PIXELFORMAT_ARGB8888));
    // SDL_SoftStretchLinear returns 0 on success; any other value drops the target and gives null.
    if (!target || SDL_SoftStretchLinear(argb.get(), nullptr, target.get(), nullptr) != 0) {
        return nullptr;
    }
    return target;
}

}  // namespace engine
