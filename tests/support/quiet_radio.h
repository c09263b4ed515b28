#pragma once
// A radio that says nothing, for fakes that record only some of its lines: derive and override
// what the test checks. One place to grow when the radio link grows.

#include <string>

#include "aircraft/radio_link.h"

namespace kestrel::testing {

class QuietRadio : public game::RadioLink {
 public:
  void PlayText(const std::string&) override {}
  void PlayHighAltitude() override {}
  void PlayTakeOff() override {}
  void PlayObjectDestroyed() override {}
  void PlayFirstTargetEliminated() override {}
  void PlayMachinegunOverheat() override {}
  void PlayDamagedLite() override {}
  void PlayDamagedHeavy() override {}
  void PlayMissionComplete() override {}
};

}  // namespace kestrel::testing
