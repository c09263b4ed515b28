#pragma once
// RadioLink: the radio voice, as the gameplay controller and the flight model use it. The radio
// derives from it; each user holds a Handle and calls only while it is live.

#include <string>

#include "platform/core/component.h"

namespace kestrel::game {

class RadioLink : public Component {
 public:
  // Shows the localised subtitle stored under `key`.
  virtual void PlayText(const std::string& key) = 0;
  // Once per game; calling again is harmless.
  virtual void PlayHighAltitude() = 0;
};

}  // namespace kestrel::game
