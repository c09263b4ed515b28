#pragma once
// The arithmetic of the flight screen's floating widgets, apart from any widget or world so each
// rule can be checked on its own: where a target's marker goes (on screen, or held at the border
// with a padding), the marker's distance text and health band, the incoming-missile arrow's turn
// and fade, the low-pass filter of the horizon's angles, and where a world point lands on the
// heading-up minimap. Every function gives a finite answer for NaN or infinite input.

#include <string>

#include "platform/math/vector.h"

namespace kestrel::game {

// A target is on screen only strictly inside the viewport and in front of a perspective camera
// (x or y exactly 0 or 1 counts as off screen).
bool MarkerOnScreen(Vector3 viewport, bool orthographic);

// Keeps a viewport point `padding_pixels` away from each edge of a screen of that pixel size.
// A target behind the camera keeps its projected (mirrored) place, only clamped.
Vector2 ClampToBorder(Vector2 viewport, Vector2 screen_pixels, float padding_pixels);

// A viewport point (0..1 from the bottom-left) in interface units of a root of that virtual
// size, whose origin is the screen's centre.
Vector2 ViewportToInterface(Vector2 viewport, Vector2 virtual_size);

enum class MarkerHealthBand { kFull, kMedium, kLow };

// The health bar's value in 0..1; 0 when the initial health is not positive.
float MarkerHealth(float health, float init_health);
// 0.8 and above full, 0.4 and above medium, else low.
MarkerHealthBand MarkerBand(float ratio);

// Whole metres, truncated, followed by " m": 1234.9 shows "1234 m".
std::string DistanceText(float metres);

// The arrow's turn in degrees for a missile at `local` in the plane's own axes: a missile dead
// ahead points the arrow up (0), one on the right points it right (-90).
float ArrowAngle(Vector3 local);
// Opaque next to the plane, transparent from 1000 units away.
float ArrowAlpha(float distance);

// The unsigned angle in degrees between two directions (0 when either has no length), with the
// sign of the dot product of `axis` and their cross product (0 counts as positive).
float SignedAngleAbout(Vector3 from, Vector3 to, Vector3 axis);

// Moves `current` toward `target` (degrees) the shorter way round by the fraction
// clamp(factor, 0, 1) of the difference.
float FilterAngle(float current, float target, float factor);

// A world point on the minimap seen from a plane at `plane` heading `yaw` degrees (0 north, +z;
// 90 east, +x): x right and y up on the map, `units_per_metre` map units per metre.
Vector2 MinimapPoint(Vector3 plane, float yaw, Vector3 world, float units_per_metre);

}  // namespace kestrel::game
