/*
 * Prepares the controller at creation, then serves play with content keys, spawning, wave
 * clearing, the network message and the plane's questions. OnCreate makes an empty plane slot,
 * links the battle room and starts Init; later calls reach the plane through CurrentVehicle and
 * test the scene records before use. SpawnEnemyPlane and SpawnBot both load a template, place a
 * copy and hand it to the current Level, whose alive count WaveProgression reads to choose between
 * the next wave and JobComplete. Reachability reports run from the listener added in CheckInternet
 * through OnNetStatusChanged to SetNetworkMessage, which sets the time scale, until OnDisable
 * removes the listener.
 */
#include "gameplay/main_gameplay.h"

#include <cmath>

#include "enemies/enemy.h"
#include "gameplay/survival_spawner.h"
#include "gameplay/terrain.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"

namespace kestrel::game {

namespace {

// One-time warnings of the calls the plane may make every frame.
enum LogBit : unsigned {
  // Each value must be a bit of its own, because LogMissing masks `logged_` with it; a shared bit
  // would let one warning silence another.
  kLogTeamPoints = 1u << 0,
  kLogNoNetworkPanel = 1u << 12,
};

std::string Text(int value) {
  return std::to_string(value);
}

}  // namespace

std::string MainGameplay::MapSceneKey(int map) {
  return "Assets/Maps/Map" + Text(map) + kSceneFileExtension;
}

std::string MainGameplay::MissionSceneKey(int map, int mission) {
  return "Maps/Missions_Map" + Text(map) + "/Mission" + Text(mission);
}

// Map 1, mission 3, wave 0 gives "Levels/Map1/Mission3/Level0"; unlike the map key, it has no file
// extension.
std::string MainGameplay::LevelSceneKey(int map, int mission, int level) {
  return "Levels/Map" + Text(map) + "/Mission" + Text(mission) + "/Level" + Text(level);
}

std::string MainGameplay::TutorialSceneKey(int map, int mission) {
  return "Levels/Map" + Text(map) + "/Mission" + Text(mission) + "/Level_Tutorial";
}

std::string MainGameplay::PlaneTemplatePath(int plane) {
  return "Planes/plane" + Text(plane);
}

std::string MainGameplay::EnemyPlaneTemplatePath(int plane) {
  // The spelling is part of the resource path: changing it here alone would make both spawn
  // methods ask for a different template.
  return "Enemies/Enemy_Planes/eneymy_plane" + Text(plane);
}

// Ids 0 to 3 form one side, 4 and up the other. A player at 5 and a bot at 6 are both not below 4,
// so they match; a bot at 2 does not. Without an id the player is taken to be on the lower side.
bool MainGameplay::IsTeamMate(std::optional<int> local_spawn_point_id, int bot_id) {
  if (local_spawn_point_id.has_value()) {
    return (*local_spawn_point_id < 4) == (bot_id < 4);
  }
  return bot_id < 4;
}

void MainGameplay::OnCreate() {
  // Play opens only at the end of this controller's set-up, whatever an earlier game in this
  // process left behind.
  global_go = false;
  // One empty slot makes index 0 valid, so CurrentVehicle reads null until a plane is stored
  // there.
  vehicles.assign(1, Handle<Vehicle>());
  World& world = GetWorld();
  if (Settings::gameMode == Settings::GameModes::Multiplayer) {
    Object* room_object = world.Find(GameplayRoomManager::kObjectName);
    GameplayRoomManager* room =
        room_object != nullptr ? room_object->GetComponent<GameplayRoomManager>() : nullptr;
    if (room != nullptr) {
      multiplayer = room;
      room->SetGameplay(this);
    } else {
      Log::Warning("[MainGameplay] room manager not available: the battle has no room");
    }
  }
  if (Object* achievements = world.Find("AchievementsWrapper")) {
    achievementsWrapper = achievements->Handle();
  }
  // Started last, so the room and achievement handles are already in place when the routine runs.
  StartRoutine(Init());
}

void MainGameplay::ParkOnSpawnPoint() {
  Object* plane = PlayerPlane();
  Object* point = spawnPoint.Get();
  if (plane == nullptr || point == nullptr || spawnFromAir) {
    return;
  }
  // The catapult run gives the plane a new body when it leaves the deck.
  Vehicle* vehicle = CurrentVehicle();
  if (FlightController* flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr) {
    if (RigidBody* body = flight->rb.Get()) {
      GetWorld().Destroy(body);
    }
  }
  plane->GetTransform().SetPosition(point->GetTransform().Position());
  plane->GetTransform().SetEulerAngles(point->GetTransform().EulerAngles());
  // As a child of the start point the plane is carried along when that point moves.
  plane->SetParent(point, true);
}

void MainGameplay::WaveProgression() {
  if (Settings::gameMode != Settings::GameModes::Campaign || !checkForRemainingEnemies) {
    return;
  }
  Level* wave = level.Get();
  // A wave that lists no targets has zero alive and so counts as cleared; a missing wave record
  // does not.
  if (wave == nullptr || wave->AliveEnemies() > 0) {
    return;
  }
  // Cleared before acting, since a load spans frames and this test would otherwise start another
  // load or end the game again. LoadLevel arms it anew.
  checkForRemainingEnemies = false;
  Mission* record = mission.Get();
  // `lastLevel_id` is the index of the last wave: with 2, clearing wave 1 loads wave 2 (2 < 2 is
  // false), and clearing wave 2 wins (2 < 3). Without a mission record any cleared wave wins.
  if (record == nullptr || record->lastLevel_id < level_id + 1) {
    JobComplete(true);
  } else {
    StartRoutine(LoadLevel(level_id + 1));
  }
}

void MainGameplay::SpawnEnemyPlane() {
  Level* wave = level.Get();
  Object* player = PlayerPlane();
  if (wave == nullptr || player == nullptr) {
    Log::Warning("[MainGameplay] SpawnEnemyPlane needs a wave and the player's plane; skipped");
    return;
  }
  Random& random = Random::Default();
  Vector3 position = SurvivalSpawnPosition(random, player->GetTransform().Position());
  // The drawn height is meant above the ground: over the maps' hills, which rise far above it,
  // an enemy placed at it would start inside the terrain.
  if (const Terrain* terrain = GetWorld().FindComponent<Terrain>()) {
    const float ground = terrain->HeightAt(position.x, position.z);
    // A drawn height of 200 over ground at 300 becomes 500. Ground at or below zero, or a height
    // that is not finite, leaves the drawn height alone, so a bad reading cannot spoil the
    // position.
    if (std::isfinite(ground) && ground > 0.0f) {
      position.y += ground;
    }
  }
  const std::string path = EnemyPlaneTemplatePath(SurvivalEnemyTemplate(random));
  std::shared_ptr<TemplateFile> enemy =
      Resources::Exists<TemplateFile>(path) ? Resources::Load<TemplateFile>(path) : nullptr;
  if (enemy == nullptr || enemy->Root() == nullptr) {
    Log::Warning("[MainGameplay] enemy plane template {0} is missing; no enemy spawned", path);
    return;
  }
  Object* plane = GetWorld().Instantiate(enemy->Root(), position, Quaternion::Identity());
  // A template without an Enemy is still added to the wave; a null copy is left to AddEnemy, which
  // logs it and adds nothing.
  if (plane != nullptr && plane->GetComponent<Enemy>() == nullptr) {
    Log::Warning("[MainGameplay] enemy plane template {0} has no Enemy; it cannot be hit", path);
  }
  wave->AddEnemy(plane, position, player);
}

void MainGameplay::SpawnBot(int botID, const std::string& botNickname, int botPlaneId,
                            const std::string& cc) {
  Map* map_record = map.Get();
  Level* wave = level.Get();
  if (map_record == nullptr || wave == nullptr) {
    Log::Warning("[MainGameplay] bot {0} arrived before the map and battle wave; skipped", botID);
    return;
  }
  Object* point = map_record->MultiplayerSpawnPoint(botID);
  if (point == nullptr) {
    Log::Warning("[MainGameplay] bot {0} has no spawn point; skipped", botID);
    return;
  }
  const std::string path = EnemyPlaneTemplatePath(botPlaneId);
  std::shared_ptr<TemplateFile> bot_template =
      Resources::Exists<TemplateFile>(path) ? Resources::Load<TemplateFile>(path) : nullptr;
  if (bot_template == nullptr || bot_template->Root() == nullptr) {
    Log::Warning("[MainGameplay] bot {0}: plane template {1} is missing; skipped", botID, path);
    return;
  }
  const Vector3 position = point->GetTransform().Position();
  Object* bot =
      GetWorld().Instantiate(bot_template->Root(), position, point->GetTransform().Rotation());
  // Bots of both sides join the wave's list, so SwitchOffWave reaches team mates too and
  // AliveEnemies counts them.
  wave->AddEnemy(bot, position, PlayerPlane());
  const std::optional<int> local =
      multiplayer ? multiplayer->LocalSpawnPointProperty() : std::optional<int>();
  const bool mate = IsTeamMate(local, botID);
  if (Enemy* enemy = bot != nullptr ? bot->GetComponent<Enemy>() : nullptr) {
    enemy->canAttack = true;
    enemy->SetNameAndCountry(botNickname, cc);
    if (mate) {
      enemy->SetTeamMate();
    }
  } else {
    Log::Warning("[MainGameplay] bot {0}: plane template {1} has no Enemy; it cannot be hit", botID,
                 path);
  }
  Log::Warning(
      "[MainGameplay] bot synchronisation not available: bot {0} \"{1}\" ({2}) flies "
      "plane {3} as {4}",
      botID, botNickname, cc, botPlaneId, mate ? "team mate" : "opponent");
}

void MainGameplay::CheckInternet() {
  Reachability& checker = Reachability::Current();
  // A non-zero id means the listener is already added, so repeated calls restart the check without
  // doubling the reports. The listener holds a weak handle, so a report that comes after the
  // controller is gone does nothing.
  if (net_listener_ == 0) {
    net_listener_ =
        checker.AddStatusListener([self = Handle<MainGameplay>(this)](NetworkStatus status) {
          if (MainGameplay* live = self.Get()) {
            live->OnNetStatusChanged(status);
          }
        });
  }
  checker.Check(false, true);
}

void MainGameplay::OnDisable() {
  if (net_listener_ != 0) {
    Reachability::Current().RemoveStatusListener(net_listener_);
    // Back to 0 so that a later CheckInternet adds the listener again.
    net_listener_ = 0;
  }
}

void MainGameplay::OnNetStatusChanged(NetworkStatus status) {
  // An unknown status says nothing either way, so the message and play time stay as they are.
  if (status == NetworkStatus::kUnknown) {
    return;
  }
  const bool works = status == NetworkStatus::kReachable;
  // A network that works and never failed leaves play time alone (a slowed tutorial step stays
  // slowed); only a change of what the screen says moves it.
  if (works == !network_message_shown_) {
    return;
  }
  SetNetworkMessage(works);
}

void MainGameplay::SetNetworkMessage(bool internetWorks) {
  // Recorded even without an interface, because OnNetStatusChanged compares the next report with
  // it.
  network_message_shown_ = !internetWorks;
  if (GameplayInterface* ui = uIManager.Get()) {
    ui->ShowNetworkMessage(!internetWorks);
  } else {
    LogMissing(kLogNoNetworkPanel, "UIManager not available: the network message is not shown");
  }
  // Either cause alone holds time at 0, so a network that returns during a pause does not restart
  // play. Otherwise the scale becomes exactly 1, which also ends any slowing in force before the
  // outage.
  GetWorld().Time().SetTimeScale(!internetWorks || paused ? 0.0 : 1.0);
}

// Null covers both an index outside the list and a slot whose plane is gone, so callers must test
// the result.
Vehicle* MainGameplay::CurrentVehicle() const {
  if (currVehicle < 0 || currVehicle >= static_cast<int>(vehicles.size())) {
    return nullptr;
  }
  return vehicles[static_cast<size_t>(currVehicle)].Get();
}

Object* MainGameplay::PlayerPlane() const {
  Vehicle* vehicle = CurrentVehicle();
  return vehicle != nullptr ? &vehicle->GetObject() : nullptr;
}

void MainGameplay::LogMissing(unsigned bit, const char* text) const {
  if ((logged_ & bit) == 0) {
    logged_ |= bit;
    Log::Warning("[MainGameplay] {0}", text);
  }
}

// --- what the player's plane asks of the controller -------------------------------------------

bool MainGameplay::SpawnFromAir() const {
  return spawnFromAir;
}

bool MainGameplay::WinOrFail() const {
  return win_or_fail;
}

int MainGameplay::MapId() const {
  return map_id;
}

Object* MainGameplay::RespawnPoint(int spawn_point_id) {
  Map* map_record = map.Get();
  return map_record != nullptr ? map_record->MultiplayerSpawnPointOrInit(spawn_point_id) : nullptr;
}

void MainGameplay::AddMultiplayerDeath() {
  // Only counted here; JobCompleteMultiplayer adds the sum to the stored total when the battle
  // ends.
  ++total_mp_deaths;
}

void MainGameplay::AddPointsToTeam() {
  if (GameplayRoomManager* room = multiplayer.Get()) {
    room->AddPointsToTeam();
  } else {
    LogMissing(kLogTeamPoints, "room manager not available: no team points scored");
  }
}

std::vector<Handle<TrackedMissile>> MainGameplay::EnemyMissiles() const {
  // Returns a copy, so missiles that join the list later do not disturb a caller's loop; its
  // handles can still turn empty and need testing.
  return enemy_missiles;
}

}  // namespace kestrel::game
