#pragma once
// Mission: the record on the object "Mission" + mission index in each mission scene: where the
// mission starts (in the air, or on the carrier's deck), its last wave, and the credits and time
// thresholds of its three ranks. Data only.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class Mission : public Component {
 public:
  int mission_id = 0;
  int lastLevel_id = 3;
  // The air start, and where a continued mission resumes.
  ObjectHandle spawn_point;
  // False: the mission starts parked on the aircraft carrier.
  bool spawn_from_air = true;
  // The carrier's object; its deck start point belongs to the carrier behaviour.
  ObjectHandle aircraftCarrier;
  int rank_0_credits = 1000;
  int rank_1_credits = 2500;
  int rank_2_credits = 5000;
  int secondsleft_rank2 = 1000;
  int secondsleft_rank1 = 500;
};

}  // namespace kestrel::game
