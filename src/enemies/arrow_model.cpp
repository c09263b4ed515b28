/*
 * Builds a coloured arrow mesh from a box and a tapered loft when the component is created, then
 * puts it with a new material on the object's renderer. Length and colour are read only here, so
 * later changes to them do not alter the arrow.
 */
#include "enemies/arrow_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"

namespace kestrel::game {

void ArrowModel::OnCreate() {
  // Infinity and NaN both become 0.6, while finite values are clamped; every dimension below
  // scales with the result.
  const float l = std::isfinite(length) ? std::clamp(length, 0.1f, 20.0f) : 0.6f;
  auto mesh = std::make_shared<Mesh>();
  // The shaft behind the pivot's offset point, the head ahead of it.
  MeshToolkit::Append(
      *mesh, *MeshToolkit::Cube({0.12f * l, 0.12f * l, 0.55f * l}, color),
      Matrix4x4::TRS({0.0f, 0.0f, -0.2f * l}, Quaternion::Identity(), Vector3::One()));
  const std::vector<Vector2> square = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  // At length 0.6 the head runs from z 0.03 to 0.3, narrowing almost to a point.
  const LoftRing rings[] = {{{0.0f, 0.0f, 0.05f * l}, 0.32f * l, 0.32f * l},
                            {{0.0f, 0.0f, 0.5f * l}, 0.01f * l, 0.01f * l}};
  MeshToolkit::Append(
      *mesh, *MeshToolkit::Loft(square, rings, true, color),
      Matrix4x4::TRS(Vector3::Zero(), Quaternion::Euler(0.0f, 0.0f, 45.0f), Vector3::One()));
  // Must follow both appends so the bounds cover shaft and head.
  mesh->RecalculateBounds();
  mesh->name = "Arrow";
  MeshRenderer* renderer = GetObject().GetComponent<MeshRenderer>();
  if (renderer == nullptr) {
    renderer = GetObject().AddComponent<MeshRenderer>();
  }
  std::shared_ptr<Material> paint = Material::Create("Kestrel/Lit");
  paint->name = "Arrow";
  paint->SetMainColor(color);
  renderer->mesh = std::move(mesh);
  renderer->SetMaterial(std::move(paint));
}

}  // namespace kestrel::game
