#pragma once
// A 2-D affine map (rotation, scale, translation) for placing widgets in interface space:
// p' = (a x + c y + tx, b x + d y + ty). A singular map inverts to the zero map, never to NaN.

#include <cmath>

#include "platform/math/vector.h"

namespace kestrel {

struct Affine2D {
  float a = 1.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 1.0f;
  float tx = 0.0f;
  float ty = 0.0f;

  static Affine2D Make(Vector2 position, float rotation_degrees, Vector2 scale) {
    const float radians = rotation_degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2D Inverse() const {
    const float det = a * d - b * c;
    if (!(std::abs(det) > 1e-12f) || !std::isfinite(det)) {
      return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    const float inv = 1.0f / det;
    const float ia = d * inv;
    const float ib = -b * inv;
    const float ic = -c * inv;
    const float id = a * inv;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

// An axis-aligned rectangle; x, y is the lower-left corner (y up).
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vector2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  UiRect Intersect(const UiRect& o) const {
    const float left = std::fmax(x, o.x);
    const float bottom = std::fmax(y, o.y);
    const float right = std::fmin(x + w, o.x + o.w);
    const float top = std::fmin(y + h, o.y + o.h);
    return {left, bottom, std::fmax(0.0f, right - left), std::fmax(0.0f, top - bottom)};
  }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace kestrel
