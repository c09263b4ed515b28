#pragma once
// Options: the menu's settings panel. Init fills its labels and sliders from the profile, sets
// the music volume and applies the saved language.

#include "platform/core/component.h"

namespace kestrel::game {

class Options : public Component {
 public:
  void Init();
};

}  // namespace kestrel::game
