#pragma once
// Input from SDL2: keyboard, mouse, fingers, game controllers, the accelerometer and gyroscope
// through SDL's sensor API, display orientation, window size and quit. SDL's synthetic events
// are refused in both directions (mouse made from fingers, fingers made from the mouse), so each
// contact reaches the game once. Starts SDL's event, controller and sensor subsystems itself; a
// missing subsystem or sensor is logged and the desktop stand-ins take over.

#include <memory>

#include "platform/input/input_source.h"

namespace kestrel {

class SdlInputSource : public InputSource {
 public:
  SdlInputSource();
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  void Pump(Input& input) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kestrel
