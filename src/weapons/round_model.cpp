/*
 * Builds the meshes and materials of rounds in code and keeps distant ones from looking too thin.
 * Build brings the fields into range and asks SharedLook for a look, which either revives a cached
 * one or calls MakeMesh. That runs one shape function to fill a solid and a glow Part, then writes
 * them into one Mesh as sub-meshes 0 and 1, the order in which the materials are listed too. The
 * cache holds weak references, so the renderers own what they show. OnLateFrame scales the object
 * by camera distance, using the sizes Build corrected.
 */
#include "weapons/round_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"

namespace kestrel::game {
namespace {

constexpr float kPi = 3.14159265f;
// Round enough for a smooth shine, few enough for a phone: rounds fly by the hundred.
constexpr int kSides = 10;
const Color kGunmetal{0.22f, 0.23f, 0.25f, 1.0f};
const Color kSoot{0.08f, 0.08f, 0.08f, 1.0f};

// Alpha passes through unscaled, so a darker shade stays as opaque as its source.
Color Shade(Color c, float factor) {
  return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
          std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// A (z, radius) point of a body of revolution about the z axis.
struct Station {
  float z;
  float r;
};

// Gathers the parts of one sub-mesh.
class Part {
 public:
  // A body of revolution through `stations`, in increasing z (equal z for a step), which is what
  // tells the outside of a flat step from its inside. Each band
  // between two stations gets its own vertices: smooth around, creased where the slope changes.
  void Revolve(const std::vector<Station>& stations, Color color) {
    // Written as `s + 1 < size` so that an empty list does not wrap the unsigned size; fewer than
    // two stations add nothing.
    for (size_t s = 0; s + 1 < stations.size(); ++s) {
      const Station a = stations[s];
      const Station b = stations[s + 1];
      const float dz = b.z - a.z;
      const float dr = b.r - a.r;
      // Each band adds 2 * (kSides + 1) = 22 vertices of its own. The first and last pairs lie at
      // the same place but need different u values, 0 and 1.
      const auto base = static_cast<uint32_t>(vertices_.size());
      for (int i = 0; i <= kSides; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / kSides;
        const float c = std::cos(angle);
        const float sn = std::sin(angle);
        // The slope turned by a right angle: a cylinder (dr = 0) gets a radial normal, a flat step
        // (dz = 0) one along z. A growing radius gives -z and a shrinking one +z, so the order of
        // two stations with equal z picks the side the step faces.
        Vector3 normal = Vector3(c * dz, sn * dz, -dr).Normalized();
        // Two identical stations have no slope, so the radial direction stands in for a zero
        // normal.
        if (normal.SqrMagnitude() == 0.0f) {
          normal = Vector3(c, sn, 0.0f);
        }
        const float u = static_cast<float>(i) / kSides;
        Add({c * a.r, sn * a.r, a.z}, normal, {u, 0.0f}, color);
        Add({c * b.r, sn * b.r, b.z}, normal, {u, 1.0f}, color);
      }
      for (int i = 0; i < kSides; ++i) {
        // Vertices were added in a, b pairs, so the next side starts two further on: base 22 and i
        // = 3 give corners 28, 29, 30 and 31.
        const uint32_t a0 = base + 2 * static_cast<uint32_t>(i);
        const uint32_t b0 = a0 + 1;
        const uint32_t a1 = a0 + 2;
        const uint32_t b1 = a0 + 3;
        const Vector3 outward = (normals_[a0] + normals_[a1]) * 0.5f;
        Triangle(a0, b0, b1, outward);
        Triangle(a0, b1, a1, outward);
      }
    }
  }
  // A flat disc facing `facing` (+1: +z, -1: -z) at z.
  void Disc(float z, float r, float facing, Color color) {
    const Vector3 normal{0.0f, 0.0f, facing};
    const auto centre = Add({0.0f, 0.0f, z}, normal, {0.5f, 0.5f}, color);
    for (int i = 0; i < kSides; ++i) {
      const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides;
      const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
      // Wedges do not share rim vertices, which makes 21 vertices for 10 sides.
      const auto p0 = Add({std::cos(a0) * r, std::sin(a0) * r, z}, normal, {0, 0}, color);
      const auto p1 = Add({std::cos(a1) * r, std::sin(a1) * r, z}, normal, {1, 0}, color);
      Triangle(centre, p0, p1, normal);
    }
  }
  // A flat plate: `outline` is (out from the axis, z), `thick` deep, turned `roll` degrees about
  // z from the +x side.
  void Plate(const std::vector<Vector2>& outline, float thick, float roll, Color color) {
    // Extrude lays the outline in (x, z) with thickness along y, which is a plate on the +x
    // side already; the roll turns it round the body.
    const std::shared_ptr<Mesh> plate = MeshToolkit::Extrude(outline, thick, color);
    // A pure rotation without shift or scale, so the same matrix can turn the normals and keep
    // their length.
    const Matrix4x4 place =
        Matrix4x4::TRS(Vector3::Zero(), Quaternion::Euler(0.0f, 0.0f, roll), Vector3::One());
    const auto base = static_cast<uint32_t>(vertices_.size());
    const std::vector<Vector3>& normals = plate->Normals();
    for (size_t i = 0; i < plate->Vertices().size(); ++i) {
      vertices_.push_back(place.MultiplyPoint3x4(plate->Vertices()[i]));
      // The vertex arrays must stay equal in length, so a missing normal or uv is filled in, not
      // skipped.
      normals_.push_back(place.MultiplyVector(i < normals.size() ? normals[i] : Vector3::Up()));
      uvs_.push_back(i < plate->Uvs().size() ? plate->Uvs()[i] : Vector2());
      colors_.push_back(color);
    }
    // The plate numbers its vertices from 0; `base` moves the indices past what this part already
    // holds.
    for (const uint32_t index : plate->Triangles(0)) {
      indices_.push_back(base + index);
    }
  }
  // A low-poly sphere about `centre`.
  void Ball(Vector3 centre, float r, Color color) {
    const std::shared_ptr<Mesh> ball = MeshToolkit::Sphere(r, 10, 7, color);
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (size_t i = 0; i < ball->Vertices().size(); ++i) {
      vertices_.push_back(ball->Vertices()[i] + centre);
      normals_.push_back(i < ball->Normals().size() ? ball->Normals()[i] : Vector3::Up());
      uvs_.push_back(i < ball->Uvs().size() ? ball->Uvs()[i] : Vector2());
      colors_.push_back(color);
    }
    for (const uint32_t index : ball->Triangles(0)) {
      indices_.push_back(base + index);
    }
  }

  // Puts the parts into `mesh` as sub-mesh `submesh`, after what it already holds.
  void Into(Mesh& mesh, int submesh) const {
    std::vector<Vector3> vertices = mesh.Vertices();
    std::vector<Vector3> normals = mesh.Normals();
    std::vector<Vector2> uvs = mesh.Uvs();
    std::vector<Color> colors = mesh.Colors();
    // Both sub-meshes index the same vertex arrays. With 200 vertices already in the mesh, local
    // index 5 becomes 205; without the shift the glow would be drawn from the solid part's
    // vertices.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), vertices_.begin(), vertices_.end());
    normals.insert(normals.end(), normals_.begin(), normals_.end());
    uvs.insert(uvs.end(), uvs_.begin(), uvs_.end());
    colors.insert(colors.end(), colors_.begin(), colors_.end());
    std::vector<uint32_t> indices;
    indices.reserve(indices_.size());
    for (const uint32_t index : indices_) {
      indices.push_back(base + index);
    }
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUvs(std::move(uvs));
    mesh.SetColors(std::move(colors));
    // The count is raised before the triangles are set and is never lowered, so sub-meshes already
    // there are kept.
    mesh.SetSubmeshCount(std::max(mesh.SubmeshCount(), submesh + 1));
    mesh.SetTriangles(std::move(indices), submesh);
  }

 private:
  uint32_t Add(Vector3 p, Vector3 n, Vector2 uv, Color color) {
    vertices_.push_back(p);
    normals_.push_back(n);
    uvs_.push_back(uv);
    colors_.push_back(color);
    return static_cast<uint32_t>(vertices_.size() - 1);
  }
  // Spares the callers from minding the winding: two corners are swapped when the cross product
  // points against `outward`. A triangle without area, as at a station of radius 0, keeps its
  // order.
  void Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    if (Vector3::Dot(n, outward) < 0.0f) {
      std::swap(b, c);
    }
    indices_.insert(indices_.end(), {a, b, c});
  }

  // Parallel arrays: entry i of each describes vertex i. The indices count from this part's own
  // first vertex until Into shifts them.
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
};

// With length 3.2 and r 0.11 the tail is at -1.6, the shoulder at 1.6 - 0.495 = 1.105, and the
// band runs from 0.863 to 1.006. The body's stations stay in increasing z as long as length is at
// least 7.9 * r (1.2 + 2.2 + 4.5), here about 0.87.
void MissileBody(Part& solid, float length, float r, Color body, Color band) {
  const float tail = -0.5f * length;
  const float tip = 0.5f * length;
  const float nose = 4.5f * r;
  const float shoulder = tip - nose;
  // The nozzle: a dark ring narrower than the body with a sooty throat.
  solid.Revolve({{tail - 0.35f * r, 0.55f * r},
                 {tail - 0.35f * r, 0.7f * r},
                 {tail, 0.8f * r},
                 {tail, 0.92f * r}},
                kGunmetal);
  // Sits 0.15 * r inside the rim, so the closed nozzle looks hollow.
  solid.Disc(tail - 0.2f * r, 0.56f * r, -1.0f, kSoot);
  solid.Revolve({{tail - 0.35f * r, 0.55f * r}, {tail - 0.2f * r, 0.56f * r}}, kSoot);
  // Body, a slight boat tail, the warhead band behind the seeker.
  solid.Revolve({{tail, 0.92f * r}, {tail + 1.2f * r, r}, {shoulder - 2.2f * r, r}}, body);
  // Revolve takes one colour per call, so the hull is split here; the pieces meet at the same z
  // and radius.
  solid.Revolve({{shoulder - 2.2f * r, r}, {shoulder - 0.9f * r, r}}, band);
  solid.Revolve({{shoulder - 0.9f * r, r}, {shoulder, r}}, body);
  // Ogive radome, darker so the nose reads at a glance.
  const Color radome = Shade(body, 0.55f);
  solid.Revolve({{shoulder, r},
                 {shoulder + 0.35f * nose, 0.86f * r},
                 {shoulder + 0.65f * nose, 0.58f * r},
                 {shoulder + 0.88f * nose, 0.26f * r},
                 {tip, 0.04f * r},
                 {tip, 0.0f}},
                radome);

  // Tail fins in an X, so a missile on its pylon clears the rail and the wing.
  const float fin_root = 4.2f * r;
  // Measured from the body's radius, so the fin tip is 3.6 * r from the axis. The inner edge at
  // 0.9 * r sinks into the body, so that fin and hull overlap.
  const float fin_span = 2.6f * r;
  const float fin_tail = tail + 0.3f * r;
  const std::vector<Vector2> fin = {{0.9f * r, fin_tail},
                                    {0.9f * r, fin_tail + fin_root},
                                    {r + fin_span, fin_tail + 0.5f * fin_root},
                                    {r + fin_span, fin_tail + 0.1f * fin_root}};
  const Color fin_color = Shade(body, 0.82f);
  for (const float roll : {45.0f, 135.0f, 225.0f, 315.0f}) {
    solid.Plate(fin, 0.12f * r, roll, fin_color);
  }
  // Two small canards, level, just behind the band.
  const float canard_z = shoulder - 3.0f * r;
  const std::vector<Vector2> canard = {{0.9f * r, canard_z - 1.4f * r},
                                       {0.9f * r, canard_z + 1.0f * r},
                                       {r + 1.1f * r, canard_z - 0.6f * r},
                                       {r + 1.1f * r, canard_z - 1.3f * r}};
  for (const float roll : {0.0f, 180.0f}) {
    solid.Plate(canard, 0.1f * r, roll, fin_color);
  }
  // The launch lug on top, where the missile hangs on its rail.
  solid.Plate(
      {{0.9f * r, -0.6f * r}, {0.9f * r, 0.6f * r}, {1.25f * r, 0.4f * r}, {1.25f * r, -0.4f * r}},
      0.35f * r, 90.0f, kGunmetal);
}

// The flame: its base is the nozzle's width, it runs `length` back.
void Plume(Part& core, Part& glow, float length, float r, Color hot, Color sheath) {
  // The widest station, 0.62 * r, is what CoreWidth doubles to 1.24 * r, so change the two
  // together. The last step, down to radius 0, closes the front.
  core.Revolve({{-length, 0.0f},
                {-0.8f * length, 0.12f * r},
                {-0.45f * length, 0.4f * r},
                {-0.15f * length, 0.62f * r},
                {0.0f, 0.5f * r},
                {0.0f, 0.0f}},
               hot);
  glow.Revolve({{-1.25f * length, 0.0f},
                {-0.5f * length, 0.95f * r},
                {-0.12f * length, 1.15f * r},
                {0.05f * r, 0.75f * r},
                {0.05f * r, 0.0f}},
               sheath);
}

// The head sits on the object, the tail trails back; the glow is three times as wide.
void Tracer(Part& core, Part& glow, float length, float r, Color hot, Color sheath) {
  // With length 4 the core reaches its full `r` 0.12 behind the head, then thins to a point at -4.
  core.Revolve({{-length, 0.0f}, {-0.3f * length, 0.8f * r}, {-0.03f * length, r}, {0.0f, 0.0f}},
               hot);
  glow.Revolve({{-1.1f * length, 0.0f},
                {-0.35f * length, 2.4f * r},
                {-0.02f * length, 3.0f * r},
                {0.08f * length, 0.0f}},
               sheath);
}

void Flare(Part& core, Part& glow, float r, Color hot, Color sheath) {
  core.Ball(Vector3::Zero(), r, hot);
  glow.Ball(Vector3::Zero(), 1.7f * r, sheath);
}

struct Look {
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
};

// The order must match the sub-meshes: entry 0 for the solid part, entry 1 for the glow. A missile
// has no second sub-mesh and so gets one material.
std::vector<std::shared_ptr<Material>> MaterialsFor(RoundModel::Shape shape) {
  std::shared_ptr<Material> solid =
      Material::Create(shape == RoundModel::Shape::Missile ? "Kestrel/Lit" : "Unlit/Color");
  solid->name = "Round";
  if (shape == RoundModel::Shape::Missile) {
    return {solid};
  }
  std::shared_ptr<Material> glow = Material::Create("Unlit/Transparent");
  glow->name = "RoundGlow";
  return {solid, glow};
}

// Copies of a template share its look; looks no copy uses any more are let go.
Look SharedLook(RoundModel::Shape shape, float length, float radius, Color body, Color accent) {
  using Key = std::tuple<int, float, float, float, float, float, float, float, float, float, float>;
  // Weak references, so the cache alone keeps no look alive.
  struct Held {
    std::weak_ptr<Mesh> mesh;
    std::vector<std::weak_ptr<Material>> materials;
  };
  static std::map<Key, Held> looks;
  // Floats are compared exactly, so the smallest difference makes a separate look. Build clamps
  // the sizes first, which lets lengths of 50 and 20 share one.
  const Key key{static_cast<int>(shape),
                length,
                radius,
                body.r,
                body.g,
                body.b,
                body.a,
                accent.r,
                accent.g,
                accent.b,
                accent.a};
  Look look;
  if (auto it = looks.find(key); it != looks.end()) {
    look.mesh = it->second.mesh.lock();
    for (const std::weak_ptr<Material>& material : it->second.materials) {
      if (std::shared_ptr<Material> live = material.lock()) {
        look.materials.push_back(std::move(live));
      }
    }
    // A half-expired look is not reused: unless the mesh and all its materials could be locked,
    // new ones are made and replace the entry.
    if (look.mesh && look.materials.size() == it->second.materials.size()) {
      return look;
    }
  }
  // Entries are added only after a miss, so sweeping here is enough to stop dead ones from piling
  // up.
  std::erase_if(looks, [](const auto& entry) { return entry.second.mesh.expired(); });
  look.mesh = RoundModel::MakeMesh(shape, length, radius, body, accent);
  look.materials = MaterialsFor(shape);
  Held& held = looks[key];
  held.mesh = look.mesh;
  held.materials.assign(look.materials.begin(), look.materials.end());
  return look;
}

}  // namespace

std::shared_ptr<Mesh> RoundModel::MakeMesh(Shape shape, float length, float radius, Color body,
                                           Color accent) {
  auto mesh = std::make_shared<Mesh>();
  Part solid;
  Part glow;
  switch (shape) {
    case Shape::Missile:
      MissileBody(solid, length, radius, body, accent);
      break;
    case Shape::Plume:
      Plume(solid, glow, length, radius, body, accent);
      break;
    case Shape::Tracer:
      Tracer(solid, glow, length, radius, body, accent);
      break;
    case Shape::Flare:
      Flare(solid, glow, radius, body, accent);
      break;
  }
  solid.Into(*mesh, 0);
  if (shape != Shape::Missile) {
    glow.Into(*mesh, 1);
  }
  mesh->RecalculateBounds();
  mesh->name = "Round";
  return mesh;
}

// Must follow the widest core station of each shape: 0.62 * r for the plume, `r` for the others.
float RoundModel::CoreWidth(Shape shape, float radius) {
  return (shape == Shape::Plume ? 1.24f : 2.0f) * radius;
}

void RoundModel::OnCreate() {
  Build();
}

void RoundModel::OnLateFrame() {
  // Written as a negation so that NaN stops here too.
  if (!(min_view_angle > 0.0f)) {
    return;
  }
  const Camera* camera = Camera::Main();
  if (camera == nullptr) {
    return;
  }
  Transform& self = GetObject().GetTransform();
  const float distance =
      Vector3::Distance(camera->GetObject().GetTransform().Position(), self.Position());
  // A width w at distance d spans about w / d radians. A tracer of radius 0.02 is 0.04 wide; with
  // an angle of 0.002 it needs scale 1 at distance 20 and scale 5 at distance 100.
  const float wanted = distance * min_view_angle / CoreWidth(shape, radius);
  const float grow = std::isfinite(wanted) ? std::max(1.0f, wanted) : 1.0f;
  // Set outright, not multiplied, so growth does not build up over the frames; a scale set
  // elsewhere is overwritten.
  self.SetLocalScale({grow, grow, shape == Shape::Tracer ? 1.0f : grow});
}

void RoundModel::Build() {
  bool warned = false;
  // Finite values go to the nearer bound, but NaN and the infinities become kMinSize: 50 gives 20,
  // infinity gives 0.01. NaN differs from every number, so it also counts as changed.
  const auto sensible = [&](float value, const char* field) {
    const float fixed = std::isfinite(value) ? std::clamp(value, kMinSize, kMaxSize) : kMinSize;
    if (fixed != value) {
      warned = true;
      if (!logged_) {
        Log::Warning("[RoundModel] {0}: {1} {2} is out of range; using {3}", GetObject().Name(),
                     field, value, fixed);
      }
    }
    return fixed;
  };
  // Checked as a number because the switch in MakeMesh has no default: an unknown shape would
  // leave the mesh empty.
  int raw_shape = static_cast<int>(shape);
  if (raw_shape < 0 || raw_shape >= kShapes) {
    warned = true;
    if (!logged_) {
      Log::Warning("[RoundModel] {0}: shape {1} is not a known shape; building a missile",
                   GetObject().Name(), raw_shape);
    }
    raw_shape = static_cast<int>(Shape::Missile);
  }
  shape = static_cast<Shape>(raw_shape);
  // The corrected sizes are written back, so OnLateFrame divides by a radius above zero.
  length = sensible(length, "length");
  radius = sensible(radius, "radius");
  if (!std::isfinite(min_view_angle) || min_view_angle < 0.0f) {
    warned = true;
    if (!logged_) {
      Log::Warning("[RoundModel] {0}: min_view_angle {1} is out of range; using 0",
                   GetObject().Name(), min_view_angle);
    }
    min_view_angle = 0.0f;
  }
  // Raised after all the checks, so one build can report several bad fields while later builds of
  // this round stay quiet.
  logged_ = logged_ || warned;

  Look look = SharedLook(shape, length, radius, body_color, accent_color);
  // An existing renderer is reused, so building again swaps the look and adds no second renderer.
  MeshRenderer* renderer = GetObject().GetComponent<MeshRenderer>();
  if (renderer == nullptr) {
    renderer = GetObject().AddComponent<MeshRenderer>();
  }
  renderer->mesh = std::move(look.mesh);
  renderer->materials = std::move(look.materials);
}

}  // namespace kestrel::game
