#pragma once
// ArrowModel: the look of a 3D target arrow, built when the arrow is created: a shaft and a
// four-sided head pointing along +z, `length` metres long, in `color`, on the MeshRenderer of
// its own object with a material of that colour (which a team mate's arrow copies and recolours).
//
// Promises: a length outside 0.1 to 20 metres (or not a number) is brought into that range.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class ArrowModel : public Component {
 public:
  void OnCreate() override;

  float length = 0.6f;
  Color color{0.95f, 0.25f, 0.12f, 1.0f};
};

}  // namespace kestrel::game
