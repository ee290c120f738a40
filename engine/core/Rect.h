/*
 * Axis-aligned rectangle math in float design points, all constexpr. Edges and middles come from
 * origin plus size, taking origin as the minimum corner, so they hold only for non-negative sizes.
 * The point and overlap tests include the edges, while intersection gives a zero size for
 * rectangles that only touch.
 */
#pragma once

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {

// An axis-aligned rectangle: origin (its lower-left corner unless a caller
// says otherwise) and size, in design points.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(Vec2 originValue, Size sizeValue) : origin(originValue), size(sizeValue) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }

    // Edges count as inside: with Rect(0,0,10,10), the point (10,10) is contained.
    constexpr bool containsPoint(Vec2 point) const {
        return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
    }
    // Touching rectangles intersect here: (0,0,5,5) and (5,0,5,5) share x = 5, yet intersection()
    // of them has zero width.
    constexpr bool intersectsRect(const Rect& other) const {
        return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
                 other.getMaxY() < getMinY());
    }
    constexpr bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // The overlap of both rectangles; an empty rectangle (size 0) when they
    // do not overlap.
    constexpr Rect intersection(const Rect& other) const {
        // Example: (0,0,10,10) with (5,5,10,10) gives min 5,5 and max 10,10, so Rect(5,5,5,5);
        // (5,5,1,1) with (0,0,2,2) gives max 2,2 below min 5,5, so Rect(5,5,0,0).
        const float minX = getMinX() > other.getMinX() ? getMinX() : other.getMinX();
        const float minY = getMinY() > other.getMinY() ? getMinY() : other.getMinY();
        const float maxX = getMaxX() < other.getMaxX() ? getMaxX() : other.getMaxX();
        const float maxY = getMaxY() < other.getMaxY() ? getMaxY() : other.getMaxY();
        if (maxX <= minX || maxY <= minY) {
            return Rect(minX, minY, 0, 0);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    // The bounding box of both; an empty rectangle still stretches it to reach its origin.
    constexpr Rect unionWithRect(const Rect& other) const {
        const float minX = getMinX() < other.getMinX() ? getMinX() : other.getMinX();
        const float minY = getMinY() < other.getMinY() ? getMinY() : other.getMinY();
        const float maxX = getMaxX() > other.getMaxX() ? getMaxX() : other.getMaxX();
        const float maxY = getMaxY() > other.getMaxY() ? getMaxY() : other.getMaxY();
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
};

}  // namespace engine
