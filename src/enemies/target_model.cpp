/*
 * Builds target shapes from boxes, cylinders, a sphere and extruded outlines, with dimensions
 * written as fractions of the requested size, so a shape stretches with its target. Build checks
 * the content values, MakeMesh picks a shape function, and that function adds parts to a Builder,
 * which merges them into one mesh. MakeWreck derives the burnt version from the finished mesh, so
 * it has to run after MakeMesh. In the shape functions s.x is width, s.y height and s.z length.
 * Colours travel in the meshes, which lets body and wreck share one material.
 */
#include "enemies/target_model.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"

namespace kestrel::game {

namespace {

constexpr float kPi = 3.14159265f;
const Color kDark{0.12f, 0.12f, 0.11f, 1.0f};
const Color kBurnt{0.13f, 0.12f, 0.11f, 1.0f};
// A wreck keeps this fraction of its height.
constexpr float kSlump = 0.45f;

// A factor above 1 lightens and one below 1 darkens: red 0.42 at 1.25 becomes 0.525. The clamp
// keeps bright colours from passing 1, and alpha is left as it was.
Color Shade(Color c, float factor) {
  return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
          std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Builds one shape in metres: x across, y up from the ground or waterline, z forward.
class Builder {
 public:
  Builder() : mesh_(std::make_shared<Mesh>()) {}

  // A box by its centre.
  void Box(Vector3 centre, Vector3 size, Color color,
           const Quaternion& rotation = Quaternion::Identity()) {
    Add(MeshToolkit::Cube(size, color), centre, rotation);
  }
  // A box standing on `bottom`.
  void Block(float x, float bottom, float z, Vector3 size, Color color) {
    // Box places by the centre, so half the height is added: a block 2 m tall standing on 1 m is
    // centred at 2 m.
    Box({x, bottom + 0.5f * size.y, z}, size, color);
  }
  // An upright cylinder standing on `bottom`.
  void Drum(float x, float bottom, float z, float radius, float tall, int segments, Color color) {
    Add(MeshToolkit::Cylinder(radius, tall, segments, color), {x, bottom + 0.5f * tall, z});
  }
  // A cylinder from its centre, laid along the rotated y axis.
  void Rod(Vector3 centre, float radius, float length, int segments, Color color,
           const Quaternion& rotation) {
    Add(MeshToolkit::Cylinder(radius, length, segments, color), centre, rotation);
  }
  // An outline across the target (x, up), swept `length` along z about `z`.
  void Prism(const std::vector<Vector2>& across, float length, float z, Color color) {
    // Extrude works in (x, z) with thickness along y; turning it a quarter about x lays that
    // thickness along z and its z along -y, so the outline goes in upside down.
    std::vector<Vector2> flipped;
    // Negating y mirrors the outline and so reverses its winding; walking it backwards restores
    // the winding, which keeps the faces pointing outwards. A roof point at height 3 goes in as -3
    // and the quarter turn brings it back to +3.
    for (auto it = across.rbegin(); it != across.rend(); ++it) {
      flipped.push_back({it->x, -it->y});
    }
    Add(MeshToolkit::Extrude(flipped, length, color), {0.0f, 0.0f, z},
        Quaternion::Euler(90.0f, 0.0f, 0.0f));
  }
  // A flat outline seen from above (x, z), `thick` deep about `y`.
  void Plate(const std::vector<Vector2>& outline, float thick, float y, Color color) {
    Add(MeshToolkit::Extrude(outline, thick, color), {0.0f, y, 0.0f});
  }
  void Add(const std::shared_ptr<Mesh>& part, Vector3 position,
           const Quaternion& rotation = Quaternion::Identity(), Vector3 scale = Vector3::One()) {
    MeshToolkit::Append(*mesh_, *part, Matrix4x4::TRS(position, rotation, scale));
  }

  // Bounds are computed here, after the last part, so that they cover the whole shape. The result
  // shares the builder's own mesh, so a part added later would change the mesh already handed out.
  std::shared_ptr<Mesh> Finish() {
    mesh_->RecalculateBounds();
    mesh_->name = "Target";
    return mesh_;
  }

 private:
  std::shared_ptr<Mesh> mesh_;
};

// Cylinders are made upright; these quarter turns lay them along the target's length or across its
// width.
const Quaternion kAlongZ = Quaternion::Euler(90.0f, 0.0f, 0.0f);
const Quaternion kAlongX = Quaternion::Euler(0.0f, 0.0f, 90.0f);

// A barrel of `length` from `breech`, raised `elevation` degrees above the nose direction.
void Barrel(Builder& b, Vector3 breech, float radius, float length, float elevation, Color color) {
  // A positive turn about x tips the nose down, hence the minus sign for a raised barrel.
  const Quaternion aim = Quaternion::Euler(-elevation, 0.0f, 0.0f);
  // Rod wants a centre, so the barrel starts at the breech and is shifted half its length along
  // the aim. In the product the right-hand turn acts first: the cylinder is laid along z, then
  // raised.
  b.Rod(breech + aim * Vector3(0.0f, 0.0f, 0.5f * length), radius, length, 6, color, aim * kAlongZ);
}

void AaGun(Builder& b, Vector3 s, Color body, Color accent) {
  // The parts stack by height fractions: base from 0 to 0.3, pedestal from there to 0.55, then the
  // gun housing. Changing one height means moving what stands on it.
  b.Drum(0, 0, 0, 0.5f * s.x, 0.3f * s.y, 12, Shade(body, 0.8f));
  b.Drum(0, 0.3f * s.y, 0, 0.2f * s.x, 0.25f * s.y, 8, body);
  b.Block(0, 0.55f * s.y, -0.05f * s.z, {0.3f * s.x, 0.2f * s.y, 0.25f * s.z}, accent);
  for (float side : {-1.0f, 1.0f}) {
    Barrel(b, {side * 0.07f * s.x, 0.55f * s.y, 0.0f}, 0.025f * s.x, 0.3f * s.z, 35.0f, kDark);
  }
}

void Bunker(Builder& b, Vector3 s, Color body, Color) {
  // Prism outlines run from the left foot over the top to the right foot. Keep that direction in
  // new shapes, since it decides which way the faces point.
  b.Prism({{-0.5f * s.x, 0.0f}, {-0.32f * s.x, s.y}, {0.32f * s.x, s.y}, {0.5f * s.x, 0.0f}}, s.z,
          0.0f, body);
  // The gun slit, facing forward.
  b.Box({0.0f, 0.62f * s.y, 0.47f * s.z}, {0.5f * s.x, 0.12f * s.y, 0.08f * s.z}, kDark);
  b.Block(0, 0.85f * s.y, -0.2f * s.z, {0.12f * s.x, 0.15f * s.y, 0.12f * s.z}, Shade(body, 0.7f));
}

void FuelTank(Builder& b, Vector3 s, Color body, Color accent) {
  // The narrower side sets the radius, so the round tank fits its footprint. At 6 by 10 m, r is
  // 2.7 and the wider base is about 2.92, still inside the 3 m half width.
  const float r = 0.45f * std::min(s.x, s.z);
  b.Drum(0, 0, 0, r * 1.08f, 0.04f * s.y, 12, Shade(body, 0.6f));
  b.Drum(0, 0.04f * s.y, 0, r, 0.8f * s.y, 16, body);
  // The band is 1% wider than the wall, so it shows instead of lying in the same surface.
  b.Drum(0, 0.5f * s.y, 0, r * 1.01f, 0.08f * s.y, 16, accent);
  // The sphere is flattened so that its top lands on the full height: its centre is at 0.84 and
  // its scaled radius is 0.16 of the height. The division needs r above zero, which holds for
  // sizes of at least kMinSize.
  b.Add(MeshToolkit::Sphere(r, 12, 6, body), {0.0f, 0.84f * s.y, 0.0f}, Quaternion::Identity(),
        {1.0f, 0.16f * s.y / r * 1.0f, 1.0f});
  b.Block(r, 0.04f * s.y, 0, {0.06f * s.x, 0.8f * s.y, 0.05f * s.z}, kDark);
}

void Hangar(Builder& b, Vector3 s, Color body, Color accent) {
  std::vector<Vector2> arch;
  constexpr int kSteps = 8;
  // Counts down so that the half ellipse runs from left to right: i = 8 gives the left foot, i = 4
  // the crown at full height and i = 0 the right foot.
  for (int i = kSteps; i >= 0; --i) {
    const float a = kPi * static_cast<float>(i) / kSteps;
    arch.push_back({0.5f * s.x * std::cos(a), s.y * std::sin(a)});
  }
  b.Prism(arch, s.z, 0.0f, body);
  // Centred on the front wall, so half the door's thickness stands out and stays visible.
  b.Block(0, 0, 0.5f * s.z, {0.62f * s.x, 0.62f * s.y, 0.03f * s.z}, kDark);
  b.Block(0, 0.62f * s.y, 0.5f * s.z, {0.62f * s.x, 0.06f * s.y, 0.04f * s.z}, accent);
}

void Radar(Builder& b, Vector3 s, Color body, Color accent) {
  b.Block(0, 0, 0, {0.6f * s.x, 0.3f * s.y, 0.6f * s.z}, body);
  b.Drum(0, 0.3f * s.y, 0, 0.05f * s.x, 0.42f * s.y, 6, kDark);
  // The dish, leaning back to sweep the sky.
  b.Rod({0.0f, 0.82f * s.y, 0.0f}, 0.48f * std::min(s.x, s.z), 0.04f * s.z, 12, accent,
        Quaternion::Euler(30.0f, 0.0f, 0.0f));
  b.Block(0, 0.72f * s.y, 0, {0.12f * s.x, 0.06f * s.y, 0.12f * s.z}, Shade(body, 0.7f));
}

void SamSite(Builder& b, Vector3 s, Color body, Color accent) {
  b.Block(0, 0, 0, {s.x, 0.08f * s.y, s.z}, Shade(body, 0.7f));
  b.Block(0, 0.08f * s.y, 0, {0.5f * s.x, 0.25f * s.y, 0.5f * s.z}, body);
  b.Block(0, 0.08f * s.y, -0.38f * s.z, {0.3f * s.x, 0.35f * s.y, 0.18f * s.z}, accent);
  // Four tubes on a rack raised 25 degrees towards the nose.
  const Quaternion raise = Quaternion::Euler(-25.0f, 0.0f, 0.0f);
  const Vector3 pivot{0.0f, 0.3f * s.y, 0.0f};
  for (int i = 0; i < 4; ++i) {
    // The remainder picks the column and the quotient the row: tube 3 sits at +0.1 of the width
    // and 0.14 of the height. The offset is turned together with the tube, so the rack tilts as
    // one piece about the pivot.
    const float x = (static_cast<float>(i % 2) - 0.5f) * 0.2f * s.x;
    const float y = static_cast<float>(i / 2) * 0.14f * s.y;
    b.Rod(pivot + raise * Vector3(x, y, 0.1f * s.z), 0.06f * s.x, 0.45f * s.z, 6, body,
          raise * kAlongZ);
  }
}

void Tank(Builder& b, Vector3 s, Color body, Color accent) {
  for (float side : {-1.0f, 1.0f}) {
    // Centred at 0.38 and 0.24 wide, the tracks end exactly at half the width.
    b.Block(side * 0.38f * s.x, 0, 0, {0.24f * s.x, 0.35f * s.y, s.z}, kDark);
  }
  b.Prism({{-0.4f * s.x, 0.2f * s.y},
           {-0.32f * s.x, 0.55f * s.y},
           {0.32f * s.x, 0.55f * s.y},
           {0.4f * s.x, 0.2f * s.y}},
          0.92f * s.z, 0.0f, body);
  b.Drum(0, 0.55f * s.y, -0.08f * s.z, 0.27f * s.x, 0.28f * s.y, 8, Shade(body, 0.9f));
  b.Drum(0.1f * s.x, 0.83f * s.y, -0.14f * s.z, 0.07f * s.x, 0.08f * s.y, 6, accent);
  // Starting at 0.12 and 0.42 long, the gun reaches about 0.54 of the length, a little past the
  // nose at 0.5.
  Barrel(b, {0.0f, 0.68f * s.y, 0.12f * s.z}, 0.035f * s.x, 0.42f * s.z, 3.0f, Shade(body, 0.6f));
}

void Truck(Builder& b, Vector3 s, Color body, Color accent) {
  const float wheel = 0.15f * s.y;
  for (float z : {-0.36f, -0.14f, 0.32f}) {
    for (float side : {-1.0f, 1.0f}) {
      // The axle height equals the wheel radius, so the wheels just touch the ground.
      b.Rod({side * 0.4f * s.x, wheel, z * s.z}, wheel, 0.16f * s.x, 8, kDark, kAlongX);
    }
  }
  b.Block(0, 0.22f * s.y, 0, {0.8f * s.x, 0.1f * s.y, 0.95f * s.z}, kDark);
  b.Block(0, 0.32f * s.y, 0.37f * s.z, {0.92f * s.x, 0.46f * s.y, 0.24f * s.z}, body);
  // The cab's front face is at 0.49 of the length; the windscreen, centred there, stands 0.01
  // proud of it.
  b.Block(0, 0.58f * s.y, 0.49f * s.z, {0.8f * s.x, 0.14f * s.y, 0.02f * s.z}, kDark);
  b.Block(0, 0.32f * s.y, -0.15f * s.z, {0.96f * s.x, 0.64f * s.y, 0.66f * s.z}, accent);
}

// A ship: hull, deck houses and a mast; `guns`, `funnels` and `launchers` are along its length.
struct ShipPlan {
  // A fraction of the ship's length, as are the positions below, which count from amidships with
  // the bow positive: 0.32 on a 150 m ship is 48 m forward. MakeMesh fills this struct by position
  // and three lists have the same type, so swapping them would still compile.
  float house_length;
  std::vector<float> guns;
  std::vector<float> funnels;
  std::vector<float> launchers;
  bool helipad;
};

void Ship(Builder& b, Vector3 s, Color body, Color accent, const ShipPlan& plan) {
  // The hull plate is 0.3 of the height thick about 0.05, so it spans -0.1 to 0.2. Deck fittings
  // stand on this upper edge; change the two together.
  const float hull_top = 0.2f * s.y;
  const std::vector<Vector2> hull = {{-0.42f * s.x, -0.5f * s.z}, {-0.5f * s.x, 0.1f * s.z},
                                     {-0.3f * s.x, 0.36f * s.z},  {0.0f, 0.5f * s.z},
                                     {0.3f * s.x, 0.36f * s.z},   {0.5f * s.x, 0.1f * s.z},
                                     {0.42f * s.x, -0.5f * s.z}};
  b.Plate(hull, 0.3f * s.y, 0.05f * s.y, body);
  // A dark band at the waterline, so the hull reads against the sea.
  std::vector<Vector2> band;
  for (const Vector2& p : hull) {
    band.push_back({p.x * 1.01f, p.y * 1.002f});
  }
  b.Plate(band, 0.06f * s.y, -0.02f * s.y, kDark);
  b.Block(0, hull_top, 0.02f * s.z, {0.55f * s.x, 0.18f * s.y, plan.house_length * s.z},
          Shade(body, 1.15f));
  b.Block(0, hull_top + 0.18f * s.y, 0.06f * s.z, {0.45f * s.x, 0.1f * s.y, 0.08f * s.z},
          Shade(body, 1.25f));
  b.Block(0, hull_top + 0.24f * s.y, 0.1f * s.z, {0.46f * s.x, 0.03f * s.y, 0.01f * s.z}, kDark);
  b.Drum(0, hull_top + 0.28f * s.y, 0.0f, 0.025f * s.x, 0.5f * s.y, 6, kDark);
  b.Block(0, hull_top + 0.62f * s.y, 0.0f, {0.4f * s.x, 0.02f * s.y, 0.02f * s.z}, kDark);
  for (float z : plan.guns) {
    b.Drum(0, hull_top, z * s.z, 0.12f * s.x, 0.06f * s.y, 8, Shade(body, 0.85f));
    // Guns ahead of amidships point forward and those behind it point aft: the destroyer's mount
    // at -0.36 gets its barrel centred at -0.42.
    const float direction = z >= 0.0f ? 1.0f : -1.0f;
    b.Rod({0.0f, hull_top + 0.04f * s.y, z * s.z + direction * 0.06f * s.z}, 0.02f * s.x,
          0.1f * s.z, 6, kDark, kAlongZ);
  }
  for (float z : plan.funnels) {
    // The extra 0.18 lifts the funnel's foot to the roof level of the deck house.
    b.Block(0, hull_top + 0.18f * s.y, z * s.z, {0.22f * s.x, 0.16f * s.y, 0.07f * s.z}, accent);
  }
  for (float z : plan.launchers) {
    b.Block(0, hull_top, z * s.z, {0.4f * s.x, 0.08f * s.y, 0.08f * s.z}, Shade(body, 0.7f));
  }
  if (plan.helipad) {
    b.Block(0, hull_top, -0.4f * s.z, {0.7f * s.x, 0.01f * s.y, 0.16f * s.z}, accent);
  }
}

}  // namespace

// There is no default case: a value outside the enum would give an empty mesh, so Build replaces
// such values before calling.
std::shared_ptr<Mesh> TargetModel::MakeMesh(Shape shape, Vector3 size, Color body, Color accent) {
  Builder b;
  switch (shape) {
    case Shape::AaGun:
      AaGun(b, size, body, accent);
      break;
    case Shape::Bunker:
      Bunker(b, size, body, accent);
      break;
    case Shape::FuelTank:
      FuelTank(b, size, body, accent);
      break;
    case Shape::Hangar:
      Hangar(b, size, body, accent);
      break;
    case Shape::Radar:
      Radar(b, size, body, accent);
      break;
    case Shape::SamSite:
      SamSite(b, size, body, accent);
      break;
    case Shape::Tank:
      Tank(b, size, body, accent);
      break;
    case Shape::Truck:
      Truck(b, size, body, accent);
      break;
    case Shape::PatrolBoat:
      Ship(b, size, body, accent, {0.3f, {0.3f}, {}, {}, false});
      break;
    case Shape::Frigate:
      Ship(b, size, body, accent, {0.32f, {0.3f}, {-0.12f}, {0.2f}, true});
      break;
    case Shape::Destroyer:
      Ship(b, size, body, accent,
           {0.36f, {0.32f, -0.36f}, {-0.08f, -0.18f}, {0.22f, -0.26f}, false});
      break;
  }
  return b.Finish();
}

std::shared_ptr<Mesh> TargetModel::MakeWreck(const Mesh& intact) {
  // Edits a copy, because the intact mesh is still shown by the target itself.
  auto wreck = std::make_shared<Mesh>(intact);
  std::vector<Vector3> slumped = wreck->Vertices();
  for (Vector3& v : slumped) {
    // Heights shrink towards y = 0, so the wreck stays on the ground: a 3 m roof drops to 1.35 m.
    // Parts of a hull below the waterline rise towards it.
    v.y *= kSlump;
  }
  wreck->SetVertices(std::move(slumped));
  wreck->SetColors(std::vector<Color>(wreck->Vertices().size(), kBurnt));
  // Flattening changes the slopes, so the copied normals and bounds no longer fit.
  wreck->RecalculateNormals();
  wreck->RecalculateBounds();
  wreck->name = "Wreck";
  return wreck;
}

void TargetModel::OnCreate() {
  Build();
}

void TargetModel::Build() {
  bool warned = false;
  // Brings 0.1 up to 0.5 and 400 down to 250. Non-finite values take the minimum separately,
  // because clamping a NaN would return the NaN.
  const auto sensible = [this, &warned](float value, const char* field) {
    if (std::isfinite(value) && value >= kMinSize && value <= kMaxSize) {
      return value;
    }
    const float fixed = std::isfinite(value) ? std::clamp(value, kMinSize, kMaxSize) : kMinSize;
    warned = true;
    if (!logged_) {
      Log::Warning("[TargetModel] {0}: {1} {2} is outside {3} to {4}; using {5}",
                   GetObject().Name(), field, value, kMinSize, kMaxSize, fixed);
    }
    return fixed;
  };
  // Checked as a plain integer, since an enum member can hold a number that has no enumerator.
  int raw_shape = static_cast<int>(shape);
  if (raw_shape < 0 || raw_shape >= kShapes) {
    warned = true;
    if (!logged_) {
      Log::Warning("[TargetModel] {0}: shape {1} is not a known shape; building a bunker",
                   GetObject().Name(), raw_shape);
    }
    raw_shape = static_cast<int>(Shape::Bunker);
  }
  const Vector3 size{sensible(width, "width"), sensible(height, "height"),
                     sensible(length, "length")};
  // Set after all the checks, so one build can report several bad fields while later builds stay
  // silent.
  logged_ = logged_ || warned;

  paint_ = Material::Create("Kestrel/Lit");
  paint_->name = "Target";
  body_mesh_ = MakeMesh(static_cast<Shape>(raw_shape), size, body_color, accent_color);
  // Reuses a renderer already present, so building again replaces the mesh instead of adding a
  // second renderer.
  const auto show = [this](Object& object, std::shared_ptr<Mesh> mesh) {
    MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    if (renderer == nullptr) {
      renderer = object.AddComponent<MeshRenderer>();
    }
    renderer->mesh = std::move(mesh);
    renderer->SetMaterial(paint_);
  };
  show(GetObject(), body_mesh_);
  if (Object* wreck = GetObject().FindChild("Wreck")) {
    show(*wreck, MakeWreck(*body_mesh_));
  }
}

}  // namespace kestrel::game
