#include "aircraft/vehicle.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/play_state.h"
#include "core/profile_keys.h"
#include "core/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/math/angles.h"
#include "platform/math/random.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/resources.h"
#include "platform/time/game_time.h"

namespace kestrel::game {
namespace {

constexpr const char* kDetailMap = "_DetailAlbedoMap";
constexpr const char* kDetailKeyword = "_DETAIL_MULX2";
constexpr const char* kDetailScale = "_DetailAlbedoMapScale";
// Our decal shader draws its main texture.
constexpr const char* kDecalMap = "_MainTex";
constexpr const char* kWetness = "_Wetness";
constexpr const char* kExplosionsPool = "Explosions";
constexpr float kDustRayLength = 15.0f;
constexpr Vector3 kDustLocalPosition{0.0f, -15.0f, 7.0f};
constexpr float kFlyAwaySpeed = 20.0f;

// One-time warnings: bits 0-6 are the seven parts.
constexpr std::uint32_t kLogNoTuning = 1u << 7;
constexpr std::uint32_t kLogSkin = 1u << 8;
constexpr std::uint32_t kLogDecal = 1u << 9;
constexpr std::uint32_t kLogWeapons = 1u << 10;
constexpr std::uint32_t kLogArmor = 1u << 11;
constexpr std::uint32_t kLogSync = 1u << 12;
constexpr std::uint32_t kLogCameras = 1u << 13;
constexpr std::uint32_t kLogInterface = 1u << 14;

constexpr IntKey kPartKeys[VehicleTuningParts::kPartCount] = {
    ProfileKeys::kTuningWings,  ProfileKeys::kTuningFuselage, ProfileKeys::kTuningCockpit,
    ProfileKeys::kTuningEngine, ProfileKeys::kTuningMissiles, ProfileKeys::kTuningMachinegun,
    ProfileKeys::kTuningFlares};

int ReadInt(const IntKey& stem, int plane) {
  PreferenceStore* store = Prefs::Current();
  const std::string key = IndexedKey(stem.name, plane);
  return store != nullptr ? store->GetInt(key, stem.default_value) : stem.default_value;
}

void WriteInt(const IntKey& stem, int plane, int value) {
  if (PreferenceStore* store = Prefs::Current()) {
    store->SetInt(IndexedKey(stem.name, plane), value);
  }
}

void SetShown(const ObjectHandle& handle, bool shown) {
  if (Object* object = handle.Get(); object != nullptr && object->ActiveSelf() != shown) {
    object->SetActive(shown);
  }
}

bool IsShown(const ObjectHandle& handle) {
  const Object* object = handle.Get();
  return object != nullptr && object->ActiveSelf();
}

double GameSeconds() {
  return Time::Current().Time();
}

float FrameSeconds() {
  return static_cast<float>(Time::Current().DeltaTime());
}

bool ContainsLowerCase(const std::string& text, const std::string& needle) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(needle) != std::string::npos;
}

}  // namespace

void Vehicle::OnCreate() {
  vehicleMultiplayer = GetObject().GetComponent<VehicleNetworkSync>();
}

void Vehicle::LogOnce(std::uint32_t bit, const std::string& text) const {
  if ((logged_ & bit) == 0) {
    logged_ |= bit;
    Log::Warning("{0}", text);
  }
}

GameplayLink* Vehicle::Gameplay(const char* what) const {
  GameplayLink* gameplay = main.Get();
  if (gameplay == nullptr) {
    Log::Warning("[Vehicle] gameplay controller not available: plane {0} skips {1}", veh_id, what);
  }
  return gameplay;
}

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

// ---- Stats from bought levels ----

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

TuningBonus Vehicle::PartBonus(Part part) const {
  if (!vehicleTuningParts) {
    LogOnce(kLogNoTuning,
            Log::Format("[Vehicle] plane {0} has no tuning parts; base stats used", {veh_id}));
    return {};
  }
  const VehiclePart& tuning = *vehicleTuningParts->Parts()[static_cast<size_t>(part)];
  return tuning.BonusUpTo(PartLevel(part));
}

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
  return info_overall + 0.5f * sum;
}

