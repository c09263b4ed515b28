#pragma once
// TargetModel: the low-poly look of a ground or sea target, built when the target is created
// from its shape and three sizes, so that every target template is a row of a table rather than
// a modelled file. It fills the MeshRenderer of its own object with the shape, sized to
// `length` (along +z, the way it drives), `width` and `height`, standing on y = 0 (a ship's
// waterline), and gives a child named "Wreck", when there is one, the same shape burnt and
// slumped. Each shape is a few hundred triangles, readable from the air by its silhouette.
//
// Promises: any numbers give a finite mesh: a size outside its sensible range (or not a
// number) is brought into it with one log line naming the object and the field.

#include <memory>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace kestrel::game {

class TargetModel : public Component {
 public:
  enum class Shape {
    AaGun = 0,
    Bunker = 1,
    FuelTank = 2,
    Hangar = 3,
    Radar = 4,
    SamSite = 5,
    Tank = 6,
    Truck = 7,
    PatrolBoat = 8,
    Frigate = 9,
    Destroyer = 10,
  };
  static constexpr int kShapes = 11;
  static constexpr float kMinSize = 0.5f;
  static constexpr float kMaxSize = 250.0f;

  void OnCreate() override;
  // Clamps the sizes, then (re)builds the meshes. Safe to call again.
  void Build();

  // The mesh of a shape at the given sizes (already sensible), and its wreck.
  static std::shared_ptr<Mesh> MakeMesh(Shape shape, Vector3 size, Color body, Color accent);
  static std::shared_ptr<Mesh> MakeWreck(const Mesh& intact);

  const std::shared_ptr<Mesh>& BodyMesh() const { return body_mesh_; }

  Shape shape = Shape::Bunker;
  float length = 10.0f;
  float width = 6.0f;
  float height = 3.0f;
  Color body_color{0.42f, 0.36f, 0.26f, 1.0f};
  Color accent_color{0.55f, 0.16f, 0.12f, 1.0f};

 private:
  std::shared_ptr<Mesh> body_mesh_;
  std::shared_ptr<Material> paint_;
  bool logged_ = false;
};

}  // namespace kestrel::game
