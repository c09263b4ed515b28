/*
 * Builds a plane's meshes from a few proportions. Build clamps the public fields into a Shape,
 * whose landmarks place every part, and joins fuselage, wings, fins and engines into one body mesh
 * on the object itself. Moving parts, effects and bare mount points go to existing child objects
 * found by name; a missing child is skipped. Along the fuselage +z is the nose, +x the right wing
 * and +y up, with the origin half way between nose and tail. Mounts reads the same PartsOf list as
 * Build, so both give the same positions for the same fields.
 */
#include "aircraft/airframe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"

namespace kestrel::game {

namespace {

constexpr float kPi = 3.14159265f;

Color Shade(Color c, float factor) {
  return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
          std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// The part is scaled first, then turned, then moved, so position is given in the target mesh's
// space. A null part adds nothing.
void Add(Mesh& into, const std::shared_ptr<Mesh>& part, Vector3 position,
         const Quaternion& rotation = Quaternion::Identity(), Vector3 scale = Vector3::One()) {
  if (part) {
    MeshToolkit::Append(into, *part, Matrix4x4::TRS(position, rotation, scale));
  }
}

// Call it after the last part is appended, so that the bounds cover the whole mesh. The mesh must
// not be null.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, const char* name) {
  mesh->RecalculateBounds();
  mesh->name = name;
  return mesh;
}

// Mirrors an outline in x; the order is reversed so that it keeps its turning sense.
std::vector<Vector2> Mirrored(const std::vector<Vector2>& outline) {
  std::vector<Vector2> mirrored;
  // For example (1, 0), (3, 0), (3, -1) becomes (-3, -1), (-3, 0), (-1, 0). Negating x alone would
  // reverse the turning sense and with it the side the faces look to.
  for (auto it = outline.rbegin(); it != outline.rend(); ++it) {
    mirrored.push_back({-it->x, it->y});
  }
  return mirrored;
}

// A flat outline in (x, z) given thickness along y, then turned and moved.
void AddPlate(Mesh& into, const std::vector<Vector2>& outline, float thickness, Color color,
              Vector3 position, const Quaternion& rotation = Quaternion::Identity()) {
  Add(into, MeshToolkit::Extrude(outline, thickness, color), position, rotation);
}

}  // namespace

// The fields after clamping, and the landmarks every part is placed from.
struct Airframe::Shape {
  // Width, height and span are stored as halves, measured from the centre line, while length and
  // the chords are whole.
  float length, half_width, half_height, half_span, root_chord, tip_chord, sweep_degrees;
  // The middle of the root chord, not its leading edge.
  float wing_z;
  bool delta, canards;
  int tails, engines, intakes;
  Color body, accent, glass, metal;