float Vehicle::ArmorRatio() const {
  if (!(info_armor > 0.0f)) {
    LogOnce(kLogArmor, Log::Format("[Vehicle] plane {0} has base armour {1}; health not scaled",
                                   {veh_id, info_armor}));
    return 1.0f;
  }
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

// ---- Init ----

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
      const float agility = info_agility > 0.0f ? InfoAgility() / info_agility : 1.0f;
      flight->pitchMultiplier = agility;
      flight->rollMultiplier = agility;
      flight->yawMultiplier = agility;
      flight->brakeMultiplier = agility;
      flight->Init();
    }
    if (VehicleWeapons* weapons = Weapons("the weapon set-up")) {
      weapons->SetHealth(weapons->Health() * ArmorRatio());
      weapons->SetInitHealth(weapons->Health());
      const int m = GetMyMissilesLevel();
      const int f = GetMyFlaresLevel();
      WeaponLoadout loadout = weapons->Loadout();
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
    if (Settings::GetDeviceRange() >= 2 && dust_template != nullptr && pivot != nullptr) {
      if (Object* dust = world.Instantiate(dust_template, pivot)) {
        dust->GetTransform().SetLocalPosition(kDustLocalPosition);
        undesmokeParticleEmitterInstance_ = dust->Handle();
        ParticleSystem* system = dust->GetComponentInChildren<ParticleSystem>(true);
        undesmokeParticleSystem_ = system;
        if (system != nullptr) {
          system->Stop(ParticleStop::kStopEmittingAndClear);
        }
      }
    }
  } else {
    FlightController* flight = Flight("the parked set-up");
    if (flight != nullptr) {
      flight->isFlying = false;
      flight->Init();
      if (RigidBody* body = flight->rb.Get()) {
        body->SetKinematic(true);
      }
    }
    const ObjectHandle interior = vehicleCameras ? vehicleCameras->interiorMesh : ObjectHandle();
    if (mode == kModeShowroom) {
      SetShown(interior, false);
      SetShown(ShadowShowroom, true);
      SetShown(pilot, false);
    } else {
      if (VehicleWeapons* weapons = weaponController.Get()) {
        world.Destroy(weapons);
      }
      if (flight != nullptr) {
        world.Destroy(flight);
      }
      if (RigidBody* body = GetObject().GetComponent<RigidBody>()) {
        body->SetKinematic(true);
      }
      SetShown(interior, false);
      if (Object* shadow = ShadowShowroom.Get()) {
        world.Destroy(shadow);
      }
      isMultiplayer = true;
    }
  }
  if (Settings::isRaining) {
    SetShown(windshield_normal, false);
  }
  InitMaterials();
}

// ---- Materials, skin and decal ----

void Vehicle::InitMaterials() {
  instanced_materials.clear();
  instanced_materials.reserve(materials.size());
  for (const std::shared_ptr<Material>& material : materials) {
    if (material == nullptr) {
      Log::Warning("[Vehicle] plane {0}: an entry of materials is empty; skipped", veh_id);
      continue;
    }
    instanced_materials.push_back(material->Copy());
  }
  for (const Handle<MeshRenderer>& handle : main_renderers) {
    MeshRenderer* renderer = handle.Get();
    if (renderer == nullptr) {
      continue;
    }
    for (std::shared_ptr<Material>& entry : renderer->materials) {
      if (entry == nullptr) {
        continue;
      }
      for (const std::shared_ptr<Material>& copy : instanced_materials) {
        if (entry->name.find(copy->name) != std::string::npos) {
          entry = copy;
          break;
        }
      }
    }
  }
  ApplySkin(GetSkin());
  instanced_decal = decal_material ? decal_material->Copy() : nullptr;
  for (const Handle<MeshRenderer>& handle : decal_renderers) {
    if (MeshRenderer* renderer = handle.Get(); renderer != nullptr && instanced_decal) {
      renderer->SetMaterial(instanced_decal);
    }
  }
  ApplyDecal(GetDecal());
}

