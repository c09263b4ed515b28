#pragma once
// Vehicle: the record and root behaviour of every plane template. One record serves the plane
// the local player flies, the model in the garage showroom and a remote player's plane in a
// battle (Init's mode). It carries the plane's number, shop data and base stats; the stats raised
// by bought upgrades, read from the profile on every access; the saved skin and decal; and the
// crash, water-impact and battle-respawn handling and cosmetic effects of the player's plane.
//
// Promises: every stored value it reads is checked before use (a part level outside the part's
// table counts as the nearest level that exists, a skin or decal below -1 as none), each with
// one log line per record; a missing skin or decal texture shows none; a missing link is skipped
// with a log line, never dereferenced.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/battle_sync_link.h"
#include "aircraft/camera_rig_link.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/gameplay_link.h"
#include "aircraft/plane_links.h"
#include "aircraft/vehicle_cameras.h"
#include "aircraft/weapons_link.h"
#include "core/vehicle_tuning_parts.h"
#include "platform/anim/particle_system.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/physics/contact_listener.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::game {

class Vehicle : public Component, public ContactListener {
 public:
  // Init modes.
  static constexpr int kModeFlown = 0;
  static constexpr int kModeShowroom = 1;
  static constexpr int kModeRemote = 2;
  // Below this height over the sea the windshield gets wet and the spray shows.
  static constexpr float kWaterEffectsHeight = 25.0f;
  // Game seconds a battle death waits before the respawn, and guards against a second death.
  static constexpr double kRespawnDelay = 2.0;
  // Ground layers the dust ray and crashes react to.
  static constexpr int kGroundLayer = 10;
  static constexpr int kSolidLayer = 13;

  void OnCreate() override;
  void OnFrame() override;
  void OnStep() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  // Takes the links of a spawned plane for itself and its flight model; call before Init.
  void Link(const PlaneLinks& links);
  // Set-up for one of the three uses; an unknown mode changes nothing (logged).
  void Init(int mode);

  // Base stats plus the bonuses of the bought levels.
  float InfoSpeed() const;
  float InfoAgility() const;
  float InfoArmor() const;
  float InfoPower() const;
  float InfoOverall() const;

  // The bought level of each part, clamped to the levels its table has.
  int GetMyWingsLevel() const;
  int GetMyFuselageLevel() const;
  int GetMyCockpitLevel() const;
  int GetMyEngineLevel() const;
  int GetMyMissilesLevel() const;
  int GetMyMachingegunLevel() const;
  int GetMyFlaresLevel() const;

  // Chosen skin and decal, -1 for none.
  int GetSkin() const;
  void SetSkin(int skinId);
  void ApplySkin(int skin_id);
  int GetDecal() const;
  void SetDecal(int decalId);
  void ApplyDecal(int decalId);
  void ReturnToSavedSkin() { ApplySkin(GetSkin()); }
  void ReturnToSavedDecal() { ApplyDecal(GetDecal()); }
  void ReInitTuning() {
    ReturnToSavedSkin();
    ReturnToSavedDecal();
  }

  // Per-plane copies of the body and decal materials, then the saved skin and decal.
  void InitMaterials();
  // Directly: the canopy is shut at once; otherwise it closes over the next frames.
  void CloseCockpitCap(bool directly);
  // Moves the target-arrow pivot for the exterior view (0) or the cockpit and front views (1, 2).
  void AdjustPivot3DArrows(int cam);
  void StopAllSounds();

  // Crash on the ground (or in the air when not `hit_ground`), battle death, fly-away copy.
  void DestroyMe(bool hit_ground);
  void DestroyAndRespawn();
  void FailVehicle();

