/*
 * Plain float value types with component-wise arithmetic, interpolation and 2D affine maps.
 * Affine2D is built from translation, rotation and scale, chained with operator*, undone by
 * Inverse and read back through RotationDegrees and Scale. Those two do not report shear, which a
 * rotated child under an unevenly scaled parent can produce.
 */
#pragma once
// Small value types for 2D scenes: vectors, colours and affine transforms.
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison: values that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// t is not clamped, here or in the overloads below: from 2 to 6, t = 1.5 gives 8.
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

constexpr Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty); z is carried as a
// plain offset for draw-depth bookkeeping.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;

    // Scales, then rotates, then translates; s.z is not used. With 90 degrees and scale (2, 3),
    // the point (1, 0) lands at (0, 2) plus t.
    static Affine2D FromTRS(Vec3 t, float rotationDegrees, Vec3 s) {
        const float r = rotationDegrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y, t.z};
    }
    constexpr Affine2D operator*(const Affine2D& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, tz + o.tz};
    }
    constexpr Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Affine2D Inverse() const {
        const float det = a * d - b * c;
        // A zero scale has no inverse; this map sends every x and y to 0 instead of dividing by
        // zero.
        if (det == 0) return {0, 0, 0, 0, 0, 0, -tz};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new offset is the negated translation passed through the inverted linear part: scale
        // 2 with tx 6 gives ia 0.5 and tx -3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
    }
    // Rotation (degrees) and scale magnitudes of the linear part.
    float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
    Vec2 Scale() const {
        const float det = a * d - b * c;
        const float sx = std::sqrt(a * a + b * b);
        // A mirror is put on y: scale (-1, 1) reads back as (1, -1) with half a turn of rotation.
        return {sx, sx == 0 ? 0 : det / sx};
    }
};

}  // namespace engine
