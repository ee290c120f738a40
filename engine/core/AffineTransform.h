#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty. Node transforms
// are affine because the one 3D rotation the application uses (about y) is
// drawn orthographically, which only scales x.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 applyToVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // this ∘ other: first other, then this.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    constexpr float determinant() const { return a * d - b * c; }

    // A degenerate map (a node turned edge-on) has no inverse; the identity
    // is returned so that conversions stay finite.
    constexpr AffineTransform inverse() const {
        const float det = determinant();
        if (det == 0) {
            return identity();
        }
        const float inv = 1 / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // The axis-aligned box around the transformed rectangle.
    Rect applyToRect(const Rect& r) const {
        const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                           apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = q.x < minX ? q.x : minX;
            maxX = q.x > maxX ? q.x : maxX;
            minY = q.y < minY ? q.y : minY;
            maxY = q.y > maxY ? q.y : maxY;
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
};

}  // namespace engine
