#pragma once
/// Small value types for positions, rotations and colours. Plain structs, cheap to copy.

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  constexpr Vec2 xy() const { return {x, y}; }
};

inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

/// Unit quaternion. Rotation about z is the usual in-plane rotation (counter-clockwise for
/// positive degrees, seen from the camera at -z looking toward +z).
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;
  static Quat Identity() { return {}; }
  static Quat AxisAngle(Vec3 axis, float degrees) {
    float h = degrees * kDegToRad * 0.5f, s = std::sin(h);
    return {std::cos(h), axis.x * s, axis.y * s, axis.z * s};
  }
  static Quat Euler(float xDeg, float yDeg, float zDeg) {
    // Applied as z, then x, then y (the order a 2D editor uses).
    return AxisAngle({0, 1, 0}, yDeg) * AxisAngle({1, 0, 0}, xDeg) * AxisAngle({0, 0, 1}, zDeg);
  }
  Quat operator*(const Quat& q) const {
    return {w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
            w * q.y - x * q.z + y * q.w + z * q.x, w * q.z + x * q.y - y * q.x + z * q.w};
  }
  Vec3 Rotate(Vec3 v) const {
    // v' = q v q*, expanded.
    Vec3 u{x, y, z};
    float s = w;
    auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto cross = [](Vec3 a, Vec3 b) {
      return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    return u * (2.0f * dot(u, v)) + v * (s * s - dot(u, u)) + cross(u, v) * (2.0f * s);
  }
  Quat Normalized() const {
    float n = std::sqrt(w * w + x * x + y * y + z * z);
    return n > 0 ? Quat{w / n, x / n, y / n, z / n} : Quat{};
  }
  /// In-plane angle in degrees of the rotated x axis (what a 2D body's angle is).
  float ZAngleDegrees() const {
    Vec3 r = Rotate({1, 0, 0});
    return std::atan2(r.y, r.x) * kRadToDeg;
  }
  bool operator==(const Quat&) const = default;
};

/// Affine transform: world = M * local. Columns are the images of the unit axes.
struct Affine {
  Vec3 cx{1, 0, 0}, cy{0, 1, 0}, cz{0, 0, 1}, t{0, 0, 0};
  Vec3 Point(Vec3 p) const { return cx * p.x + cy * p.y + cz * p.z + t; }
  Vec3 Dir(Vec3 d) const { return cx * d.x + cy * d.y + cz * d.z; }
  Affine operator*(const Affine& o) const { return {Dir(o.cx), Dir(o.cy), Dir(o.cz), Point(o.t)}; }
  static Affine TRS(Vec3 pos, const Quat& rot, Vec3 scale) {
    return {rot.Rotate({scale.x, 0, 0}), rot.Rotate({0, scale.y, 0}), rot.Rotate({0, 0, scale.z}),
            pos};
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color RGB(uint32_t hex, float alpha = 1) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
            alpha};
  }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;
};

/// Straight blend of every channel, alpha included: `t` 0 gives `a`, 1 gives `b`.
constexpr Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
/// `t` of the way to white (Lighter) or black (Darker), keeping the alpha.
constexpr Color Lighter(Color c, float t) {
  return Mix(c, {1, 1, 1, c.a}, t);
}
constexpr Color Darker(Color c, float t) {
  return Mix(c, {0, 0, 0, c.a}, t);
}

}  // namespace engine
