#pragma once
// Where survival enemies appear: a point 2000 to 4000 from the player in a random direction,
// pulled halfway towards the map's centre, kept within 4000 of the centre horizontally and flown
// at a height of 300 to 399. The draws come from the Random given, so a seed pins a sequence.

#include "platform/math/random.h"
#include "platform/math/vector.h"

namespace kestrel::game {

inline constexpr float kSurvivalMaxRadius = 4000.0f;
inline constexpr int kSurvivalMinHeight = 300;
inline constexpr int kSurvivalMaxHeight = 399;
// Enemy plane templates "Enemies/Enemy_Planes/eneymy_plane" + 0 to this.
inline constexpr int kLastEnemyPlaneTemplate = 4;

// A non-finite player position counts as the centre.
Vector3 SurvivalSpawnPosition(Random& random, Vector3 player_position);
int SurvivalEnemyTemplate(Random& random);

}  // namespace kestrel::game
