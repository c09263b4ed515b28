#pragma once
// The rank of a won mission and what each rank pays. The rank is judged on the mission's time
// limit as authored on the controller, not on the time left, and on the plane's health at the
// moment of the win; the reward table is fixed except for the mission's own credits.

#include "gameplay/mission_record.h"

namespace kestrel::game {

struct MissionReward {
  int rank = 0;
  int credits = 0;
  int coins = 0;
  int stars = 0;
  int experience = 0;
};

// 0, 1 or 2 for the time limit `seconds_limit`, the mission's thresholds and the health.
int MissionRank(int seconds_limit, int rank2_seconds, int rank1_seconds, float health);

// What rank `rank` (clamped to 0-2) of mission index `mission_index` pays.
MissionReward RewardForRank(int rank, const Mission& mission, int mission_index);

}  // namespace kestrel::game