  float Tail() const { return -0.5f * length; }
  float Nose() const { return 0.5f * length; }
  // Inside the fuselage's half width, so that the wing starts within the body and leaves no gap at
  // the joint.
  float RootX() const { return half_width * 0.85f; }
  float WingY() const { return -0.2f * half_height; }
  float RootLeading() const { return wing_z + 0.5f * root_chord; }
  float RootTrailing() const { return wing_z - 0.5f * root_chord; }
  float TipLeading() const {
    // The leading edge falls back by the tangent of the sweep for each metre of span. With the
    // root at x 1 and z 2, a half span of 5 and 45 degrees, the tip lies at 2 - 4 = -2.
    const float swept =
        RootLeading() - (half_span - RootX()) * std::tan(sweep_degrees * kPi / 180.0f);
    // A delta's tip keeps a sliver of chord; a swept tip never runs behind the tail.
    return delta ? std::max(swept, RootTrailing() + 0.3f)
                 : std::max(swept, Tail() + tip_chord + 0.2f);
  }
  float TipTrailing() const { return delta ? RootTrailing() : TipLeading() - tip_chord; }
  // Spanwise fraction 0 (root) to 1 (tip) of a point on the right wing.
  float SpanX(float fraction) const { return RootX() + fraction * (half_span - RootX()); }
  // Straight line between root and tip, as in SpanX and TrailingAt, so the three together give a
  // point on the wing's edge. With the root at x 1 and the tip at x 5, fraction 0.55 is x 3.2.
  float LeadingAt(float fraction) const {
    return RootLeading() + fraction * (TipLeading() - RootLeading());
  }
  float TrailingAt(float fraction) const {
    return RootTrailing() + fraction * (TipTrailing() - RootTrailing());
  }
  float CockpitZ() const { return Tail() + 0.8f * length; }
  // 18 percent of the full span plus 35 percent of the full height. A span of 10 and a height of
  // 1.6 give 1.8 + 0.56 = 2.36.
  float FinHeight() const { return 0.18f * half_span * 2.0f + 0.35f * half_height * 2.0f; }
  float FinChord() const { return 0.2f * length; }
  // Puts the trailing edge of the fin's root 5 percent of the length ahead of the tail.
  float FinLeading() const { return Tail() + 0.05f * length + FinChord(); }
  float FinSweepRun() const { return FinHeight() * 0.9f; }
  // Twin nozzles must fit side by side. At half width 1 the right one is centred at 0.48 with
  // radius 0.42, so it spans 0.06 to 0.90 and stays clear of the left one.
  float NozzleRadius() const { return half_width * (engines == 2 ? 0.42f : 0.5f); }
  float NozzleLength() const { return 0.07f * length; }
  float NozzleX(int engine) const {
    return engines == 2 ? (engine == 0 ? -0.48f : 0.48f) * half_width : 0.0f;
  }
  // Where a fin's root sits and which way it stands.
  Vector3 FinRoot(int fin) const {
    // Fin 0 is the left one of a pair. The root's z stays 0 because the fin outline already
    // carries its place along the fuselage.
    if (tails == 2) {
      return {(fin == 0 ? -0.55f : 0.55f) * half_width, 0.55f * half_height, 0.0f};
    }
    return {0.0f, 0.7f * half_height, 0.0f};
  }
  Quaternion FinTilt(int fin) const {
    // In radians, about 19.5 degrees; twin fins lean outwards by this much.
    constexpr float kCant = 0.34f;
    const Vector3 up =
        tails == 2 ? Vector3((fin == 0 ? -1.0f : 1.0f) * std::sin(kCant), std::cos(kCant), 0.0f)
                   : Vector3::Up();
    // Fin outlines are drawn with their height along x, and this turns x to the fin's upward
    // direction. Both directions lie in the xy plane, so the turn is about z and leaves positions
    // along the fuselage alone.
    return Quaternion::FromToRotation(Vector3::Right(), up);
  }
};

namespace {

// Selects the material in Build. Glow gets a new material per nozzle; the other kinds share one
// each.
enum class Paint { kBody, kGlass, kRain, kGlow, kFlame };

// One child object's contents. The name may be a path such as "Cockpit/Pilot", and the position is
// then relative to that parent. A null mesh marks a bare mount point. The name is a view, so it
// must refer to text that outlives the list, as the literals in PartsOf do.
struct PartSpec {
  std::string_view name;
  Vector3 position;
  std::shared_ptr<Mesh> mesh;
  Paint paint = Paint::kBody;
  // Exhausts face backwards, so that their effects stream out behind the plane.
  bool backward = false;
};

// A strip hanging behind the wing's trailing edge between two spanwise fractions, hinged along
// that edge at its middle. `left` builds the mirror image for the left wing.
PartSpec TrailingSurface(const Airframe::Shape& s, std::string_view name, float from, float to,
                         bool left, Color color) {
  const float mid = 0.5f * (from + to);
  const Vector3 hinge{s.SpanX(mid), s.WingY(), s.TrailingAt(mid)};
  // The strip takes 24 percent of the wing's chord at its middle.
  const float depth = 0.24f * (s.LeadingAt(mid) - s.TrailingAt(mid));
  // Points are relative to the hinge, so that turning the child object swings the surface about
  // it. The extra 0.02 in front overlaps the wing and hides the seam.
  std::vector<Vector2> outline = {{s.SpanX(from) - hinge.x, s.TrailingAt(from) - hinge.z + 0.02f},
                                  {s.SpanX(to) - hinge.x, s.TrailingAt(to) - hinge.z + 0.02f},
                                  {s.SpanX(to) - hinge.x, s.TrailingAt(to) - hinge.z - depth},
                                  {s.SpanX(from) - hinge.x, s.TrailingAt(from) - hinge.z - depth}};
  Vector3 position = hinge;
  // The right surface is computed first; the outline and the hinge then both have to be mirrored,
  // or the strip would sit on the wrong side of its own hinge.
  if (left) {
    outline = Mirrored(outline);
    position.x = -position.x;
  }
  return {name, position, Finish(MeshToolkit::Extrude(outline, 0.07f, color), "Surface")};
}

// An all-moving tailplane half, hinged at its root a little behind its leading edge.
PartSpec Tailplane(const Airframe::Shape& s, std::string_view name, bool left, Color color) {
  const float semi = std::max(0.9f, 0.38f * s.half_span);
  const float root = 0.15f * s.length;
  const float tip = 0.45f * root;
  // How far the tip lies behind the root. The tailplane is swept 5 degrees more than the wing, up
  // to 60: a wing at 40 gives 45, so the run equals the half's span.
  const float run = semi * std::tan(std::min(s.sweep_degrees + 5.0f, 60.0f) * kPi / 180.0f);
  // The outline reaches 0.6 of the root chord behind the hinge, so its inner rear corner ends 4
  // percent of the length ahead of the tail.
  const Vector3 hinge{0.5f * s.half_width, 0.05f * s.half_height,
                      s.Tail() + 0.04f * s.length + 0.6f * root};
  std::vector<Vector2> outline = {{0.0f, 0.4f * root},
                                  {semi, 0.4f * root - run},
                                  {semi, 0.4f * root - run - tip},
                                  {0.0f, -0.6f * root}};
  Vector3 position = hinge;
  if (left) {
    outline = Mirrored(outline);
    position.x = -position.x;
  }
  return {name, position, Finish(MeshToolkit::Extrude(outline, 0.08f, color), "Surface")};
}

// The rear of a fin, hinged upright at the fin's trailing edge half way up.
PartSpec Rudder(const Airframe::Shape& s, std::string_view name, int fin, Color color) {
  const float height = s.FinHeight();
  const float root_te = s.FinLeading() - s.FinChord();
  // The 0.45 tip chord and the sweep run must match the fin outline in AddTails, or the rudder
  // would leave the fin's edge.
  const float tip_te = s.FinLeading() - s.FinSweepRun() - 0.45f * s.FinChord();
  // Gives the z of the fin's trailing edge at height u. The rudder follows it from 15 to 85
  // percent of the height.
  auto trailing = [&](float u) { return root_te + (tip_te - root_te) * u / height; };
  const float hinge_u = 0.5f * height;
  const float hinge_z = trailing(hinge_u);
  const float depth = 0.28f * s.FinChord();
  const std::vector<Vector2> outline = {
      {0.15f * height - hinge_u, trailing(0.15f * height) - hinge_z + 0.02f},
      {0.85f * height - hinge_u, trailing(0.85f * height) - hinge_z + 0.02f},
      {0.85f * height - hinge_u, trailing(0.85f * height) - hinge_z - depth},
      {0.15f * height - hinge_u, trailing(0.15f * height) - hinge_z - depth}};
  const Quaternion tilt = s.FinTilt(fin);
  auto mesh = std::make_shared<Mesh>();
  // The tilt goes into the vertices because PartSpec carries no rotation for it. The child object
  // itself is not turned.
  AddPlate(*mesh, outline, 0.08f, color, Vector3::Zero(), tilt);
  // The hinge height is measured along the tilted fin, so it is turned before it is added. The
  // tilt does not affect z, so hinge_z is added unturned.
  const Vector3 position =
      s.FinRoot(fin) + tilt * Vector3(hinge_u, 0.0f, 0.0f) + Vector3(0.0f, 0.0f, hinge_z);
  return {name, position, Finish(mesh, "Surface")};
}

// Air brakes on the rear fuselage, hinged at their front edge.
PartSpec BrakeFlap(const Airframe::Shape& s, std::string_view name, float side, float up,
                   Color color) {
  const float half = 0.18f * s.half_width;
  const float depth = 0.09f * s.length;
  const std::vector<Vector2> outline = {
      {-half, 0.0f}, {half, 0.0f}, {half, -depth}, {-half, -depth}};
  // Side is -1 for left and up is -1 for the underside. The outline runs back from its origin, so
  // turning the child opens the flap about its front edge.
  const Vector3 position{side * 0.62f * s.half_width, up * 0.78f * s.half_height,
                         s.Tail() + 0.32f * s.length};
  return {name, position, Finish(MeshToolkit::Extrude(outline, 0.05f, color), "Surface")};
}

std::shared_ptr<Mesh> GearDown(const Airframe::Shape& s) {
  auto mesh = std::make_shared<Mesh>();
  const float leg = 0.9f * s.half_height * 2.0f;
  const float wheel = 0.16f + 0.12f * s.half_height;
  const Color tyre{0.12f, 0.12f, 0.13f, 1.0f};
  // At least half a metre outside the wing root, or just past the fuselage side if that is
  // farther. GearUp repeats this expression so that its doors cover the same spots.
  const float main_x = std::max(s.RootX() + 0.5f, 1.1f * s.half_width);
  const std::array<Vector3, 3> feet = {Vector3{0.0f, -s.half_height, s.Tail() + 0.76f * s.length},
                                       Vector3{-main_x, s.WingY(), s.wing_z - 0.1f * s.root_chord},
                                       Vector3{main_x, s.WingY(), s.wing_z - 0.1f * s.root_chord}};
  const Quaternion axle = Quaternion::FromToRotation(Vector3::Up(), Vector3::Right());
  for (const Vector3& top : feet) {
    // The struts start at different heights but end level. At half height 0.8 the leg is 1.44: the
    // nose strut runs 1.44 down from -0.8 and the main struts 2.08 down from -0.16, and both reach
    // -2.24.
    const float length = top.y + s.half_height + leg;
    Add(*mesh, MeshToolkit::Cube({0.12f, length, 0.12f}, s.metal),
        top - Vector3(0.0f, 0.5f * length, 0.0f));
    // The turn lays the cylinder's axis across the plane, so that the wheel faces forwards.
    Add(*mesh, MeshToolkit::Cylinder(wheel, 0.18f, 10, tyre), top - Vector3(0.0f, length, 0.0f),
        axle);
  }
  return Finish(mesh, "Gear");
}

std::shared_ptr<Mesh> GearUp(const Airframe::Shape& s) {
  auto mesh = std::make_shared<Mesh>();
  const Color door = Shade(s.body, 0.85f);
  const float main_x = std::max(s.RootX() + 0.5f, 1.1f * s.half_width);
  // Closed doors stand where the nose strut of GearDown comes out, at the same 76 percent of the
  // length.
  Add(*mesh, MeshToolkit::Cube({0.3f * s.half_width, 0.04f, 0.1f * s.length}, door),
      {0.0f, -0.95f * s.half_height, s.Tail() + 0.76f * s.length});
  for (const float side : {-1.0f, 1.0f}) {
    Add(*mesh, MeshToolkit::Cube({0.5f, 0.04f, 0.3f * s.root_chord}, door),
        {side * main_x, s.WingY() - 0.08f, s.wing_z - 0.1f * s.root_chord});
  }
  return Finish(mesh, "Gear");
}

// The canopy glass, placed from its rear hinge.
std::shared_ptr<Mesh> Canopy(const Airframe::Shape& s, float grow, Color color) {
  auto mesh = std::make_shared<Mesh>();
  const Vector3 size{0.48f * s.half_width * grow, 0.5f * s.half_height * grow,
                     0.13f * s.length * grow};
  // A unit sphere stretched into an ellipsoid. Its offset of 0.12 lengths undoes the one in
  // CockpitCapPosition, so the glass is centred on the cockpit while its origin stays at the rear
  // hinge.
  Add(*mesh, MeshToolkit::Sphere(1.0f, 14, 8, color), {0.0f, 0.0f, 0.12f * s.length},
      Quaternion::Identity(), size);
  return Finish(mesh, "Canopy");
}

Vector3 CockpitCapPosition(const Airframe::Shape& s) {
  return {0.0f, 0.68f * s.half_height, s.CockpitZ() - 0.12f * s.length};
}

// The names depend on the shape: rudder1 needs two fins and Exhaust1 two engines. Build and Mounts
// both rely on this list, so a part added here reaches both.
std::vector<PartSpec> PartsOf(const Airframe::Shape& s) {
  const Color surface = Shade(s.body, 0.88f);
  std::vector<PartSpec> parts;
  parts.push_back(TrailingSurface(s, "aileron_l", 0.55f, 0.92f, true, surface));
  parts.push_back(TrailingSurface(s, "aileron_r", 0.55f, 0.92f, false, surface));
  // A delta carries its elevators on the wing, inboard of the ailerons: they stop at 0.5 of the
  // span and the ailerons begin at 0.55. Other planes get a separate tailplane under the same two
  // names.
  if (s.delta) {
    parts.push_back(TrailingSurface(s, "elevator_l", 0.08f, 0.5f, true, surface));
    parts.push_back(TrailingSurface(s, "elevator_r", 0.08f, 0.5f, false, surface));
  } else {
    parts.push_back(Tailplane(s, "elevator_l", true, s.body));
    parts.push_back(Tailplane(s, "elevator_r", false, s.body));
  }
  parts.push_back(Rudder(s, "rudder0", 0, Shade(s.accent, 0.85f)));
  if (s.tails == 2) {
    parts.push_back(Rudder(s, "rudder1", 1, Shade(s.accent, 0.85f)));
  }
  // The number at the end tells the upper flap, 0, from the lower one, 1.
  parts.push_back(BrakeFlap(s, "brakeFlap_l0", -1.0f, 1.0f, surface));
  parts.push_back(BrakeFlap(s, "brakeFlap_l1", -1.0f, -1.0f, surface));
  parts.push_back(BrakeFlap(s, "brakeFlap_r0", 1.0f, 1.0f, surface));
  parts.push_back(BrakeFlap(s, "brakeFlap_r1", 1.0f, -1.0f, surface));
  // Both gear meshes are built in the plane's own space, hence the zero positions. Nothing here
  // decides which of them is shown.
  parts.push_back({"landing_gear_down", Vector3::Zero(), GearDown(s)});
  parts.push_back({"landing_gear_up", Vector3::Zero(), GearUp(s)});

  // The cap itself has no mesh and serves as the hinge; glass and rain are its children and turn
  // with it.
  parts.push_back({"CockpitCap", CockpitCapPosition(s), nullptr});
  parts.push_back(
      {"CockpitCap/Windshield", Vector3::Zero(), Canopy(s, 1.0f, s.glass), Paint::kGlass});
  // Four percent larger than the glass, so that the rain layer lies outside it and the two
  // surfaces do not coincide.
  parts.push_back({"CockpitCap/WindshieldRain", Vector3::Zero(), Canopy(s, 1.04f, Color::White()),
                   Paint::kRain});
  const Vector3 cockpit{0.0f, 0.5f * s.half_height, s.CockpitZ()};
  auto tub = std::make_shared<Mesh>();
  Add(*tub,
      MeshToolkit::Cube({0.55f * s.half_width, 0.25f * s.half_height, 0.16f * s.length},
                        {0.16f, 0.16f, 0.18f, 1.0f}),
      Vector3::Zero());
  parts.push_back({"Cockpit", cockpit, Finish(tub, "Cockpit")});
  auto pilot = std::make_shared<Mesh>();
  // The head grows with the fuselage until half height 0.8, where 0.16 + 0.06 reaches the cap of
  // 0.22.
  const float head = std::min(0.22f, 0.2f * s.half_height + 0.06f);
  Add(*pilot, MeshToolkit::Sphere(head, 10, 6, {0.92f, 0.92f, 0.9f, 1.0f}), Vector3::Zero());
  Add(*pilot, MeshToolkit::Cube({1.2f * head, 0.5f * head, 0.5f * head}, {0.1f, 0.1f, 0.1f, 1}),
      {0.0f, 0.05f * head, 0.75f * head});
  parts.push_back({"Cockpit/Pilot",
                   {0.0f, 0.3f * s.half_height + head, -0.02f * s.length},
                   Finish(pilot, "Pilot")});

  const Quaternion along = Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward());
  for (int engine = 0; engine < s.engines; ++engine) {
    // Exhaust space: +z points out of the nozzle, whose mouth is 0.1 m in front.
    auto glow = std::make_shared<Mesh>();
    // Build turns the exhaust half round, so -0.12 here is 0.12 towards the nose. The disc lands
    // 0.02 ahead of the nozzle length's end while the soot disc in AddEngines lies at 0.04, so the
    // glow covers the soot.
    Add(*glow, MeshToolkit::Cylinder(0.8f * s.NozzleRadius(), 0.02f, 12, {0.2f, 0.1f, 0.06f, 1}),
        {0.0f, 0.0f, -0.12f}, along);
    auto flame = std::make_shared<Mesh>();
    const float flame_length = 1.0f + 0.08f * s.length;
    // The ellipsoid starts 0.1 before the exhaust's origin. For a length of 15 it is 2.2 long and
    // reaches from -0.1 to 2.1.
    Add(*flame, MeshToolkit::Sphere(1.0f, 10, 6, Color::White()),
        {0.0f, 0.0f, 0.5f * flame_length - 0.1f}, Quaternion::Identity(),
        {0.7f * s.NozzleRadius(), 0.7f * s.NozzleRadius(), 0.5f * flame_length});
    const bool first = engine == 0;
    // Two names are enough because Clamped limits the engines to 2.
    parts.push_back({first ? "Exhaust0" : "Exhaust1",
                     {s.NozzleX(engine), 0.0f, s.Tail() - s.NozzleLength() - 0.1f},
                     Finish(glow, "Nozzle"),
                     Paint::kGlow,
                     true});
    // Not marked backward itself: as a child of the exhaust it already shares the half turn, and a
    // second one would point the flame into the plane.
    parts.push_back({first ? "Exhaust0/Flames" : "Exhaust1/Flames", Vector3::Zero(),
                     Finish(flame, "Flame"), Paint::kFlame});
  }
  const float tip_z = 0.5f * (s.TipLeading() + s.TipTrailing());
  parts.push_back({"WingVapor_l", {-s.half_span, s.WingY(), tip_z}, nullptr});
  parts.push_back({"WingVapor_r", {s.half_span, s.WingY(), tip_z}, nullptr});
  const Vector3 mid{s.SpanX(0.15f), s.WingY() + 0.1f, s.LeadingAt(0.15f) - 0.3f};
  parts.push_back({"MidVapor_l", {-mid.x, mid.y, mid.z}, nullptr});
  parts.push_back({"MidVapor_r", mid, nullptr});
  // The same fraction as the pylons in AddWings. The pylon box ends 0.37 below the wing's middle
  // plane and the missile starts at 0.45, just under it.
  const float pylon = 0.45f;
  const float pylon_z = 0.5f * (s.LeadingAt(pylon) + s.TrailingAt(pylon));
  parts.push_back({"missile_spawn_l", {-s.SpanX(pylon), s.WingY() - 0.45f, pylon_z}, nullptr});
  parts.push_back({"missile_spawn_r", {s.SpanX(pylon), s.WingY() - 0.45f, pylon_z}, nullptr});
  parts.push_back({"Muzzle",
                   {0.55f * s.half_width, 0.2f * s.half_height, s.Nose() - 0.28f * s.length},
                   nullptr});
  return parts;
}

void AddFuselage(Mesh& body, const Airframe::Shape& s) {
  // Cross-section in units of half width and half height, starting at the top and going round by
  // the right side. The underside is a little flatter than the top.
  static const std::array<Vector2, 8> kSection = {
      Vector2{0.0f, 1.0f},   Vector2{0.72f, 0.72f}, Vector2{1.0f, 0.0f},  Vector2{0.8f, -0.7f},
      Vector2{0.0f, -0.92f}, Vector2{-0.8f, -0.7f}, Vector2{-1.0f, 0.0f}, Vector2{-0.72f, 0.72f}};
  const float w = s.half_width;
  const float h = s.half_height;
  // Two nozzles reach out to 0.90 of the half width, so the rear stays wide for them; a single one
  // lets it narrow.
  const float rear = s.engines == 2 ? 1.05f : 0.62f;
  // A nose intake needs a blunt front to sit on. The ring before it uses the larger of 0.34 and
  // this value, so the nose does not flare outwards again.
  const float nose = s.intakes == Airframe::kIntakeNose ? 0.42f : 0.05f;
  // t runs from 0 at the tail to 1 at the nose. The other arguments are width, height and vertical
  // shift as fractions of the half sizes.
  auto ring = [&](float t, float sx, float sy, float dy) {
    return LoftRing{{0.0f, dy * h, s.Tail() + t * s.length}, sx * w, sy * h};
  };
  const std::array<LoftRing, 7> rings = {
      ring(0.0f, rear, 0.62f, 0.0f),   ring(0.1f, std::max(rear, 0.88f), 0.86f, 0.0f),
      ring(0.45f, 1.0f, 1.0f, 0.0f),   ring(0.65f, 0.92f, 0.96f, 0.0f),
      ring(0.8f, 0.66f, 0.76f, -0.1f), ring(0.92f, std::max(0.34f, nose), 0.4f, -0.15f),
      ring(1.0f, nose, nose, -0.18f)};
  Add(body, MeshToolkit::Loft(kSection, rings, true, s.body), Vector3::Zero());
}

void AddWings(Mesh& body, const Airframe::Shape& s) {
  // Starts 0.1 further in than RootX, which buries the root edge in the fuselage.
  const std::vector<Vector2> right = {{s.RootX() - 0.1f, s.RootLeading()},
                                      {s.half_span, s.TipLeading()},
                                      {s.half_span, s.TipTrailing()},
                                      {s.RootX() - 0.1f, s.RootTrailing()}};
  const float thickness = 0.1f + 0.04f * s.root_chord;
  for (const auto& outline : {right, Mirrored(right)}) {
    AddPlate(body, outline, thickness, s.body, {0.0f, s.WingY(), 0.0f});
  }
  // Wingtip stripes in the accent colour.
  const float tip_depth = s.TipLeading() - s.TipTrailing();
  for (const float side : {-1.0f, 1.0f}) {
    // The box is 0.02 thicker than the wing, so its faces stand 0.01 clear above and below and do
    // not coincide with the wing's surface.
    Add(body, MeshToolkit::Cube({0.25f, thickness + 0.02f, tip_depth}, s.accent),
        {side * (s.half_span - 0.12f), s.WingY(), 0.5f * (s.TipLeading() + s.TipTrailing())});
  }
  if (s.canards) {
    const float semi = 0.26f * s.half_span;
    const float root = 0.11f * s.length;
    const float z = s.Tail() + 0.74f * s.length;
    // These points already hold their places along x and z, so the plate is moved in y alone.
    const std::vector<Vector2> canard = {{0.7f * s.half_width, z + 0.5f * root},
                                         {0.7f * s.half_width + semi, z - 0.3f * root},
                                         {0.7f * s.half_width + semi, z - 0.55f * root},
                                         {0.7f * s.half_width, z - 0.5f * root}};
    for (const auto& outline : {canard, Mirrored(canard)}) {
      AddPlate(body, outline, 0.08f, s.accent, {0.0f, 0.1f * s.half_height, 0.0f});
    }
  }
  // Missile pylons.
  const float pylon = 0.45f;
  const float z = 0.5f * (s.LeadingAt(pylon) + s.TrailingAt(pylon));
  for (const float side : {-1.0f, 1.0f}) {
    Add(body, MeshToolkit::Cube({0.12f, 0.3f, 0.4f * s.root_chord}, s.metal),
        {side * s.SpanX(pylon), s.WingY() - 0.22f, z});
  }
}

void AddTails(Mesh& body, const Airframe::Shape& s) {
  const float height = s.FinHeight();
  const float lead = s.FinLeading();
  // The first coordinate is the height up the fin and the second its z. FinTilt stands the plate
  // up; Rudder depends on the same corner points.
  const std::vector<Vector2> fin = {{0.0f, lead},
                                    {height, lead - s.FinSweepRun()},
                                    {height, lead - s.FinSweepRun() - 0.45f * s.FinChord()},
                                    {0.0f, lead - s.FinChord()}};
  for (int i = 0; i < s.tails; ++i) {
    AddPlate(body, fin, 0.12f, s.accent, s.FinRoot(i), s.FinTilt(i));
  }
}

void AddEngines(Mesh& body, const Airframe::Shape& s) {
  const Quaternion along = Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward());
  const Color soot{0.08f, 0.07f, 0.07f, 1.0f};
  for (int engine = 0; engine < s.engines; ++engine) {
    const float x = s.NozzleX(engine);
    // Shifted 0.05 forwards so that the nozzle's front end sits inside the fuselage.
    const float z = s.Tail() - 0.5f * s.NozzleLength() + 0.05f;
    Add(body, MeshToolkit::Cylinder(s.NozzleRadius(), s.NozzleLength(), 12, s.metal), {x, 0, z},
        along);
    Add(body, MeshToolkit::Cylinder(0.8f * s.NozzleRadius(), 0.02f, 12, soot),
        {x, 0.0f, z - 0.5f * s.NozzleLength() - 0.01f}, along);
  }
  const Color dark{0.06f, 0.06f, 0.07f, 1.0f};
  const Color duct = Shade(s.body, 0.9f);
  const float w = s.half_width;
  const float h = s.half_height;
  // Ducts are body-coloured boxes with a dark plate as the opening. The plate is 0.02 thick and
  // centred 0.01 ahead of the duct, so its back just touches the duct's front.
  switch (s.intakes) {
    case Airframe::kIntakeSides: {
      const float depth = 0.3f * s.length;
      const float z = s.Tail() + 0.6f * s.length;
      for (const float side : {-1.0f, 1.0f}) {
        Add(body, MeshToolkit::Cube({0.45f * w, 0.95f * h, depth}, duct),
            {side * 0.98f * w, -0.1f * h, z});
        Add(body, MeshToolkit::Cube({0.35f * w, 0.75f * h, 0.02f}, dark),
            {side * 0.98f * w, -0.1f * h, z + 0.5f * depth + 0.01f});
      }
      break;
    }
    case Airframe::kIntakeChin: {
      const float depth = 0.32f * s.length;
      const float z = s.Tail() + 0.56f * s.length;
      Add(body, MeshToolkit::Cube({1.0f * w, 0.6f * h, depth}, duct), {0.0f, -0.9f * h, z});
      Add(body, MeshToolkit::Cube({0.8f * w, 0.45f * h, 0.02f}, dark),
          {0.0f, -0.9f * h, z + 0.5f * depth + 0.01f});
      break;
    }
    // Clamped keeps intakes in range, so this is the nose intake. Its disc, 0.32 of the half
    // width, fits within the 0.42 nose ring and shares that ring's downward shift of 0.18.
    default:
      Add(body, MeshToolkit::Cylinder(0.32f * w, 0.03f, 12, dark),
          {0.0f, -0.18f * h, s.Nose() + 0.01f}, along);
      break;
  }
}

