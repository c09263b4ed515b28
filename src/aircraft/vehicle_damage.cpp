// The aircraft record's damage: damage smoke, crashes on the ground and in the sea, battle deaths
// and respawns, and the fly-away copy of a failed mission.

#include <algorithm>
#include <cctype>
#include <string>

#include "aircraft/vehicle.h"
#include "aircraft/vehicle_detail.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"

namespace kestrel::game {

namespace {

// Turns low health into smoke, and impacts into either a final crash or a timed battle respawn.
// The collision and trigger callbacks filter hits through ImpactCounts, then Settings::gameMode
// picks the path. In a battle, DestroyAndRespawn sets respawn and death_time_, and RespawnStep,
// which has to be polled because nothing here schedules it, later moves the plane and clears the
// flag. Otherwise the mission is reported as failed and crashed shuts out further impacts.
// FailVehicle stands apart: it removes the flight model and weapons and leaves a motionless, level
// plane.
constexpr const char* kExplosionsPool = "Explosions";

// Lowers text but not needle, so needle must already be in lower case: "UnderSmoke_L" matches
// "undersmoke", but a needle "UnderSmoke" could never match.
bool ContainsLowerCase(const std::string& text, const std::string& needle) {
  std::string lower = text;
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(needle) != std::string::npos;
}

}  // namespace

using namespace vehicle_detail;

void Vehicle::UseCamera(bool crash) {
  if (CameraRigLink* rig = cameraController.Get()) {
    if (crash) {
      rig->CrashCamera();
    } else {
      rig->ExteriorCamera();
    }
  } else {
    LogOnce(kLogCameras,
            Log::Format("[Vehicle] camera rig not available: plane {0} gets no crash or exterior "
                        "camera",
                        {veh_id}));
  }
}

void Vehicle::ShowRespawning(bool respawning) {
  if (FlightDisplayLink* ui = uIManager.Get()) {
    ui->ShowRespawning(respawning);
  } else {
    LogOnce(kLogInterface,
            Log::Format("[Vehicle] in-flight interface not available: plane {0} shows no respawn "
                        "notice",
                        {veh_id}));
  }
}

void Vehicle::DamageSmoke() {
  VehicleWeapons* weapons = weaponController.Get();
  if (weapons == nullptr) {
    LogOnce(
        kLogWeapons,
        Log::Format("[Vehicle] weapon controller not available: plane {0} shows no damage smoke",
                    {veh_id}));
    return;
  }
  const float health = weapons->Health();
  // The two bands do not overlap: health 80 shows neither effect, 75 shows the low one and 30 the
  // big one. Both are set on each call, so the smoke clears again once health rises above 75.
  SetShown(effects_damage_low, health > 30.0f && health <= 75.0f);
  SetShown(effects_damage_big, health <= 30.0f);
}

void Vehicle::RespawnStep() {
  // death_time_ matters only while respawn is set. After a death at 10.0 the call at 12.0 still
  // waits; the first one later than that respawns the plane.
  if (!respawn || GameSeconds() - death_time_ <= kRespawnDelay) {
    return;
  }
  VehicleNetworkSync* sync = vehicleMultiplayer.Get();
  if (sync == nullptr) {
    LogOnce(kLogSync, Log::Format("[Vehicle] battle synchronisation not available: plane {0} "
                                  "respawns at the map's start",
                                  {veh_id}));
  }
  Object* point = main->RespawnPoint(sync != nullptr ? sync->MySpawnPointIndex() : -1);
  if (point != nullptr) {
    const Vector3 position = point->GetTransform().Position();
    const Quaternion rotation = point->GetTransform().Rotation();
    RigidBody* body = flightController ? flightController->rb.Get() : nullptr;
    if (body != nullptr) {
      body->Teleport(position, rotation);
      // The body is held kinematic while the transform is written, so the simulation does not move
      // it in between. Body and transform get the same pose, and the body then returns to the
      // simulation.
      body->SetKinematic(true);
    }
    GetObject().GetTransform().SetPose(position, rotation);
    if (body != nullptr) {
      body->SetKinematic(false);
    }
  } else {
    Log::Warning("[Vehicle] plane {0} has no respawn point; it respawns where it is", veh_id);
  }
  // Reached with or without a spawn point, so the wait ends and the notice goes away in both
  // cases.
  UseCamera(false);
  ShowRespawning(false);
  respawn = false;
}

// The two links count in opposite ways when missing: without a flight model no impact counts, but
// without gameplay the impact of a flying plane still does.
bool Vehicle::ImpactCounts() const {
  const FlightController* flight = flightController.Get();
  if (flight == nullptr || !flight->isFlying) {
    return false;
  }
  const GameplayLink* gameplay = main.Get();
  return gameplay == nullptr || !gameplay->WinOrFail();
}

void Vehicle::OnCollisionEnter(const Collision& collision) {
  // isMultiplayer belongs to this record and makes it ignore impacts altogether; whether a battle
  // is being played is read from Settings::gameMode further down. The two must not be swapped.
  if (isMultiplayer || collision.object == nullptr || crashed) {
    return;
  }
  const int layer = collision.object->Layer();
  if (layer != kGroundLayer && layer != kSolidLayer) {
    return;
  }
  if (!ImpactCounts()) {
    return;
  }
  if (Settings::gameMode == Settings::GameModes::Multiplayer) {
    Log::Info("[Vehicle] OnCollisionEnter: plane {0} hit {1}", veh_id, collision.object->Name());
    DestroyAndRespawn();
  } else {
    DestroyMe(true);
  }
}

void Vehicle::OnTriggerEnter(Collider& other) {
  if (isMultiplayer || !other.GetObject().CompareTag("Water") || crashed) {
    return;
  }
  if (!ImpactCounts()) {
    return;
  }
  // Spawned before the mode is tested, so a sea hit shows it in a mission and in a battle alike.
  SpawnExplosion("waterimpact" + std::to_string(Random::Default().Range(0, 2)));
  if (Settings::gameMode == Settings::GameModes::Multiplayer) {
    Log::Info("[Vehicle] On Water Enter");
    DestroyAndRespawn();
    return;
  }
  SetShown(gameObject_Audios, false);
  UseCamera(true);
  // Set before JobComplete, so code run from there already finds the plane crashed. Unlike
  // DestroyMe, this path swaps in no wreck and leaves gameObject_Pivot as it is.
  crashed = true;
  // Sinks and stays down: neither the flight model nor the controls move it again.
  if (FlightController* downed = flightController.Get()) {
    downed->Down(true);
  }
  if (GameplayLink* gameplay = Gameplay("the failed mission")) {
    gameplay->JobComplete(false);
  }
}

void Vehicle::SpawnExplosion(const std::string& name) {
  const Vector3 at = GetObject().GetTransform().Position();
  GetWorld().GetPools().Get(kExplosionsPool).Spawn(name, at, Quaternion::Identity());
}

void Vehicle::DestroyMe(bool hit_ground) {
  if (Object* wreck = gameObject_Crashed.Get()) {
    // Detached before the parts below are hidden, so the wreck does not vanish with a former
    // parent.
    wreck->SetParent(nullptr, true);
  }
  UseCamera(true);
  SetShown(gameObject_Audios, false);
  SetShown(gameObject_Interior, false);
  SetShown(gameObject_Pivot, false);
  SetShown(gameObject_Crashed, true);
  if (hit_ground) {
    SpawnExplosion("Explosion12");
    SpawnExplosion("P_Fires005");
    SpawnExplosion("Fire_Huge_Flames_01");
  } else {
    SpawnExplosion("Explosion" + std::to_string(Random::Default().RangeInclusive(1, 3)));
  }
  // The wreck stops where it hit and stays: the flight model and the controls leave it alone.
  if (FlightController* flight = flightController.Get()) {
    flight->Down(false);
  }
  crashed = true;
  if (GameplayLink* gameplay = Gameplay("the failed mission")) {
    gameplay->JobComplete(false);
  }
}

void Vehicle::DestroyAndRespawn() {
  const double now = GameSeconds();
  // A battle death does not set crashed, so the plane can still report contacts; this test keeps
  // them from counting as new deaths. The first death passes because the time since minus infinity
  // is infinite. The guard lapses just when RespawnStep may act.
  if (now - last_mp_destroy_time_ <= kRespawnDelay) {
    return;
  }
  GameplayLink* gameplay = Gameplay("the battle death count and team points");
  if (gameplay != nullptr) {
    gameplay->AddMultiplayerDeath();
  }
  Log::Info("[Vehicle] DestroyAndRespawn called for vehicle ID: {0}", veh_id);
  SpawnExplosion("Explosion" + std::to_string(Random::Default().RangeInclusive(1, 3)));
  if (VehicleWeapons* weapons = Weapons("restoring health")) {
    // Full health grows with the armour upgrades: a ratio of 1.1 restores 110.
    weapons->SetHealth(100.0f * ArmorRatio());
  }
  UseCamera(true);
  ShowRespawning(true);
  death_time_ = now;
  last_mp_destroy_time_ = now;
  if (gameplay != nullptr) {
    gameplay->AddPointsToTeam();
  }
  respawn = true;
}

void Vehicle::FailVehicle() {
  World& world = GetWorld();
  SetShown(gameObject_Pivot, true);
  SetShown(gameObject_Crashed, false);
  SetShown(gameObject_Audios, false);
  SetShown(gameObject_Interior, false);
  FlightController* flight = flightController.Get();
  // A plane still parked on the catapult has no body.
  RigidBody* body = flight != nullptr ? flight->rb.Get() : nullptr;
  if (body != nullptr) {
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    body->SetKinematic(true);
  }
  crashed = true;
  // Fetched before the flight model is destroyed, because the pivot is reached through it but is
  // still needed below.
  Object* body_pivot = flight != nullptr ? flight->body_pivot.Get() : nullptr;
  if (flight != nullptr) {
    world.Destroy(flight);
  }
  if (VehicleWeapons* weapons = weaponController.Get()) {
    world.Destroy(weapons);
  }
  if (Object* pivot = gameObject_Pivot.Get()) {
    for (Object* child : pivot->Children()) {
      if (ContainsLowerCase(child->Name(), "undersmoke")) {
        world.Destroy(child);
      }
    }
    // Sets the model 20 units back along its parent's z axis; the rotations cleared below then
    // leave it level.
    pivot->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, -20.0f));
  }
  if (body_pivot != nullptr) {
    body_pivot->GetTransform().SetLocalEulerAngles(Vector3::Zero());
  }
  GetObject().GetTransform().SetEulerAngles(Vector3::Zero());
  failVehicle = true;
}

}  // namespace kestrel::game
