/*
 * Does the basic arithmetic on points, boxes, colours and transforms. Each struct has public
 * fields and a usable default: zero for vectors, sizes and rectangles, opaque white for colours,
 * identity for the transform. Colours widen implicitly from three bytes to four and on to floats,
 * while the way back from floats is an explicit call that clamps. Equality is exact throughout, so
 * values that differ only by rounding are different.
 */
#pragma once
// Plain value types shared by the whole engine: vectors, sizes, rectangles,
// colours and 2-D affine transforms. Units are design units unless stated.
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked; the caller must keep it non-zero.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root when distances are only compared: (3, 4) gives 25, to be held against
    // a radius of 5 squared.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counter-clockwise from this vector: (1, 0) with (0, 1) gives 1. This
    // sign is what makes `getAngle(o)` signed.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // (3, 4) becomes (0.6, 0.8); a zero vector stays zero instead of being divided by its length.
    Vec2 getNormalized() const { float l = length(); return l > 0.f ? Vec2{x / l, y / l} : Vec2{}; }
    /// Angle of this vector in radians, counter-clockwise from +x.
    float getAngle() const { return std::atan2(y, x); }
    /// Signed angle in radians from this vector to `o`.
    float getAngle(const Vec2& o) const { return std::atan2(cross(o), dot(o)); }

    static constexpr Vec2 zero() { return {0.f, 0.f}; }
};

struct Size {
    float width = 0.f;
    float height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// The origin is the corner with the smallest x and y, which holds only while width and height are
// not negative. With a negative width the minimum exceeds the maximum and `containsPoint` fails
// for every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr bool containsPoint(const Vec2& p) const {
        // All four edges count as inside, so a point on the border shared by two rectangles is in
        // both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Tests for a gap on either axis and negates it. Touching counts: x ranges 0 to 10 and 10
        // to 20 intersect if the y ranges meet too.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator==(const Rect& r) const { return equals(r); }
};

/// 8-bit RGB colour.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

/// 8-bit RGBA colour.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

/// Float RGBA colour, components in [0, 1].
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    Color4B toColor4B() const {
        // Clamps before scaling, because a result outside 0 to 255 would wrap in the byte. Rounds
        // to nearest: 0.5 gives 127.5 and becomes 128.
        auto q = [](float v) { return (uint8_t)std::lround((v < 0.f ? 0.f : v > 1.f ? 1.f : v) * 255.f); };
        return {q(r), q(g), q(b), q(a)};
    }
};

/// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // (a, b) is where the x axis goes, (c, d) where the y axis goes and (tx, ty) where the origin
    // goes.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// this ∘ o: first `o`, then this.
    constexpr AffineTransform concat(const AffineTransform& o) const {
        // The translation of `o` passes through this transform, so order matters: a scale of 2
        // applied after a shift of 3 gives tx = 6, the other way round tx = 3.
        return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
                b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0, has no inverse; the caller
        // gets the identity and no other sign of it.
        if (det == 0.f) return {};
        float id = 1.f / det;
        // For a scale of 2 with tx = 6, det is 4 and the new tx is -12 / 4 = -3, so 10 maps back
        // to 10 * 0.5 - 3 = 2.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    static constexpr AffineTransform identity() { return {}; }
};

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.f; }
inline float radToDeg(float r) { return r * 180.f / kPi; }
// Expects lo <= hi. NaN fails both comparisons and comes back unchanged.
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace eng
