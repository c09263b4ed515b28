#pragma once
// RadioLink: the radio voice, as the gameplay controller, the flight model, the weapons and the
// opening shots use it. The radio derives from it; each user holds a Handle and calls only while
// it is live. Every Play entry queues its lines behind those already waiting; the ones marked
// "once" are ignored after their first call in a game.

#include <string>

#include "platform/core/component.h"

namespace kestrel::game {

class RadioLink : public Component {
 public:
  // Shows the localised subtitle stored under `key`.
  virtual void PlayText(const std::string& key) = 0;
  // Once.
  virtual void PlayHighAltitude() = 0;
  // The pilot asks to take off and the tower allows it.
  virtual void PlayTakeOff() = 0;
  // Every kill outside battles.
  virtual void PlayObjectDestroyed() = 0;
  // Once: the campaign's first kill.
  virtual void PlayFirstTargetEliminated() = 0;
  // Each overheat, but at most once in 100 s of game time.
  virtual void PlayMachinegunOverheat() = 0;
  // Once each: a hit that leaves more than half the health, and one that leaves half or less.
  virtual void PlayDamagedLite() = 0;
  virtual void PlayDamagedHeavy() = 0;
  // Once: a won mission or a battle's end.
  virtual void PlayMissionComplete() = 0;
};

}  // namespace kestrel::game
