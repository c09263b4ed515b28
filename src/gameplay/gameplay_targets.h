#pragma once
// GameplayTargets: the gameplay controller as the targets see it (EnemyGameplayLink), on the
// object "MainGameplay" beside the controller. A kill outside a battle raises the score and the
// kill count, counts survival kills with their reward and best score, and hands the radio its
// lines; it answers for the player's plane, the battle start points, the scorch decal and the
// flight screen's markers, which the scene sets in `markers`.
//
// Promises: every call is safe without the controller, the map or the markers (it answers null
// or does nothing); what needs a behaviour that is not there yet (the radio's kill lines, the
// survival reward pop-up and best-score read-out, the battle's top bar, team points and actor
// numbers, the achievement service) is skipped with one log line per kind of call.

#include <optional>

#include "enemies/enemy_links.h"
#include "platform/core/handle.h"

namespace kestrel::game {

class MainGameplay;

class GameplayTargets : public EnemyGameplayLink {
 public:
  // Survival pays this many credits a kill.
  static constexpr int kSurvivalKillReward = 250;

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
