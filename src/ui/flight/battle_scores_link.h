#pragma once
// BattleScores: the two teams' points of a battle, as the flight screen's top bar shows them. The
// room manager derives from it; the interface holds a Handle and leaves the team scores as they
// are while it is empty.

#include "platform/core/component.h"

namespace kestrel::game {

class BattleScores : public Component {
 public:
  virtual int PointsTeamA() const = 0;
  virtual int PointsTeamB() const = 0;
};

}  // namespace kestrel::game