void Show(Object& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  // An existing renderer is reused, so that running Build again replaces the mesh instead of
  // adding a second renderer.
  MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
  if (!renderer) {
    renderer = object.AddComponent<MeshRenderer>();
  }
  if (renderer) {
    renderer->mesh = std::move(mesh);
    renderer->SetMaterial(std::move(material));
  }
}

}  // namespace

// Fits the fields in order, because later limits use values already fitted: the span needs the
// fuselage width, and the chords need the length. The fields themselves stay as they were. The
// warned flag is written when logging is on, so it may be null otherwise.
Airframe::Shape Airframe::Clamped(bool log, bool* warned) const {
  auto fit = [&](const char* field, float value, float low, float high) {
    // NaN would pass through a clamp unchanged, so non-finite values take the low limit, positive
    // infinity included. NaN also differs from any fitted value and is therefore logged.
    const float fitted = std::isfinite(value) ? std::clamp(value, low, high) : low;
    if (log && fitted != value) {
      Log::Warning("[Airframe] {0}: {1} {2} is outside {3} to {4}; using {5}", GetObject().Name(),
                   field, value, low, high, fitted);
      *warned = true;
    }
    return fitted;
  };
  auto fit_int = [&](const char* field, int value, int low, int high) {
    const int fitted = std::clamp(value, low, high);
    if (log && fitted != value) {
      Log::Warning("[Airframe] {0}: {1} {2} is outside {3} to {4}; using {5}", GetObject().Name(),
                   field, value, low, high, fitted);
      *warned = true;
    }
    return fitted;
  };
  Shape s{};
  s.length = fit("fuselage_length", fuselage_length, 4.0f, 40.0f);
  s.half_width = 0.5f * fit("fuselage_width", fuselage_width, 0.4f, 6.0f);
  s.half_height = 0.5f * fit("fuselage_height", fuselage_height, 0.4f, 6.0f);
  // The wing must reach at least half a metre past the fuselage on either side: a width of 2 gives
  // a minimum span of 3.
  s.half_span = 0.5f * fit("wing_span", wing_span, 2.0f * s.half_width + 1.0f, 40.0f);
  s.root_chord = fit("wing_root_chord", wing_root_chord, 0.5f, 0.8f * s.length);
  s.tip_chord = fit("wing_tip_chord", wing_tip_chord, 0.1f, s.root_chord);
  s.sweep_degrees = fit("wing_sweep", wing_sweep, 0.0f, 75.0f);
  // Keeps the root chord 5 percent of the length away from nose and tail. For a length of 15 and a
  // chord of 6 the position may go 0.5 - 0.2 - 0.05 = 0.25 of the length either way.
  const float wing_room = std::max(0.0f, 0.5f - 0.5f * s.root_chord / s.length - 0.05f);
  s.wing_z = s.length * fit("wing_position", wing_position, -wing_room, wing_room);
  s.delta = delta;
  s.canards = canards;
  s.tails = fit_int("tails", tails, 1, 2);
  s.engines = fit_int("engines", engines, 1, 2);
  // The limits are the first and last intake constants, so a new kind has to lie between them or
  // the range must be widened.
  s.intakes = fit_int("intakes", intakes, kIntakeNose, kIntakeChin);
  s.body = body_color;
  s.accent = accent_color;
  s.glass = glass_color;
  s.metal = metal_color;
  return s;
}

