/*
 * Defines a colour with alpha as four byte channels, opaque white by default. It can be built from
 * a Color3B plus an alpha, and rgb turns it back into a Color3B, dropping the alpha. Its named
 * constants are inline constexpr, like those of Color3B.
 */
#pragma once

#include <cstdint>

#include "engine/core/Color3B.h"

namespace engine {

// A colour with straight (not premultiplied) alpha, 0-255 per channel.
struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(Color3B color, uint8_t alpha) : r(color.r), g(color.g), b(color.b), a(alpha) {}
    constexpr Color3B rgb() const { return {r, g, b}; }
    constexpr bool operator==(const Color4B&) const = default;

    static const Color4B WHITE;
    static const Color4B BLACK;
    static const Color4B RED;
    static const Color4B TRANSPARENT_BLACK;
};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
inline constexpr Color4B Color4B::RED{255, 0, 0, 255};
// The only constant with zero alpha, so it is fully see-through.
inline constexpr Color4B Color4B::TRANSPARENT_BLACK{0, 0, 0, 0};

}  // namespace engine
