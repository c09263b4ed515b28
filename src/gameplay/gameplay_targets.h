#pragma once
// GameplayTargets: the gameplay controller as the targets see it (EnemyGameplayLink), on the
// object "MainGameplay" beside the controller. Kills, score and achievements go to the
// controller's own rules, so there is one path for them; it answers for the player's plane, the
// battle start points, the scorch decal and the flight screen's markers, which the scene sets in
// `markers`.
//
// Promises: every call is safe without the controller, the map or the markers (it answers null
// or does nothing); what needs a behaviour that is not there yet (the battle's top bar, team
// points and actor numbers) is skipped with one log line per kind of call.

#include <optional>

#include "enemies/enemy_links.h"
#include "platform/core/handle.h"

namespace kestrel::game {

class MainGameplay;

class GameplayTargets : public EnemyGameplayLink {
 public:
  void TargetEliminated() override;
  void AddPoints(int points) override;
  Object* PlayerPlane() const override;
  Object* CurrentPlane() const override;
  std::optional<int> LocalActorNumber() const override;
  void AddMultiplayerKill() override;
  Object* BotSpawnPoint(int bot_id) const override;
  void ShowBotHealth(int bot_id, float health) override;
  void AddPointsToTeamEnemy(int bot_id) override;
  void UnlockAchievement(int id) override;
  Object* ExplosionDecal() const override;
  EnemyMarkers* Markers() const override;

  Handle<EnemyMarkers> markers;

 private:
  MainGameplay* Controller() const;
  void LogOnce(unsigned bit, const char* text) const;

  mutable unsigned logged_ = 0;
};

}  // namespace kestrel::game
