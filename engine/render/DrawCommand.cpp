/*
 * Compares recorded drawing calls and works out which screen pixels each one may touch.
 * drawsTheSameAs first compares the state every kind shares, then only the geometry fields the
 * call's kind uses. measureFootprint turns each kind's geometry into a pixel rectangle, widened
 * for filtering and rounding, then cuts it to the screen and to the call's clip.
 */
#include "engine/render/DrawCommand.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Exact equality, floats included: a rectangle moved by a fraction of a pixel counts as a
// different call.
bool sameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

// Whole pixels covering [minX, maxX) x [minY, maxY), widened by margin: linear
// filtering and edge rounding may touch a pixel beyond the exact bounds.
SDL_Rect coveringPixels(float minX, float minY, float maxX, float maxY, int margin) {
    // Example: minX 2.3, maxX 5.5 and margin 1 give left 1 and right 7, so x is 1 and the width is
    // 6.
    const int left = static_cast<int>(std::floor(minX)) - margin;
    const int top = static_cast<int>(std::floor(minY)) - margin;
    const int right = static_cast<int>(std::ceil(maxX)) + margin;
    const int bottom = static_cast<int>(std::ceil(maxY)) + margin;
    return SDL_Rect{left, top, right - left, bottom - top};
}

}  // namespace

bool DrawCommand::drawsTheSameAs(const DrawCommand& other) const {
    // The texture is compared by serial, not by pointer, so a texture drawn into since counts as
    // changed; the clip rectangle matters only when clipped is set.
    if (kind != other.kind || textureSerial != other.textureSerial || !(color == other.color) ||
        blend != other.blend || clipped != other.clipped || (clipped && !sameRect(clip, other.clip))) {
        return false;
    }
    switch (kind) {
        case Kind::Copy:
            return sameRect(source, other.source) && sameRect(target, other.target);
        case Kind::CopyRotated:
            return sameRect(source, other.source) && sameRect(targetF, other.targetF) &&
                   angle == other.angle && flip == other.flip;
        case Kind::Fill:
            return sameRect(targetF, other.targetF);
        case Kind::Quad:
        case Kind::SolidQuad:
            return std::equal(std::begin(vertices), std::end(vertices), std::begin(other.vertices),
                              sameVertex);
    }
    return false;
}

void DrawCommand::measureFootprint(int screenWide, int screenHigh) {
    SDL_Rect area{};
    switch (kind) {
        case Kind::Copy:
            // A plain copy already lands on whole pixels, so its target is taken without a margin.
            area = target;
            break;
        case Kind::Fill:
            area = coveringPixels(targetF.x, targetF.y, targetF.x + targetF.w, targetF.y + targetF.h, 1);
            break;
        case Kind::CopyRotated: {
            // The box around the turned rectangle.
            const double radians = angle * M_PI / 180.0;
            // Absolute values give the same box for the matching turn in every quarter. Example:
            // 100 by 50 turned 90 degrees gives c 0 and s 1, so halfWide is 25 and halfHigh is 50:
            // a 50 by 100 box around the same centre.
            const auto c = static_cast<float>(std::fabs(std::cos(radians)));
            const auto s = static_cast<float>(std::fabs(std::sin(radians)));
            const float halfWide = (targetF.w * c + targetF.h * s) / 2;
            const float halfHigh = (targetF.w * s + targetF.h * c) / 2;
            const float midX = targetF.x + targetF.w / 2;
            const float midY = targetF.y + targetF.h / 2;
            area = coveringPixels(midX - halfWide, midY - halfHigh, midX + halfWide, midY + halfHigh, 2);
            break;
        }
        case Kind::Quad:
        case Kind::SolidQuad: {
            float minX = vertices[0].position.x;
            float maxX = minX;
            float minY = vertices[0].position.y;
            float maxY = minY;
            for (const SDL_Vertex& vertex : vertices) {
                minX = std::min(minX, vertex.position.x);
                maxX = std::max(maxX, vertex.position.x);
                minY = std::min(minY, vertex.position.y);
                maxY = std::max(maxY, vertex.position.y);
            }
            area = coveringPixels(minX, minY, maxX, maxY, 2);
            break;
        }
    }
    const SDL_Rect screen{0, 0, screenWide, screenHigh};
    SDL_Rect onScreen{};
    SDL_Rect inside{};
    // A call entirely off screen gets an empty footprint and so never adds damage; a clipped call
    // is also cut to its clip, and a clip that misses the on-screen part leaves it empty.
    if (!SDL_IntersectRect(&area, &screen, &onScreen)) {
        footprint = SDL_Rect{0, 0, 0, 0};
    } else if (!clipped) {
        footprint = onScreen;
    } else {
        footprint = SDL_IntersectRect(&onScreen, &clip, &inside) ? inside : SDL_Rect{0, 0, 0, 0};
    }
}

}  // namespace engine
