/*
 * Passes the targets' calls on to the MainGameplay beside it, and answers their questions from the
 * controller's vehicles, map and decal. Calls that need the controller go through Controller,
 * which reports its absence, so callers here just test for null. Calls whose receiver is not
 * available end in LogOnce instead.
 */
#include "gameplay/gameplay_targets.h"

#include "gameplay/main_gameplay.h"
#include "platform/core/log.h"

namespace kestrel::game {

namespace {

// One bit per kind of message, kept together in logged_; a new kind needs its own unused bit.
enum LogBit : unsigned {
  kLogController = 1u << 0,
  kLogActor = 1u << 1,
  kLogBotHealth = 1u << 2,
  kLogTeamPoints = 1u << 3,
};

Object* PlaneObject(const Handle<Vehicle>& vehicle) {
  Vehicle* flown = vehicle.Get();
  return flown != nullptr ? &flown->GetObject() : nullptr;
}

}  // namespace

MainGameplay* GameplayTargets::Controller() const {
  MainGameplay* controller = GetObject().GetComponent<MainGameplay>();
  if (controller == nullptr) {
    LogOnce(kLogController,
            "no gameplay controller beside the targets' link: kills, score and "
            "the player's plane are not available");
  }
  return controller;
}

void GameplayTargets::TargetEliminated() {
  if (MainGameplay* controller = Controller()) {
    controller->TargetEliminated();
  }
}

void GameplayTargets::AddPoints(int points) {
  if (MainGameplay* controller = Controller()) {
    controller->AddPoints(points);
  }
}

// Takes the first entry of the controller's vehicles, whereas CurrentPlane asks the controller
// which vehicle is current. An empty list is tested before front(), which would be undefined on
// it.
Object* GameplayTargets::PlayerPlane() const {
  const MainGameplay* controller = Controller();
  return controller != nullptr && !controller->vehicles.empty()
             ? PlaneObject(controller->vehicles.front())
             : nullptr;
}

Object* GameplayTargets::CurrentPlane() const {
  const MainGameplay* controller = Controller();
  Vehicle* vehicle = controller != nullptr ? controller->CurrentVehicle() : nullptr;
  return vehicle != nullptr ? &vehicle->GetObject() : nullptr;
}

std::optional<int> GameplayTargets::LocalActorNumber() const {
  // An empty optional cannot be mistaken for a real actor number, as 0 could be.
  LogOnce(kLogActor,
          "room manager not available: no local actor number, battle kills are not "
          "credited");
  return std::nullopt;
}

void GameplayTargets::AddMultiplayerKill() {
  if (MainGameplay* controller = Controller()) {
    ++controller->total_mp_kills;
  }
}

Object* GameplayTargets::BotSpawnPoint(int bot_id) const {
  const MainGameplay* controller = Controller();
  // The map is a handle of its own and can be null even when the controller is there.
  const Map* map = controller != nullptr ? controller->map.Get() : nullptr;
  return map != nullptr ? map->MultiplayerSpawnPoint(bot_id) : nullptr;
}

void GameplayTargets::ShowBotHealth(int, float) {
  LogOnce(kLogBotHealth, "battle top bar not available: bots' health is not shown");
}

void GameplayTargets::AddPointsToTeamEnemy(int) {
  LogOnce(kLogTeamPoints, "room manager not available: bots' deaths score no team points");
}

void GameplayTargets::UnlockAchievement(int id) {
  if (MainGameplay* controller = Controller()) {
    controller->UnlockAchievement(id);
  }
}

Object* GameplayTargets::ExplosionDecal() const {
  const MainGameplay* controller = Controller();
  return controller != nullptr ? controller->explosiondecal0.Get() : nullptr;
}

EnemyMarkers* GameplayTargets::Markers() const {
  return markers.Get();
}

// After the controller and actor messages logged_ is 3; bot health, bit 4, is still clear and logs
// once, making it 7. The field is mutable because const queries report through here too.
void GameplayTargets::LogOnce(unsigned bit, const char* text) const {
  if ((logged_ & bit) == 0) {
    logged_ |= bit;
    Log::Warning("[GameplayTargets] {0}", text);
  }
}

}  // namespace kestrel::game
