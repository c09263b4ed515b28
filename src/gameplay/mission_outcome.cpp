/*
 * Judges a win from the time limit and the plane's health, then turns the rank into a payout
 * through a fixed table and the mission's credits.
 */
#include "gameplay/mission_outcome.h"

#include <algorithm>

namespace kestrel::game {

namespace {

constexpr float kRank2Health = 80.0f;
constexpr float kRank0Health = 50.0f;

struct RankRow {
  int extra_coins;
  int experience;
};
constexpr RankRow kRankRows[] = {{0, 2500}, {2, 3500}, {5, 4500}};

}  // namespace

// With thresholds 1000 and 500, limit 1200 at health 60 gives 1, while limit 700 at health 40
// gives 0.
int MissionRank(int seconds_limit, int rank2_seconds, int rank1_seconds, float health) {
  if (seconds_limit >= rank2_seconds) {
    return health >= kRank2Health ? 2 : 1;
  }
  // A NaN health fails both comparisons below; it must not read as healthy.
  if (seconds_limit < rank1_seconds || !(health >= kRank0Health)) {
    return 0;
  }
  return 1;
}

MissionReward RewardForRank(int rank, const Mission& mission, int mission_index) {
  MissionReward reward;
  reward.rank = std::clamp(rank, 0, 2);
  const RankRow& row = kRankRows[reward.rank];
  const int credits[] = {mission.rank_0_credits, mission.rank_1_credits, mission.rank_2_credits};
  reward.credits = credits[reward.rank];
  // Mission index 3 at rank 2 pays 3 + 5 = 8 coins.
  reward.coins = mission_index + row.extra_coins;
  reward.stars = reward.rank;
  reward.experience = row.experience;
  return reward;
}

}  // namespace kestrel::game