int Vehicle::ReadLook(const char* what, bool skin) const {
  const IntKey& stem = skin ? ProfileKeys::kTuningSkin : ProfileKeys::kTuningDecal;
  const int stored = ReadInt(stem, veh_id);
  if (stored < -1) {
    LogOnce(skin ? kLogSkin : kLogDecal, Log::Format("[Vehicle] {0}{1} holds {2} {3}; none used",
                                                     {stem.name, veh_id, what, stored}));
    return -1;
  }
  return stored;
}

int Vehicle::GetSkin() const {
  return ReadLook("skin", true);
}

void Vehicle::SetSkin(int skinId) {
  if (skinId < -1) {
    Log::Warning("[Vehicle] plane {0}: skin {1} refused; the saved skin is kept", veh_id, skinId);
    return;
  }
  WriteInt(ProfileKeys::kTuningSkin, veh_id, skinId);
}

int Vehicle::GetDecal() const {
  return ReadLook("decal", false);
}

void Vehicle::SetDecal(int decalId) {
  if (decalId < -1) {
    Log::Warning("[Vehicle] plane {0}: decal {1} refused; the saved decal is kept", veh_id,
                 decalId);
    return;
  }
  WriteInt(ProfileKeys::kTuningDecal, veh_id, decalId);
}

void Vehicle::ApplyLookTexture(std::shared_ptr<Texture>& texture, const char* stem, int id,
                               const char* what) const {
  texture.reset();
  if (id < 0) {
    return;
  }
  const std::string path = stem + std::to_string(id);
  texture = Resources::Load<Texture>(path);
  if (!texture) {
    Log::Warning("[Vehicle] plane {0}: {1} texture \"{2}\" not found; none shown", veh_id, what,
                 path);
  }
}

void Vehicle::ApplySkin(int skin_id) {
  std::shared_ptr<Texture> texture;
  ApplyLookTexture(texture, "Skins/skin", skin_id, "skin");
  for (const std::shared_ptr<Material>& copy : instanced_materials) {
    if (texture) {
      copy->EnableKeyword(kDetailKeyword);
      copy->SetTexture(kDetailMap, texture);
    } else {
      if (copy->HasProperty(kDetailMap)) {
        copy->SetTexture(kDetailMap, nullptr);
      }
      copy->DisableKeyword(kDetailKeyword);
    }
  }
  Resources::ReleaseUnused();
}

void Vehicle::ApplyDecal(int decalId) {
  std::shared_ptr<Texture> texture;
  ApplyLookTexture(texture, "Decals/decal", decalId, "decal");
  if (instanced_decal) {
    instanced_decal->SetTexture(kDecalMap, texture);
  }
  for (const Handle<MeshRenderer>& handle : decal_renderers) {
    if (MeshRenderer* renderer = handle.Get()) {
      renderer->GetObject().SetActive(texture != nullptr);
    }
  }
  Resources::ReleaseUnused();
}

// ---- Canopy, arrows, sounds ----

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

// ---- Each frame ----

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
      body.SetLocalPosition(
          Vector3::Lerp(body.LocalPosition(), Vector3::Zero(), Clamp01(frame_time)));
    }
  }
  RefreshMaterials();
}

