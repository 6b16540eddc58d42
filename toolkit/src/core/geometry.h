// Plane geometry in logical pixels, y growing downwards: points, offsets, sizes, rectangles.
#pragma once

#include <algorithm>
#include <cmath>

namespace toolkit::core {

// A displacement, kept apart from Point so that adding two positions does not compile.
struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    friend Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector operator*(Vector a, float k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Vector, Vector) = default;
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    friend Point operator+(Point p, Vector v) { return {p.x + v.x, p.y + v.y}; }
    friend Point operator-(Point p, Vector v) { return {p.x - v.x, p.y - v.y}; }
    friend Vector operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend bool operator==(Point, Point) = default;
    // hypot keeps the squares from overflowing; offsets of 3 and 4 give 5.
    [[nodiscard]] float distance(Point o) const { return std::hypot(x - o.x, y - o.y); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(Size, Size) = default;
    // Each axis is decided by itself: 10 × 5 and 4 × 8 give 4 × 5, which is neither input.
    [[nodiscard]] Size min(Size o) const { return {std::min(width, o.width), std::min(height, o.height)}; }
    [[nodiscard]] Size max(Size o) const { return {std::max(width, o.width), std::max(height, o.height)}; }
    [[nodiscard]] Size expand(float w, float h) const { return {width + w, height + h}; }
};

// The far edges are derived from origin and size, so changing x moves the right edge as well.
struct Rectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static Rectangle from(Point p, Size s) { return {p.x, p.y, s.width, s.height}; }
    static Rectangle with_size(Size s) { return {0.0f, 0.0f, s.width, s.height}; }

    [[nodiscard]] Point position() const { return {x, y}; }
    [[nodiscard]] Size size() const { return {width, height}; }
    [[nodiscard]] Point center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    [[nodiscard]] float right() const { return x + width; }
    [[nodiscard]] float bottom() const { return y + height; }
    // Half-open on the far edges so that neighbouring rectangles never both hold a point.
    [[nodiscard]] bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    [[nodiscard]] Rectangle translate(Vector v) const { return {x + v.x, y + v.y, width, height}; }
    // Every side moves out by `by`, so expand(2) turns {10, 10, 20, 20} into {8, 8, 24, 24}.
    // shrink comes through here with the sign reversed, and shrinking by more than half a side
    // leaves a negative size.
    [[nodiscard]] Rectangle expand(float by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
    [[nodiscard]] Rectangle shrink(float by) const { return expand(-by); }
    // Rectangles that merely touch do not intersect, in keeping with the half-open contains.
    [[nodiscard]] bool intersects(const Rectangle& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    // The common part, empty (zero size) at the nearer corner when there is none.
    [[nodiscard]] Rectangle intersection(const Rectangle& o) const {
        // {0, 0, 10, 10} and {6, 4, 10, 10} share {6, 4, 4, 6}.
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return {l, t, std::max(r - l, 0.0f), std::max(b - t, 0.0f)};
    }
    // The smallest rectangle around both. An empty one still counts by its position: {10, 10, 5,
    // 5} with an all-zero one gives {0, 0, 15, 15}.
    [[nodiscard]] Rectangle union_with(const Rectangle& o) const {
        float l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

}  // namespace toolkit::core