  // Fields in the order content lists them.
  int veh_id = 0;
  Handle<GameplayLink> main;
  // Set with `main` by whoever spawns the plane.
  Handle<CameraRigLink> cameraController;
  Handle<FlightDisplayLink> uIManager;
  Handle<FlightController> flightController;
  Handle<VehicleWeapons> weaponController;
  Handle<VehicleCameras> vehicleCameras;
  // Camera shake used when firing; held for the weapons and cameras.
  Handle<Component> camShaker;
  ObjectHandle ShadowShowroom;
  Handle<VehicleNetworkSync> vehicleMultiplayer;
  bool crashed = false;
  bool failVehicle = false;
  bool isMultiplayer = false;
  bool respawn = false;
  ObjectHandle pivot_3darrows;
  ObjectHandle pivot_3darrows_ext;
  ObjectHandle pivot_3darrows_int;
  ObjectHandle particles_waterTrail;
  ObjectHandle particles_waterSplash;
  ObjectHandle waterTrail_effect;
  ObjectHandle effects_damage_low;
  ObjectHandle effects_damage_big;
  ObjectHandle undesmokeParticleEmitterTemplate;
  ObjectHandle gameObject_Crashed;
  ObjectHandle gameObject_Pivot;
  ObjectHandle gameObject_Audios;
  ObjectHandle gameObject_Interior;
  ObjectHandle pivotCockpitCap;
  ObjectHandle pilot;
  ObjectHandle fake_pilot_pos;
  std::vector<Handle<MeshRenderer>> main_renderers;
  // Set by code: materials are not content values yet.
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Material>> instanced_materials;
  int refresh_materials = 0;
  std::vector<Handle<MeshRenderer>> decal_renderers;
  std::shared_ptr<Material> decal_material;
  std::shared_ptr<Material> instanced_decal;
  // Held for the cockpit-glass effects; never called here.
  Handle<Component> windshieldRain_speed;
  ObjectHandle windshield_normal;
  ObjectHandle windshieldRain_object;
  Handle<MeshRenderer> windshieldRain_mesh;
  Handle<Component> windshieldRain;
  std::shared_ptr<Material> windshieldRain_material;
  std::shared_ptr<VehicleTuningParts> vehicleTuningParts;
  int info_tier = 0;
  int price_credits = 0;
  int price_coins = 0;
  float info_speed = 1500.0f;
  float info_agility = 400.0f;
  float info_power = 420.0f;
  float info_armor = 390.0f;
  float info_overall = 400.0f;

 private:
  enum class Part : int { kWings, kFuselage, kCockpit, kEngine, kMissiles, kMachineguns, kFlares };

  int PartLevel(Part part) const;
  TuningBonus PartBonus(Part part) const;
  // InfoArmor / info_armor, or 1 when the base armour is not positive.
  float ArmorRatio() const;
  int ReadLook(const char* what, bool skin) const;
  void ApplyLookTexture(std::shared_ptr<Texture>& texture, const char* stem, int id,
                        const char* what) const;
  void WaterEffects(float frame_time);
  void DamageSmoke();
  void CanopyStep(float frame_time);
  void RespawnStep();
  void RefreshMaterials();
  void SpawnExplosion(const std::string& name);
  // A hit of the ground or the sea counts: the plane flies and the game has not ended yet.
  bool ImpactCounts() const;
  GameplayLink* Gameplay(const char* what) const;
  // The crash camera, or the exterior one after a respawn.
  void UseCamera(bool crash);
  void ShowRespawning(bool respawning);
  FlightController* Flight(const char* what) const;
  VehicleWeapons* Weapons(const char* what) const;
  void LogOnce(std::uint32_t bit, const std::string& text) const;

  double death_time_ = 0.0;
  // No battle death yet: the first is always handled.
  double last_mp_destroy_time_ = -std::numeric_limits<double>::infinity();
  ObjectHandle undesmokeParticleEmitterInstance_;
  Handle<ParticleSystem> undesmokeParticleSystem_;
  bool closeCockpitCap_ = false;
  float windshield_wetness_ = 0.0f;
  // Which one-time warnings this record has given.
  mutable std::uint32_t logged_ = 0;
};

}  // namespace kestrel::game
