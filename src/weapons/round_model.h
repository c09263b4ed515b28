#pragma once
// RoundModel: the low-poly look of a round in the pool "Weapons", built when the round is
// created from its shape and two sizes, so that the templates stay rows of a table. It fills the
// MeshRenderer of its own object (made when missing):
//   missile  body, radome, warhead band, four tail fins in an X, two canards and the nozzle,
//            along +z and centred on the object (it hangs from a pylon by its middle);
//   plume    the missile's exhaust flame, from the object back along -z: a white-hot core in a
//            translucent orange sheath (the missile shows it only while it flies);
//   tracer   a bright streak with its head on the object and its tail `length` back along -z;
//   flare    a white-hot ball in an orange glow.
// Sub-mesh 0 is drawn solid, sub-mesh 1 (plume, tracer and flare) is the translucent glow.
// Copies of one template share one mesh and its materials.
//
// With `min_view_angle` (radians) above 0 the round grows as it goes away from the main camera
// so that its solid core never looks narrower than that angle: a tracer is a few centimetres
// across and would fall between the pixels long before it is out of the gun's reach. A tracer
// grows only across (its streak keeps its length), the others all ways. Nearer than that it
// keeps its own size; without a main camera it is left alone.
//
// Promises: any numbers give a finite mesh: a size outside its sensible range (or not a number)
// or an unknown shape is brought into range with one log line naming the object and the field.

#include <memory>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace kestrel::game {

class RoundModel : public Component {
 public:
  enum class Shape { Missile = 0, Plume = 1, Tracer = 2, Flare = 3 };
  static constexpr int kShapes = 4;
  static constexpr float kMinSize = 0.01f;
  static constexpr float kMaxSize = 20.0f;

  void OnCreate() override;
  void OnLateFrame() override;
  // Brings the fields into range, then (re)builds the look. Safe to call again.
  void Build();

  // How wide the shape's solid core is across at `radius`.
  static float CoreWidth(Shape shape, float radius);
  // The mesh of a shape at sensible sizes: `length` along z, `radius` across.
  static std::shared_ptr<Mesh> MakeMesh(Shape shape, float length, float radius, Color body,
                                        Color accent);

  Shape shape = Shape::Missile;
  float length = 3.2f;
  float radius = 0.11f;
  // Missile: paint and the band; glowing shapes: core and glow (the glow's alpha is its
  // opacity).
  Color body_color{0.9f, 0.9f, 0.88f, 1.0f};
  Color accent_color{0.95f, 0.75f, 0.2f, 1.0f};
  float min_view_angle = 0.0f;

 private:
  bool logged_ = false;
};

}  // namespace kestrel::game
