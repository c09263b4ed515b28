#pragma once
// The gameplay controller as the targets, the rounds and the flight screen's widgets see it,
// reduced to what they read from it in these tests and benchmarks: the player's plane, the scorch
// decal and the flight screen's markers. Everything else is answered with nothing.

#include <optional>

#include "enemies/enemy_links.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::testing {

class PlaneAndMarkersGameplay : public game::EnemyGameplayLink {
 public:
  void TargetEliminated() override {}
  void AddPoints(int) override {}
  Object* PlayerPlane() const override { return player.Get(); }
  Object* CurrentPlane() const override { return player.Get(); }
  std::optional<int> LocalActorNumber() const override { return std::nullopt; }
  void AddMultiplayerKill() override {}
  Object* BotSpawnPoint(int) const override { return nullptr; }
  void ShowBotHealth(int, float) override {}
  void AddPointsToTeamEnemy(int) override {}
  void UnlockAchievement(int) override {}
  Object* ExplosionDecal() const override { return decal.Get(); }
  game::EnemyMarkers* Markers() const override { return markers.Get(); }

  ObjectHandle player;
  ObjectHandle decal;
  Handle<game::EnemyMarkers> markers;
};

}  // namespace kestrel::testing
