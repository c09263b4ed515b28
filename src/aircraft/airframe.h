#pragma once
// Airframe: a plane's low-poly body, built from a handful of shape numbers when the plane is
// created, so that every player and enemy plane is one row of a table rather than a modelled
// file. It fills the MeshRenderer of its own object with the fuselage, wings, tails, nozzles,
// intakes and pylons, and gives each named part below it (moving surfaces, gear, canopy and its
// glass, pilot, wreck, nozzle glow and flames) its mesh, and each mount point (exhausts, pylons,
// muzzle, wing vapour) its place on this shape. The flight model, weapons and effects find those
// parts by the same names.
//
// Promises: any numbers give a finite, closed mesh: a value outside its sensible range (or not
// a number) is brought into it with one log line naming the object and the field; a part that
// the object does not have is skipped.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace kestrel::game {

class Airframe : public Component {
 public:
  // Where the nose-on air enters the engines.
  static constexpr int kIntakeNose = 0;
  static constexpr int kIntakeSides = 1;
  static constexpr int kIntakeChin = 2;

  // A named child and its local position on this shape.
  struct Mount {
    std::string_view name;
    Vector3 position;
  };

  void OnCreate() override;

  // Clamps the numbers, then (re)builds every mesh and places every part. Safe to call again.
  void Build();

  // The mount points of the current numbers (clamped copies; the fields are left alone).
  std::vector<Mount> Mounts() const;

  const std::shared_ptr<Mesh>& BodyMesh() const { return body_mesh_; }

  // The numbers after clamping and the landmarks derived from them (kept to the .cpp).
  struct Shape;

  // Metres; +z is the nose.
  float fuselage_length = 14.0f;
  float fuselage_width = 1.4f;
  float fuselage_height = 1.5f;
  float wing_span = 9.0f;
  float wing_root_chord = 4.0f;
  float wing_tip_chord = 1.2f;
  // Leading-edge sweep in degrees.
  float wing_sweep = 35.0f;
  // Centre of the wing root along the fuselage, as a fraction of its length from the middle
  // (positive towards the nose).
  float wing_position = -0.05f;
  // A tailless delta: the elevators sit on the wing's inner trailing edge.
  bool delta = false;
  bool canards = false;
  int tails = 1;
  int engines = 1;
  int intakes = kIntakeNose;
  Color body_color{0.78f, 0.8f, 0.82f, 1.0f};
  Color accent_color{0.85f, 0.3f, 0.2f, 1.0f};
  Color glass_color{0.2f, 0.35f, 0.5f, 1.0f};
  Color metal_color{0.35f, 0.35f, 0.38f, 1.0f};

 private:
  // Logs each value it changes when `log`, and then sets `warned`.
  Shape Clamped(bool log, bool* warned) const;

  std::shared_ptr<Mesh> body_mesh_;
  std::shared_ptr<Material> paint_;
  std::shared_ptr<Material> glass_;
  std::shared_ptr<Material> rain_;
  std::shared_ptr<Material> flame_;
  // Bad numbers are reported once per component, however often it is rebuilt.
  bool logged_ = false;
};

}  // namespace kestrel::game
