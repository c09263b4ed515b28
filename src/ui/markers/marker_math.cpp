/*
 * Turns world, viewport and health numbers into positions, angles, alphas and text for the
 * floating widgets. The functions are pure and share no state, so they can be called in any order.
 * Most pass their inputs through Finite before clamping or scaling, which keeps one bad transform
 * from spreading NaN into the widgets.
 */
#include "ui/markers/marker_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/angles.h"

namespace kestrel::game {
namespace {

constexpr float kArrowFadeDistance = 1000.0f;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Needed before std::clamp, which lets NaN through. Infinity becomes 0 too, so a viewport x of
// plus infinity ends at the left border, not the right.
float Finite(float value) {
  return std::isfinite(value) ? value : 0.0f;
}

// A pad of more than half the screen leaves the centre line, never an inverted range.
float ClampAxis(float value, float pad_fraction) {
  const float pad = std::clamp(Finite(pad_fraction), 0.0f, 0.5f);
  return std::clamp(Finite(value), pad, 1.0f - pad);
}

}  // namespace

bool MarkerOnScreen(Vector3 viewport, bool orthographic) {
  // NaN fails these comparisons and so counts as off screen.
  return (orthographic || viewport.z > 0.0f) && viewport.x > 0.0f && viewport.x < 1.0f &&
         viewport.y > 0.0f && viewport.y < 1.0f;
}

Vector2 ClampToBorder(Vector2 viewport, Vector2 screen_pixels, float padding_pixels) {
  // At least one pixel, so the division below is defined. With 1920 pixels and a padding of 96 the
  // pad is 0.05, and x = 1.2 is held at 0.95.
  const float width = std::max(screen_pixels.x, 1.0f);
  const float height = std::max(screen_pixels.y, 1.0f);
  return {ClampAxis(viewport.x, padding_pixels / width),
          ClampAxis(viewport.y, padding_pixels / height)};
}

Vector2 ViewportToInterface(Vector2 viewport, Vector2 virtual_size) {
  return {(Finite(viewport.x) - 0.5f) * virtual_size.x,
          (Finite(viewport.y) - 0.5f) * virtual_size.y};
}

float MarkerHealth(float health, float init_health) {
  // Written as a negated test so that a NaN initial health is caught as well.
  if (!(init_health > 0.0f) || !std::isfinite(health)) {
    return 0.0f;
  }
  return std::clamp(health / init_health, 0.0f, 1.0f);
}

MarkerHealthBand MarkerBand(float ratio) {
  if (ratio >= 0.8f) {
    return MarkerHealthBand::kFull;
  }
  return ratio >= 0.4f ? MarkerHealthBand::kMedium : MarkerHealthBand::kLow;
}

std::string DistanceText(float metres) {
  // Half of the int range still fits after rounding to float, so the cast below cannot overflow.
  const float kept =
      std::clamp(Finite(metres), 0.0f, static_cast<float>(std::numeric_limits<int>::max() / 2));
  return std::to_string(static_cast<int>(kept)) + " m";
}

float ArrowAngle(Vector3 local) {
  return Atan2Degrees(Finite(local.z), Finite(local.x)) - 90.0f;
}

float ArrowAlpha(float distance) {
  return std::clamp(1.0f - Finite(distance) / kArrowFadeDistance, 0.0f, 1.0f);
}

float SignedAngleAbout(Vector3 from, Vector3 to, Vector3 axis) {
  const float angle = Finite(Vector3::Angle(from, to));
  return Vector3::Dot(axis, Vector3::Cross(from, to)) < 0.0f ? -angle : angle;
}

float FilterAngle(float current, float target, float factor) {
  const float base = Finite(current);
  // The result is not wrapped: from 350 toward 10 with factor 0.5 the difference is 20 and the
  // answer 360.
  return base + DeltaAngle(base, Finite(target)) * std::clamp(Finite(factor), 0.0f, 1.0f);
}

Vector2 MinimapPoint(Vector3 plane, float yaw, Vector3 world, float units_per_metre) {
  const float east = Finite(world.x - plane.x);
  const float north = Finite(world.z - plane.z);
  // Turning the map by the heading puts the direction of flight up.
  const float turn = Finite(yaw) * kDegreesToRadians;
  const float cs = std::cos(turn);
  const float sn = std::sin(turn);
  const float scale = Finite(units_per_metre);
  // Heading 90 with a point 100 metres east gives x = 0 and y = 100 times the scale, straight up.
  return {(east * cs - north * sn) * scale, (east * sn + north * cs) * scale};
}

}  // namespace kestrel::game
