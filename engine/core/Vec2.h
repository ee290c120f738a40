/*
 * Two-component float vector for positions and movements. Arithmetic operators return new values,
 * and the compound assignments write the result back through *this. Length, distance and midpoint
 * are derived from the two components.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or a movement in design points (origin bottom-left, y up).
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    // A divisor of zero follows float rules and gives infinities or NaN; nothing here checks for
    // it.
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    Vec2& operator+=(Vec2 other) { return *this = *this + other; }
    Vec2& operator-=(Vec2 other) { return *this = *this - other; }
    Vec2& operator*=(float factor) { return *this = *this * factor; }
    constexpr bool operator==(const Vec2&) const = default;

    // std::hypot avoids the overflow that squaring large components could cause before the square
    // root.
    float length() const { return std::hypot(x, y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 other) const { return (*this - other).length(); }
    // getLength and getDistance only forward to length and distance.
    float getLength() const { return length(); }
    float getDistance(Vec2 other) const { return distance(other); }
    // Example: (2, 4) and (6, 0) give (4, 2).
    constexpr Vec2 getMidpoint(Vec2 other) const { return {(x + other.x) / 2, (y + other.y) / 2}; }
    constexpr float dot(Vec2 other) const { return x * other.x + y * other.y; }

    static constexpr Vec2 zero() { return {0, 0}; }
};

}  // namespace engine
