#pragma once
// What a component offers to animation clips beyond the transform: a colour, an alpha and named
// floats (a widget's tint, a material's glow). Clips look for components with this interface on
// the object a curve points at and hand each of them the sampled value; a component ignores
// the properties it has no use for.
#include <string_view>

#include "platform/math/vector.h"

namespace kestrel {

class Animatable {
 public:
  virtual ~Animatable() = default;
  virtual void SetAnimatedColor(const Color& /*color*/) {}
  virtual void SetAnimatedAlpha(float /*alpha*/) {}
  virtual void SetAnimatedFloat(std::string_view /*name*/, float /*value*/) {}
};

}  // namespace kestrel