void Airframe::OnCreate() {
  Build();
}

void Airframe::Build() {
  bool warned = false;
  // Warnings are logged until one build has reported something; later builds of this airframe then
  // stay quiet. A build without warnings leaves logging on.
  const Shape s = Clamped(!logged_, &warned);
  logged_ = logged_ || warned;

  paint_ = Material::Create("Kestrel/Lit");
  paint_->name = "Body";
  glass_ = Material::Create("Kestrel/Lit");
  glass_->name = "Glass";
  rain_ = Material::Create("Unlit/Transparent");
  rain_->name = "WindshieldRain";
  rain_->SetMainColor({0.75f, 0.85f, 0.95f, 0.35f});
  flame_ = Material::Create("Unlit/Transparent");
  flame_->name = "Flame";
  flame_->SetMainColor({1.0f, 0.62f, 0.25f, 0.55f});

  auto body = std::make_shared<Mesh>();
  AddFuselage(*body, s);
  AddWings(*body, s);
  AddTails(*body, s);
  AddEngines(*body, s);
  // Finished before the wreck is made below, which copies this mesh.
  body_mesh_ = Finish(body, "Airframe");
  Show(GetObject(), body_mesh_, paint_);

  for (PartSpec& part : PartsOf(s)) {
    Object* child = GetObject().FindChild(part.name);
    if (!child) {
      continue;
    }
    child->GetTransform().SetLocalPosition(part.position);
    // For the other children the rotation is left as it was found.
    if (part.backward) {
      child->GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    }
    // A mount point is done once it is placed; giving it a renderer would serve nothing.
    if (!part.mesh) {
      continue;
    }
    std::shared_ptr<Material> material;
    switch (part.paint) {
      case Paint::kGlass:
        material = glass_;
        break;
      case Paint::kRain:
        material = rain_;
        break;
      case Paint::kFlame:
        material = flame_;
        break;
      case Paint::kGlow:
        // Each nozzle glows on its own, with the throttle of its engine.
        material = Material::Create("Kestrel/Lit");
        // A material shared with the other nozzle would make both change together.
        material->name = "Nozzle";
        break;
      case Paint::kBody:
        material = paint_;
        break;
    }
    Show(*child, std::move(part.mesh), std::move(material));
  }

  // The wreck is the same body, burnt.
  if (Object* wreck = GetObject().FindChild("Crashed")) {
    // A copy, because recolouring the shared mesh would blacken the intact plane as well.
    auto burnt = std::make_shared<Mesh>(*body_mesh_);
    // Mesh colours go one to a vertex, so the list is sized from the copy. The burnt look comes
    // from these colours, which is why the ordinary body paint still serves.
    burnt->SetColors(std::vector<Color>(burnt->Vertices().size(), {0.13f, 0.12f, 0.11f, 1.0f}));
    burnt->name = "Wreck";
    Show(*wreck, std::move(burnt), paint_);
  }
}

std::vector<Airframe::Mount> Airframe::Mounts() const {
  std::vector<Mount> mounts;
  // Logging is off, so asking for the mounts neither repeats warnings nor uses up the one report
  // Build may make. PartsOf makes the meshes here too, and they are released with the list.
  for (const PartSpec& part : PartsOf(Clamped(false, nullptr))) {
    mounts.push_back({part.name, part.position});
  }
  return mounts;
}

}  // namespace kestrel::game
