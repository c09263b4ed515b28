/*
 * Manages one plane around its flight model: it passes on the scene links, turns stored tuning
 * levels into stats, prepares the plane for one of three modes and runs its frame effects. Link
 * comes before Init, because Init starts the flight model that uses those links. For a flown
 * plane, Init writes the tuned stats into the flight model and the weapons before starting each of
 * them. After that OnFrame handles the effects and the fly-away motion, and OnStep keeps the
 * ground dust in place; a live gameplay link, running play and isMultiplayer decide whether the
 * effects run.
 */
#include "aircraft/vehicle.h"

#include "aircraft/vehicle_detail.h"
#include "core/play_state.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/angles.h"
#include "platform/math/scalar.h"
#include "platform/physics/physics_world.h"
#include "platform/time/game_time.h"

namespace kestrel::game {

namespace {

constexpr float kDustRayLength = 15.0f;
// Only x and z last; OnStep replaces y with the height of the ground.
constexpr Vector3 kDustLocalPosition{0.0f, -15.0f, 7.0f};
constexpr float kFlyAwaySpeed = 20.0f;

}  // namespace

using namespace vehicle_detail;

void Vehicle::OnCreate() {
  vehicleMultiplayer = GetObject().GetComponent<VehicleNetworkSync>();
}

// Each bit of logged_ stands for one message. PartLevel uses the bits numbered by part, so any
// other bit must lie outside that range. The text goes in as an argument, so braces inside it are
// not read as placeholders.
void Vehicle::LogOnce(std::uint32_t bit, const std::string& text) const {
  if ((logged_ & bit) == 0) {
    logged_ |= bit;
    Log::Warning("{0}", text);
  }
}

// Warns on every call, not once, and may return null; `what` names the skipped work in the log.
// Flight and Weapons follow the same pattern.
GameplayLink* Vehicle::Gameplay(const char* what) const {
  GameplayLink* gameplay = main.Get();
  if (gameplay == nullptr) {
    Log::Warning("[Vehicle] gameplay controller not available: plane {0} skips {1}", veh_id, what);
  }
  return gameplay;
}

// The flight model gets its own copies, so flightController must be set before this call or the
// flight model receives no links.
void Vehicle::Link(const PlaneLinks& links) {
  main = links.main;
  cameraController = links.cameraController;
  uIManager = links.uIManager;
  if (FlightController* flight = flightController.Get()) {
    flight->main = links.main;
    flight->cameraController = links.cameraController;
    flight->uIManager = links.uIManager;
    flight->radioVoice = links.radioVoice;
  }
}

FlightController* Vehicle::Flight(const char* what) const {
  FlightController* flight = flightController.Get();
  if (flight == nullptr) {
    Log::Warning("[Vehicle] flight model not available: plane {0} skips {1}", veh_id, what);
  }
  return flight;
}

VehicleWeapons* Vehicle::Weapons(const char* what) const {
  VehicleWeapons* weapons = weaponController.Get();
  if (weapons == nullptr) {
    Log::Warning("[Vehicle] weapon controller not available: plane {0} skips {1}", veh_id, what);
  }
  return weapons;
}

// Reads the stored level and limits it to 0 up to the number of tuning levels, inclusive: with
// five levels, 7 becomes 5 and -1 becomes 0. The stored value is not corrected, only the result.
// The Part values index both the key table and the part list, so all three must keep the same
// order.
int Vehicle::PartLevel(Part part) const {
  const int index = static_cast<int>(part);
  const int stored = ReadInt(kPartKeys[index], veh_id);
  int entries = VehiclePart::kDefaultLevels;
  if (vehicleTuningParts) {
    entries = static_cast<int>(
        vehicleTuningParts->Parts()[static_cast<size_t>(index)]->tuningLevels.size());
  }
  const int level = std::clamp(stored, 0, entries);
  if (level != stored) {
    LogOnce(1u << index, Log::Format("[Vehicle] {0}{1} holds level {2}, outside 0 to {3}; {4} used",
                                     {kPartKeys[index].name, veh_id, stored, entries, level}));
  }
  return level;
}

// Without tuning parts the bonus is a default one, so callers can add it without a check.
TuningBonus Vehicle::PartBonus(Part part) const {
  if (!vehicleTuningParts) {
    LogOnce(kLogNoTuning,
            Log::Format("[Vehicle] plane {0} has no tuning parts; base stats used", {veh_id}));
    return {};
  }
  const VehiclePart& tuning = *vehicleTuningParts->Parts()[static_cast<size_t>(part)];
  return tuning.BonusUpTo(PartLevel(part));
}

// Only the four airframe parts count here; the weapon parts raise InfoPower instead.
float Vehicle::InfoSpeed() const {
  return info_speed + PartBonus(Part::kWings).speed + PartBonus(Part::kFuselage).speed +
         PartBonus(Part::kCockpit).speed + PartBonus(Part::kEngine).speed;
}

float Vehicle::InfoAgility() const {
  return info_agility + PartBonus(Part::kWings).agility + PartBonus(Part::kFuselage).agility +
         PartBonus(Part::kCockpit).agility + PartBonus(Part::kEngine).agility;
}

float Vehicle::InfoArmor() const {
  return info_armor + PartBonus(Part::kWings).armor + PartBonus(Part::kFuselage).armor +
         PartBonus(Part::kCockpit).armor + PartBonus(Part::kEngine).armor;
}

float Vehicle::InfoPower() const {
  return info_power + PartBonus(Part::kMissiles).power + PartBonus(Part::kMachineguns).power +
         PartBonus(Part::kFlares).power;
}

float Vehicle::InfoOverall() const {
  // Flares do not count towards the overall rating.
  const float sum = PartBonus(Part::kWings).overall + PartBonus(Part::kFuselage).overall +
                    PartBonus(Part::kCockpit).overall + PartBonus(Part::kEngine).overall +
                    PartBonus(Part::kMissiles).overall + PartBonus(Part::kMachineguns).overall;
  // Bonuses count half: six parts giving 4 each add 12.
  return info_overall + 0.5f * sum;
}

float Vehicle::ArmorRatio() const {
  // Written as a negated test so that NaN is caught along with zero and negative values before the
  // division.
  if (!(info_armor > 0.0f)) {
    LogOnce(kLogArmor, Log::Format("[Vehicle] plane {0} has base armour {1}; health not scaled",
                                   {veh_id, info_armor}));
    return 1.0f;
  }
  // Base armour 50 with a bonus of 10 gives 1.2, which Init multiplies into the health.
  return InfoArmor() / info_armor;
}

int Vehicle::GetMyWingsLevel() const {
  return PartLevel(Part::kWings);
}

int Vehicle::GetMyFuselageLevel() const {
  return PartLevel(Part::kFuselage);
}

int Vehicle::GetMyCockpitLevel() const {
  return PartLevel(Part::kCockpit);
}

int Vehicle::GetMyEngineLevel() const {
  return PartLevel(Part::kEngine);
}

int Vehicle::GetMyMissilesLevel() const {
  return PartLevel(Part::kMissiles);
}

int Vehicle::GetMyMachingegunLevel() const {
  return PartLevel(Part::kMachineguns);
}

int Vehicle::GetMyFlaresLevel() const {
  return PartLevel(Part::kFlares);
}

// Handles flown, showroom and remote planes; any other mode changes nothing. The flown branch
// scales the current health and loadout, so it is meant to run once per plane.
void Vehicle::Init(int mode) {
  if (mode < kModeFlown || mode > kModeRemote) {
    Log::Warning("[Vehicle] plane {0}: Init mode {1} is not 0, 1 or 2; nothing done", veh_id, mode);
    return;
  }
  World& world = GetWorld();
  if (mode == kModeFlown) {
    if (FlightController* flight = Flight("the flight set-up")) {
      // maxSpeed is a third of the displayed top speed.
      flight->maxSpeed = InfoSpeed() * 500.0f / 1500.0f;
      // A ratio to the base value, so 40 tuned to 50 gives 1.25 on all four multipliers; a base of
      // zero or less leaves them at 1.
      const float agility = info_agility > 0.0f ? InfoAgility() / info_agility : 1.0f;
      flight->pitchMultiplier = agility;
      flight->rollMultiplier = agility;
      flight->yawMultiplier = agility;
      flight->brakeMultiplier = agility;
      flight->Init();
    }
    if (VehicleWeapons* weapons = Weapons("the weapon set-up")) {
      weapons->SetHealth(weapons->Health() * ArmorRatio());
      // Taken after the scaling, so the initial health matches the tuned health.
      weapons->SetInitHealth(weapons->Health());
      const int m = GetMyMissilesLevel();
      const int f = GetMyFlaresLevel();
      WeaponLoadout loadout = weapons->Loadout();
      // Missile level 2 adds 200 to the locking distance, cuts the launch interval by 0.8 and sets
      // 300 missiles. That count replaces the loadout's own, whereas flare level 3 adds 3 flares
      // and takes 3 seconds off the cooldown.
      loadout.realLockingDistance += 100.0f * static_cast<float>(m);
      loadout.missiles_launch_interval += -0.4f * static_cast<float>(m);
      loadout.tot_missiles = 100 * m + 100;
      loadout.tot_flares += f;
      loadout.flares_cooldown_seconds -= static_cast<float>(f);
      weapons->SetLoadout(loadout);
      weapons->Init();
    }
    if (Object* shadow = ShadowShowroom.Get()) {
      world.Destroy(shadow);
    }
    Object* dust_template = undesmokeParticleEmitterTemplate.Get();
    Object* pivot = gameObject_Pivot.Get();
    // Dust is made only from device range 2 upwards; otherwise the handles stay empty and OnStep
    // returns early.
    if (Settings::GetDeviceRange() >= 2 && dust_template != nullptr && pivot != nullptr) {
      if (Object* dust = world.Instantiate(dust_template, pivot)) {
        dust->GetTransform().SetLocalPosition(kDustLocalPosition);
        undesmokeParticleEmitterInstance_ = dust->Handle();
        ParticleSystem* system = dust->GetComponentInChildren<ParticleSystem>(true);
        undesmokeParticleSystem_ = system;
        if (system != nullptr) {
          // Starts silent and empty; OnStep plays it once the plane is low over ground.
          system->Stop(ParticleStop::kStopEmittingAndClear);
        }
      }
    }
  } else {
    FlightController* flight = Flight("the parked set-up");
    if (flight != nullptr) {
      // Set before the flight model's Init, so that it starts as parked.
      flight->isFlying = false;
      flight->Init();
      if (RigidBody* body = flight->rb.Get()) {
        // A kinematic body is not moved by gravity or forces, so the parked plane stays put.
        body->SetKinematic(true);
      }
    }
    const ObjectHandle interior = vehicleCameras ? vehicleCameras->interiorMesh : ObjectHandle();
    if (mode == kModeShowroom) {
      SetShown(interior, false);
      SetShown(ShadowShowroom, true);
      SetShown(pilot, false);
    } else {
      // Reads the handle directly, since a remote plane without weapons deserves no warning.
      if (VehicleWeapons* weapons = weaponController.Get()) {
        world.Destroy(weapons);
      }
      if (flight != nullptr) {
        world.Destroy(flight);
      }
      // Looked up on the object rather than through the flight model, so it also works when there
      // was none.
      if (RigidBody* body = GetObject().GetComponent<RigidBody>()) {
        body->SetKinematic(true);
      }
      SetShown(interior, false);
      if (Object* shadow = ShadowShowroom.Get()) {
        world.Destroy(shadow);
      }
      // Turns off the local effects in OnFrame and the dust in OnStep.
      isMultiplayer = true;
    }
  }
  if (Settings::isRaining) {
    SetShown(windshield_normal, false);
  }
  InitMaterials();
}

// The direct way snaps the hinge shut and cancels a closing in progress; the other only sets the
// flag that CanopyStep works on.
void Vehicle::CloseCockpitCap(bool directly) {
  if (directly) {
    if (Object* hinge = pivotCockpitCap.Get()) {
      hinge->GetTransform().SetLocalEulerAngles(Vector3::Zero());
    }
    closeCockpitCap_ = false;
  } else {
    closeCockpitCap_ = true;
  }
}

// Camera 0 uses the exterior place, 1 and 2 the interior one; any other value leaves the arrows
// where they are.
void Vehicle::AdjustPivot3DArrows(int cam) {
  const ObjectHandle* target = nullptr;
  if (cam == 0) {
    target = &pivot_3darrows_ext;
  } else if (cam == 1 || cam == 2) {
    target = &pivot_3darrows_int;
  }
  Object* pivot = pivot_3darrows.Get();
  Object* place = target != nullptr ? target->Get() : nullptr;
  if (pivot != nullptr && place != nullptr) {
    pivot->GetTransform().SetPosition(place->GetTransform().Position());
  }
}

// The two halves are independent: a missing flight model does not keep the weapons from being
// silenced.
void Vehicle::StopAllSounds() {
  if (FlightController* flight = Flight("stopping its sounds")) {
    flight->stopSounds = true;
    for (const Handle<AudioSource>& source : {flight->audio_engine, flight->audio_low_altitude,
                                              flight->audio_low_speed, flight->audio_warning}) {
      if (AudioSource* audio = source.Get()) {
        audio->Stop();
      }
    }
  }
  if (VehicleWeapons* weapons = Weapons("stopping its sounds")) {
    weapons->StopSounds();
  }
}

// The effects need a linked controller, running play and a local plane. The fly-away and the
// material refresh stand outside that condition.
void Vehicle::OnFrame() {
  const float frame_time = FrameSeconds();
  if (main && PlayState::Running() && !isMultiplayer) {
    WaterEffects(frame_time);
    DamageSmoke();
    CanopyStep(frame_time);
    RespawnStep();
  }
  if (failVehicle) {
    Transform& transform = GetObject().GetTransform();
    transform.SetPosition(transform.Position() +
                          transform.Forward() * (kFlyAwaySpeed * frame_time));
    if (Object* pivot = gameObject_Pivot.Get()) {
      Transform& body = pivot->GetTransform();
      // Eases the body back to the centre of its parent while the plane flies straight on.
      body.SetLocalPosition(
          Vector3::Lerp(body.LocalPosition(), Vector3::Zero(), Clamp01(frame_time)));
    }
  }
  RefreshMaterials();
}

// Closes half of the remaining angle per second, 1 percent in a 0.02 s frame. The flag is cleared
// once the angle reads exactly 0, or at once if the hinge is gone.
void Vehicle::CanopyStep(float frame_time) {
  if (!closeCockpitCap_) {
    return;
  }
  Object* hinge = pivotCockpitCap.Get();
  if (hinge == nullptr) {
    closeCockpitCap_ = false;
    return;
  }
  Transform& transform = hinge->GetTransform();
  const float x = LerpAngle(transform.LocalEulerAngles().x, 0.0f, Clamp01(0.5f * frame_time));
  transform.SetLocalEulerAngles(Vector3(x, 0.0f, 0.0f));
  if (transform.LocalEulerAngles().x == 0.0f) {
    closeCockpitCap_ = false;
    transform.SetLocalEulerAngles(Vector3::Zero());
  }
}

// Shows dust under a flying plane when ground lies within 15 units straight below, whatever the
// plane's attitude.
void Vehicle::OnStep() {
  ParticleSystem* dust = undesmokeParticleSystem_.Get();
  Object* emitter = undesmokeParticleEmitterInstance_.Get();
  if (!main || !PlayState::Running() || isMultiplayer || dust == nullptr || emitter == nullptr) {
    return;
  }
  PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
  if (physics == nullptr) {
    return;
  }
  RaycastHit hit;
  const bool grounded = physics->Raycast(
      GetObject().GetTransform().Position(), Vector3(0.0f, -1.0f, 0.0f), hit, kDustRayLength,
      LayerBit(kGroundLayer) | LayerBit(kSolidLayer), TriggerPolicy::kIgnore);
  const FlightController* flight = flightController.Get();
  if (grounded && flight != nullptr && flight->isFlying) {
    if (!dust->IsPlaying()) {
      dust->Play();
    }
    Transform& transform = emitter->GetTransform();
    const Object* parent = emitter->Parent();
    // The emitter is placed in its parent's space, so the world hit point is converted first;
    // without a parent the two spaces are the same.
    const float height =
        parent != nullptr ? parent->GetTransform().InverseTransformPoint(hit.point).y : hit.point.y;
    Vector3 local = transform.LocalPosition();
    local.y = height;
    transform.SetLocalPosition(local);
  } else if (dust->IsPlaying()) {
    // Stops only new particles; those already in the air live out their time.
    dust->Stop(ParticleStop::kStopEmitting);
  }
}

}  // namespace kestrel::game