void Vehicle::WaterEffects(float frame_time) {
  const int map_id = main->MapId();
  if (map_id != 0 && map_id != 3) {
    SetShown(windshieldRain_object, false);
    return;
  }
  const bool low = GetObject().GetTransform().Position().y < kWaterEffectsHeight;
  const float ease = Clamp01(frame_time);
  if (!Settings::isRaining) {
    Material* wet = windshieldRain_material.get();
    if (low) {
      if (!IsShown(windshieldRain_object)) {
        if (wet != nullptr) {
          wet->SetFloat(kWetness, 0.0f);
        }
        SetShown(windshieldRain_object, true);
      }
      windshield_wetness_ += (1.0f - windshield_wetness_) * ease;
    } else {
      windshield_wetness_ += (0.0f - windshield_wetness_) * ease;
    }
    if (wet != nullptr) {
      wet->SetFloat(kWetness, windshield_wetness_);
      if (!low && wet->GetFloat(kWetness) <= 0.05f) {
        wet->SetFloat(kWetness, 0.0f);
        SetShown(windshieldRain_object, false);
      }
    }
  } else {
    SetShown(windshieldRain_object, true);
  }
  if (low) {
    SetShown(particles_waterTrail, true);
    SetShown(particles_waterSplash, true);
    SetShown(waterTrail_effect, true);
    if (Object* trail = particles_waterTrail.Get()) {
      const Vector3 at = trail->GetTransform().Position();
      const Vector3 surface(at.x, 0.2f, at.z);
      trail->GetTransform().SetPosition(surface);
      if (Object* splash = particles_waterSplash.Get()) {
        splash->GetTransform().SetPosition(surface);
      }
    }
  } else {
    SetShown(particles_waterTrail, false);
    SetShown(particles_waterSplash, false);
    SetShown(waterTrail_effect, false);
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
  SetShown(effects_damage_low, health > 30.0f && health <= 75.0f);
  SetShown(effects_damage_big, health <= 30.0f);
}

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

void Vehicle::RespawnStep() {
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
      body->SetKinematic(true);
    }
    GetObject().GetTransform().SetPose(position, rotation);
    if (body != nullptr) {
      body->SetKinematic(false);
    }
  } else {
    Log::Warning("[Vehicle] plane {0} has no respawn point; it respawns where it is", veh_id);
  }
  UseCamera(false);
  ShowRespawning(false);
  respawn = false;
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

void Vehicle::RefreshMaterials() {
  if (refresh_materials <= 0) {
    return;
  }
  for (const std::shared_ptr<Material>& copy : instanced_materials) {
    // Only shaders that draw a detail map take the scale.
    const Shader* shader = copy->GetShader().get();
    if (shader != nullptr && shader->FindProperty(kDetailMap) != nullptr) {
      copy->SetFloat(kDetailScale, refresh_materials < 2 ? 1.0f : 0.5f);
      --refresh_materials;
    }
  }
}

// ---- Each physics step: ground dust ----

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
    const float height =
        parent != nullptr ? parent->GetTransform().InverseTransformPoint(hit.point).y : hit.point.y;
    Vector3 local = transform.LocalPosition();
    local.y = height;
    transform.SetLocalPosition(local);
  } else if (dust->IsPlaying()) {
    dust->Stop(ParticleStop::kStopEmitting);
  }
}

// ---- Crashes, water and battle deaths ----

void Vehicle::OnCollisionEnter(const Collision& collision) {
  if (isMultiplayer || collision.object == nullptr || crashed) {
    return;
  }
  const int layer = collision.object->Layer();
  if (layer != kGroundLayer && layer != kSolidLayer) {
    return;
  }
  const FlightController* flight = flightController.Get();
  if (flight == nullptr || !flight->isFlying) {
    return;
  }
  if (const GameplayLink* gameplay = main.Get(); gameplay != nullptr && gameplay->WinOrFail()) {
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
  const FlightController* flight = flightController.Get();
  if (flight == nullptr || !flight->isFlying) {
    return;
  }
  if (const GameplayLink* gameplay = main.Get(); gameplay != nullptr && gameplay->WinOrFail()) {
    return;
  }
  SpawnExplosion("waterimpact" + std::to_string(Random::Default().Range(0, 2)));
  if (Settings::gameMode == Settings::GameModes::Multiplayer) {
    Log::Info("[Vehicle] On Water Enter");
    DestroyAndRespawn();
    return;
  }
  SetShown(gameObject_Audios, false);
  UseCamera(true);
  crashed = true;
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
  if (FlightController* flight = flightController.Get()) {
    if (RigidBody* body = flight->rb.Get()) {
      body->SetKinematic(true);
    }
  }
  crashed = true;
  if (GameplayLink* gameplay = Gameplay("the failed mission")) {
    gameplay->JobComplete(false);
  }
}

void Vehicle::DestroyAndRespawn() {
  const double now = GameSeconds();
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
    pivot->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, -20.0f));
  }
  if (body_pivot != nullptr) {
    body_pivot->GetTransform().SetLocalEulerAngles(Vector3::Zero());
  }
  GetObject().GetTransform().SetEulerAngles(Vector3::Zero());
  failVehicle = true;
}

}  // namespace kestrel::game
