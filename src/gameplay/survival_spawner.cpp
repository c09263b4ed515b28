/*
 * Draws a spawn point around the player and an enemy template number, both from the caller's
 * generator.
 */
#include "gameplay/survival_spawner.h"

#include <cmath>

namespace kestrel::game {

namespace {

constexpr float kMinDistance = 2000.0f;
constexpr float kMaxDistance = 4000.0f;

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// The order of draws, direction, distance, then height, must stay fixed for a seed to repeat its
// points.
Vector3 SurvivalSpawnPosition(Random& random, Vector3 player_position) {
  const Vector3 direction = random.InsideUnitSphere().Normalized();
  const float distance = random.Range(kMinDistance, kMaxDistance);
  const Vector3 origin = Finite(player_position) ? player_position : Vector3();
  // Halfway to the centre keeps the waves over the map when the player flies near its edge.
  Vector3 position = (origin + direction * distance) * 0.5f;
  const float length = position.Length();
  if (length > kSurvivalMaxRadius) {
    // A player at x 10000 and a draw of 4000 along +x give 7000 after halving, scaled to 4000.
    // Height is left out, being replaced below.
    const float scale = kSurvivalMaxRadius / length;
    position.x *= scale;
    position.z *= scale;
  }
  position.y = static_cast<float>(random.RangeInclusive(kSurvivalMinHeight, kSurvivalMaxHeight));
  return position;
}

int SurvivalEnemyTemplate(Random& random) {
  return random.RangeInclusive(0, kLastEnemyPlaneTemplate);
}

}  // namespace kestrel::game
