#pragma once
// InputAccelerationTest: a debug read-out of the accelerometer. Each frame it writes
// "x:<x> y:<y>" (the screen-turned acceleration in g, each number in its shortest exact form)
// into the label it names on an interface screen (`screen`, and `label`, a path or name in it;
// see control_widget.h). A label the built interface lacks is logged once; without input or a
// built interface it writes nothing.

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

class InputAccelerationTest : public Component {
 public:
  // The text shown for an acceleration.
  static std::string Format(Vector3 acceleration);

  void OnFrame() override;

  Handle<UiScreenComponent> screen;
  std::string label;

 private:
  bool warned_no_label_ = false;
};

}  // namespace kestrel::game
