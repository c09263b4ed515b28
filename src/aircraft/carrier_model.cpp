/*
 * Turns a few sizes into one mesh when the component is created and puts it on the object's
 * MeshRenderer. OnCreate first replaces unusable sizes, then picks the hull or the deflector
 * plate, which read the same first three sizes in different roles. Both builders move or scale
 * simple solids into place, so the object's origin ends up at the waterline or at the hinge.
 */
#include "aircraft/carrier_model.h"

#include <array>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"

namespace kestrel::game {

namespace {

const Color kHullGrey(0.45f, 0.47f, 0.5f, 1.0f);
const Color kDeckGrey(0.25f, 0.26f, 0.28f, 1.0f);

// The test is written as "above 0" so that NaN, which fails every comparison, also falls back to
// 1.
float AtLeastOne(float value, const char* field, const Object& object) {
  if (value > 0.0f) {
    return value;
  }
  Log::Warning("[CarrierModel] {0}: {1} must be above 0; using 1", object.Name(), field);
  return 1.0f;
}

// The hull is lofted from the stern (z = -length / 2) to a pointed bow, its deck flat at
// deck_height, with a box island on the starboard side.
std::shared_ptr<Mesh> BuildHull(float length, float beam, float deck_height, float draft,
                                float island_height) {
  const float half_beam = beam * 0.5f;
  const float depth = deck_height + draft;
  // Hull section: flat deck on top, narrowing to the keel.
  const std::array<Vector2, 6> profile = {Vector2(-1.0f, 0.5f),   Vector2(1.0f, 0.5f),
                                          Vector2(0.8f, -0.1f),   Vector2(0.35f, -0.5f),
                                          Vector2(-0.35f, -0.5f), Vector2(-0.8f, -0.1f)};
  // The profile spans -0.5 to 0.5 in y, so centring it half a depth below the deck puts its top at
  // deck_height and its keel at -draft: with 18 and 10, depth is 28, the centre 4, and the section
  // runs from 18 to -10.
  const float center_y = deck_height - depth * 0.5f;
  const float half = length * 0.5f;
  const std::array<LoftRing, 4> rings = {
      LoftRing{Vector3(0.0f, center_y, -half), half_beam * 0.8f, depth},
      LoftRing{Vector3(0.0f, center_y, -half * 0.2f), half_beam, depth},
      LoftRing{Vector3(0.0f, center_y, half * 0.7f), half_beam * 0.85f, depth},
      LoftRing{Vector3(0.0f, center_y, half), half_beam * 0.15f, depth}};
  std::shared_ptr<Mesh> hull = MeshToolkit::Loft(profile, rings, true, kHullGrey);

  const Vector3 island_size(beam * 0.12f, island_height, length * 0.1f);
  // Half the island's height is added so that its base rests on the deck. With a beam of 70 it is
  // 8.4 wide around x = 26.25, reaching 30.45, inside the hull's edge there.
  const Vector3 island_at(half_beam * 0.75f, deck_height + island_height * 0.5f, 0.0f);
  std::shared_ptr<Mesh> island = MeshToolkit::Cube(island_size, kDeckGrey);
  MeshToolkit::Append(*hull, *island,
                      Matrix4x4::TRS(island_at, Quaternion::Identity(), Vector3::One()));
  return hull;
}

// A plate lying back from its hinge (towards -z), so pitching the hinge up raises it.
std::shared_ptr<Mesh> BuildDeflector(float thickness, float width, float height) {
  std::shared_ptr<Mesh> plate = MeshToolkit::Cube(Vector3(1.0f, 1.0f, 1.0f), kDeckGrey);
  auto placed = std::make_shared<Mesh>();
  // The shift by half the thickness and half the height puts the plate's front lower edge on the
  // origin, which makes that edge the turning axis.
  MeshToolkit::Append(*placed, *plate,
                      Matrix4x4::TRS(Vector3(0.0f, thickness * 0.5f, -height * 0.5f),
                                     Quaternion::Identity(), Vector3(width, thickness, height)));
  return placed;
}

}  // namespace

void CarrierModel::OnCreate() {
  Object& object = GetObject();
  const float safe_length = AtLeastOne(length, "length", object);
  const float safe_beam = AtLeastOne(beam, "beam", object);
  const float safe_height = AtLeastOne(deck_height, "deck_height", object);

  MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
  if (renderer == nullptr) {
    renderer = object.AddComponent<MeshRenderer>();
  }
  if (part == CarrierPart::kDeflector) {
    renderer->mesh = BuildDeflector(safe_length, safe_beam, safe_height);
  } else {
    // Draft and island height are checked only here, so a deflector never logs about sizes it does
    // not use.
    renderer->mesh =
        BuildHull(safe_length, safe_beam, safe_height, AtLeastOne(draft, "draft", object),
                  AtLeastOne(island_height, "island_height", object));
  }
  // Materials already set on the renderer are kept.
  if (renderer->materials.empty()) {
    renderer->SetMaterial(Material::Create("Kestrel/Lit"));
  }
}

}  // namespace kestrel::game
