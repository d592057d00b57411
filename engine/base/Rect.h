/*
 * Holds a rectangle as one corner plus a size and works out the far edges, centre and hit tests
 * from those four numbers on demand, so changing a field needs no other update.
 */
#pragma once
#include "engine/base/Vector2.h"

namespace engine {

// Axis-aligned rectangle from its minimum corner; y grows upwards.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }

    // Min edges inside, max edges outside, so tiled rects never both claim a point.
    constexpr bool Contains(Vector2 p) const {
        // With x 0 and width 10, a point at 0 is inside and one at 10 is not. A zero or negative
        // size contains nothing.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // Strict comparisons mean touching edges do not overlap: spans 0..10 and 10..20 fail on 10 <
    // 10.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

}  // namespace engine
