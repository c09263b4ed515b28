#pragma once
// The behaviours a target reaches that live in libraries built above it or later: the gameplay
// controller (kills, score, the player's plane, battle spawn points, achievements), a battle
// bot's synchronisation, another human player's plane, and the missile a target launches. Each
// is a small abstract component; the real behaviour derives from it. A target holds a Handle to
// each and makes every call only while that handle is live.

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class Enemy;

// The marker a target carries on the flight screen, with its icon on the minimap. The flight
// screen makes it on the marker's own object; the target destroys that object when it dies or
// leaves, which takes the marker and the icon off the screen.
class EnemyMarker : public Component {
 public:
  // The target flies for the player's team in a battle: blue, never locked.
  virtual void SetTeamMate() = 0;
  virtual bool TeamMate() const = 0;
  // The marker has its widget on the screen; until then it has no position.
  virtual bool Placed() const = 0;
  // The marker's local position in the frame it shares with the crosshair (z is always 0).
  virtual Vector2 LocalPosition() const = 0;
  // The lock's looks: locked (red, with a centre mark) and free.
  virtual void TargetLock() = 0;
  virtual void TargetFree() = 0;
  virtual void SetNameAndCountry(const std::string& nick, const std::string& country) = 0;
};

// The flight screen as a target sees it: it makes each target's marker.
class EnemyMarkers : public Component {
 public:
  // The marker of `enemy`; empty when the screen cannot make one.
  virtual Handle<EnemyMarker> AddMarker(Enemy& enemy) = 0;
};

// The gameplay controller as a target sees it, found on the object of this name.
class EnemyGameplayLink : public Component {
 public:
  static constexpr const char* kObjectName = "MainGameplay";

  // One kill outside a battle: radio lines, survival kill count and reward.
  virtual void TargetEliminated() = 0;
  virtual void AddPoints(int points) = 0;
  // The local player's plane (the first spawned), or null.
  virtual Object* PlayerPlane() const = 0;
  // The plane being flown now, or null.
  virtual Object* CurrentPlane() const = 0;
  // The local player's actor number in a battle; empty when there is none.
  virtual std::optional<int> LocalActorNumber() const = 0;
  // One battle kill of the local player.
  virtual void AddMultiplayerKill() = 0;
  // The battle start point of bot `bot_id`, or null when the map has none at that index.
  virtual Object* BotSpawnPoint(int bot_id) const = 0;
  // The bot's health on the battle's top bar.
  virtual void ShowBotHealth(int bot_id, float health) = 0;
  // Scores a bot's battle death for the bot's own team.
  virtual void AddPointsToTeamEnemy(int bot_id) = 0;
  // Raises achievement `id`; nothing when the achievement wrapper is absent.
  virtual void UnlockAchievement(int id) = 0;
  // The scorch decal left under a burning ground target, or null.
  virtual Object* ExplosionDecal() const = 0;
  // The flight screen's markers, or null when the scene has no flight screen.
  virtual EnemyMarkers* Markers() const = 0;
};

// A battle bot's synchronisation, on the bot's own object.
class EnemyBotLink : public Component {
 public:
  virtual int BotId() const = 0;
};

// Another human player's plane in a battle, on that plane's object: hits are forwarded to the
// player who flies it.
class EnemyRemotePlayerLink : public Component {
 public:
  virtual void Hit(float hit_power) = 0;
};

// What a launched missile is told.
struct MissileLaunch {
  Object* target = nullptr;
  float speed = 0.0f;
  Vector3 no_target_point;
  bool nothing_to_hit = false;
  bool shot_by_enemy = true;
  float precision = 0.1f;
  float hit_power = 30.0f;
  Object* sender = nullptr;
  int shooter_id = 0;
};

// The missile behaviour as a launching target sees it, on the spawned missile's object.
class EnemyMissile : public Component {
 public:
  virtual void Initiate(const MissileLaunch& launch) = 0;
};

}  // namespace kestrel::game
