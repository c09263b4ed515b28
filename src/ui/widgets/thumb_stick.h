#pragma once
// ThumbStick: a two-axis on-screen stick as the code that reads it sees it. Both outputs are in
// -1..1 and the pair is never longer than 1; a released stick reads 0, 0, and so does a reset one
// until the next press. The game's thumb stick widget derives from it, so readers hold a Handle
// to this and need nothing else of the widget.

#include "platform/core/component.h"

namespace kestrel::game {

class ThumbStick : public Component {
 public:
  virtual float JoystickX() const = 0;
  virtual float JoystickY() const = 0;
  virtual void Reset() = 0;
};

}  // namespace kestrel::game
