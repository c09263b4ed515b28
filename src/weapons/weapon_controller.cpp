/*
 * Runs the weapons of one plane: gun, missiles, target lock, flares, missile alert and the damage
 * it takes. Init finds the links that the other methods read. OnFrame drives the timed steps:
 * FireMachineGun sets the flag GunStep acts on, and FireFlares starts the salvo FlareStep spawns,
 * while FireMissile launches at once. LockStep leaves its result in tempTarget, where FireMissile
 * picks it up. last_missile_launch gates both launching and reloading. Rounds come from a shared
 * pool, so pylon slots and the target are kept as handles and looked up again at each use.
 */
#include "weapons/weapon_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "cameras/transform_shaker.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "enemies/enemy.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "weapons/bullet.h"
#include "weapons/flare.h"
#include "weapons/gun_heat.h"
#include "weapons/missile.h"

namespace kestrel::game {

namespace {

bool InBattle() {
  return Settings::gameMode == Settings::GameModes::Multiplayer;
}

// Accepts null, so the result of a handle lookup can be passed straight in.
bool Live(const Object* object) {
  return object != nullptr && object->ActiveInHierarchy() && !object->IsDestroying();
}

// A missile homing on the plane from within `radius` of `position`; one ending this frame no
// longer counts.
bool HomingWithin(const TrackedMissile* missile, Vector3 position, float radius) {
  // Shared by FireFlares and AlertStep, so the missiles that raise the alert are the ones a flare
  // can shake off. The distance must be strictly below the radius.
  return missile != nullptr && !missile->GetObject().IsDestroying() &&
         !missile->StoppedTracking() &&
         Vector3::Distance(missile->MissilePosition(), position) < radius;
}

void StopIfPlaying(AudioSource* source) {
  if (source != nullptr && source->IsPlaying()) {
    source->Stop();
  }
}

// Leaves a playing source alone, so it can be called on each shot or frame.
void PlayIfSilent(AudioSource* source) {
  if (source != nullptr && !source->IsPlaying()) {
    source->Play();
  }
}

// Share of the interval that has passed, as 0 to 1: 1.5 of 6 seconds gives 0.25. An interval of
// zero or less counts as finished, which also avoids the division.
float Progress(float elapsed, float interval) {
  return interval > 0.0f ? std::clamp(elapsed / interval, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

float WeaponController::Now() const {
  return static_cast<float>(GetWorld().Time().Time());
}

FlightController* WeaponController::Flight() const {
  return flightController.Get();
}

bool WeaponController::Flying() const {
  const FlightController* flight = Flight();
  return flight != nullptr && flight->isFlying;
}

// Links that are already set are kept; only empty ones are searched for. The vehicle comes first
// because the flight controller is taken from it.
void WeaponController::Init() {
  if (!vehicle) {
    vehicle = GetObject().GetComponent<Vehicle>();
  }
  if (!flightController) {
    if (const Vehicle* plane = vehicle.Get()) {
      flightController = plane->flightController;
    }
  }
  if (FlightController* flight = Flight()) {
    // The plane's evasive loop breaks the track of the missiles within the same radius.
    flight->enemyMissileDistanceAlert = enemyMissile_distanceAlert;
  }
  World& world = GetWorld();
  if (!gameplay) {
    if (Object* controller = world.Find(WeaponsGameplayLink::kObjectName)) {
      gameplay = controller->GetComponent<WeaponsGameplayLink>();
    }
  }
  if (!screen) {
    screen = world.FindComponent<WeaponsScreenLink>();
  }
  if (const WeaponsScreenLink* display = screen.Get()) {
    // Scales the field in place, so a second Init with a screen would scale the scaled value
    // again.
    uiLockingDistance = display->ScaleByWidth(uiLockingDistance);
  }
  remaining_flares = tot_flares;
  // A plane template without its mounts flies, but that weapon stays silent: say so once.
  const std::string& plane = GetObject().Name();
  // The pairs hold pointers to the handles, so the loop tests the members themselves.
  for (const auto& [mount, name] : {std::pair{&missile_spawn_l, "missile_spawn_l"},
                                    std::pair{&missile_spawn_r, "missile_spawn_r"},
                                    std::pair{&machinegun_transform, "machinegun_transform"}}) {
    if (!*mount) {
      Log::Warning("[WeaponController] {0} has no {1}: what it holds is never fired", plane, name);
    }
  }
}

// tot_missiles goes down with each launch, so this reports the missiles left. tot_flares is not
// spent; remaining_flares is what counts down.
WeaponLoadout WeaponController::Loadout() const {
  return {realLockingDistance, missiles_launch_interval, tot_missiles, tot_flares,
          flares_cooldown_seconds};
}

// A new flare count takes effect at the next Init, which copies it into remaining_flares; the
// other values apply at once.
void WeaponController::SetLoadout(const WeaponLoadout& loadout) {
  realLockingDistance = loadout.realLockingDistance;
  missiles_launch_interval = loadout.missiles_launch_interval;
  tot_missiles = loadout.tot_missiles;
  tot_flares = loadout.tot_flares;
  flares_cooldown_seconds = loadout.flares_cooldown_seconds;
}

// Stops only the sound. The trigger flag stays as it is, so the next bullet or a near missile
// starts the audio again.
void WeaponController::StopSounds() {
  StopIfPlaying(audio_machinegun.Get());
  StopIfPlaying(audio_missilealert.Get());
}

float WeaponController::MachineGunHealth() const {
  return GunHeat::Health(totTimeMachineGun, machinegun_heatup_seconds);
}

void WeaponController::OnFrame() {
  const float now = Now();
  if (PlayState::Running()) {
    const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
    LoadPylons(now);
    GunStep(now, dt);
    LockStep(now);
    FlareStep(dt);
    AlertStep();
  }
  // Outside the running check, so the recharge bars go on following the clock when the weapon
  // steps are held.
  RechargeStep(now);
}

// Does not look at what the slot holds; callers must first make sure it is empty, or the handle to
// the old missile is lost. Returns null without a mount, a pool or a spawned missile, and then
// leaves the slot alone.
Object* WeaponController::LoadPylon(int side) {
  Object* mount = PylonMount(side);
  World& world = GetWorld();
  if (mount == nullptr || !world.GetPools().Exists(kPool)) {
    return nullptr;
  }
  const Transform& at = mount->GetTransform();
  Object* missile =
      world.GetPools().Get(kPool).Spawn(kMissileTemplate, at.Position(), at.Rotation());
  if (missile == nullptr) {
    return nullptr;
  }
  missile->SetParent(mount, true);
  PylonSlot(side) = missile->Handle();
  return missile;
}

void WeaponController::LoadPylons(float now) {
  // Empty pylons stay bare until the launch interval has passed. tot_missiles counts launches, not
  // what hangs on the wings, so with one left both sides are still filled.
  if (!(now - last_missile_launch > missiles_launch_interval) || tot_missiles < 1) {
    return;
  }
  for (int side = 0; side < 2; ++side) {
    if (!Live(PylonSlot(side).Get())) {
      LoadPylon(side);
    }
  }
}

// Only records the trigger; GunStep fires the bullets. Pressing it while the plane is not flying
// counts as letting go.
void WeaponController::FireMachineGun(bool fire) {
  if (fire && Flying()) {
    machinegunIsShooting = true;
    return;
  }
  machinegunIsShooting = false;
  StopIfPlaying(audio_machinegun.Get());
}

void WeaponController::GunStep(float now, float dt) {
  // At most one bullet leaves per frame, so an interval shorter than a frame fires at the frame
  // rate.
  if (machinegunIsShooting && now - last_bullet_shot > bullet_shot_interval &&
      tot_machinegun >= 1 && !machinegun_heated) {
    FireBullet(now);
  }
  // Runs with the trigger up as well as down, so the heat state moves on between bursts. When it
  // reports true the trigger is released, and firing needs a new FireMachineGun(true).
  if (GunHeat::Step(totTimeMachineGun, machinegun_heated, machinegun_heatup_seconds, dt,
                    machinegunIsShooting)) {
    FireMachineGun(false);
    PlayRadio(&RadioLink::PlayMachinegunOverheat);
  }
}

// Empty without a screen, a crosshair or a main camera. FireBullet then keeps the muzzle's current
// direction, and FireMissile flies with nothing to hit.
std::optional<WeaponController::AimRay> WeaponController::CrosshairRay() const {
  const WeaponsScreenLink* display = screen.Get();
  const std::optional<Vector2> viewport =
      display != nullptr ? display->CrosshairViewport() : std::nullopt;
  const Camera* camera = Camera::Main();
  if (!viewport || camera == nullptr) {
    return std::nullopt;
  }
  const Ray ray = camera->ViewportPointToRay(*viewport);
  return AimRay{ray.origin, ray.direction};
}

// No physics world and no hit within kAimRange look the same to the caller: open sky.
std::optional<Vector3> WeaponController::AimPointAlong(const AimRay& ray) const {
  PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
  if (physics == nullptr) {
    return std::nullopt;
  }
  RaycastHit hit;
  // Trigger volumes (borders, pick-ups) never stop the aim.
  if (!physics->Raycast(ray.origin, ray.direction, hit, kAimRange, hitLayers,
                        TriggerPolicy::kIgnore)) {
    return std::nullopt;
  }
  return hit.point;
}

void WeaponController::FireBullet(float now) {
  Object* muzzle = machinegun_transform.Get();
  World& world = GetWorld();
  if (muzzle == nullptr || !world.GetPools().Exists(kPool)) {
    return;
  }
  Transform& aim = muzzle->GetTransform();
  // At what the crosshair's line meets, or along the line in open sky. LookAt leaves the muzzle
  // as it is when the point is the muzzle itself.
  if (const std::optional<AimRay> ray = CrosshairRay()) {
    // Turned before the spawn, which copies the muzzle's rotation. On a hit the shot converges on
    // the point seen under the crosshair; in open sky it runs parallel to the camera's line.
    aim.LookAt(AimPointAlong(*ray).value_or(aim.Position() + ray->direction));
  }
  Pool& pool = world.GetPools().Get(kPool);
  Object* round = pool.Spawn(kBulletTemplate, aim.Position(), aim.Rotation());
  if (round == nullptr) {
    return;
  }
  Bullet* bullet = round->GetComponent<Bullet>();
  // A spawned round without a Bullet goes straight back to the pool and costs no ammunition.
  if (bullet == nullptr) {
    pool.Despawn(round);
    return;
  }
  // Sent once the round is known to exist, so the room hears of no shot that failed here.
  if (WeaponsBattleLink* room = battle.Get(); room != nullptr && InBattle()) {
    room->FireBullet(GetObject(), aim.Position(), aim.Rotation());
  }
  bullet->mpShooterId = mpShooterID;
  bullet->Initiate();
  PlayIfSilent(audio_machinegun.Get());
  // Ammunition and the shot time change only after a successful shot, so a failed one is tried
  // again next frame.
  tot_machinegun -= 1;
  last_bullet_shot = now;
}

void WeaponController::FireMissile() {
  Vehicle* plane = vehicle.Get();
  FlightController* flight = Flight();
  const float now = Now();
  World& world = GetWorld();
  if (plane == nullptr || flight == nullptr || !flight->isFlying ||
      !(now - last_missile_launch > missiles_launch_interval) || tot_missiles <= 0 ||
      !world.GetPools().Exists(kPool)) {
    return;
  }
  // Any value but 1 means side 0, which keeps the side a valid index into the two pylons.
  const int side = curr_missile_side == 1 ? 1 : 0;
  ObjectHandle& slot = PylonSlot(side);
  // A handle can still resolve to an inactive or dying missile; clearing it makes the code below
  // load a fresh one.
  if (!Live(slot.Get())) {
    slot = ObjectHandle();
  }
  Object* loaded = slot.Get();
  // LoadPylons may not have filled this side yet, so the missile is loaded on the spot.
  if (loaded == nullptr) {
    loaded = LoadPylon(side);
  }
  if (loaded == nullptr) {
    return;
  }
  // Moved under the pool's root, so it no longer follows the plane. The slot is cleared next, or
  // LoadPylons would take the flying missile for one still on the wing.
  loaded->SetParent(world.GetPools().Get(kPool).Root(), true);
  slot = ObjectHandle();
  Missile* missile = loaded->GetComponent<Missile>();
  if (missile == nullptr) {
    return;
  }
  // The bars exist only on a screen. The circle follows the side launched last, so both its bar
  // and the circle restart from empty.
  if (screen) {
    missile_recharge_[side] = {true, now};
    missile_circle_side_ = side;
    Fill(side == 0 ? RechargeDisplay::kMissileLeft : RechargeDisplay::kMissileRight, 0.0f);
    Fill(RechargeDisplay::kMissileCircle, 0.0f);
  }
  const float power =
      kMissilePower + kMissilePowerPerLevel * static_cast<float>(plane->GetMyMissilesLevel());
  MissileLaunch launch;
  launch.speed = flight->currSpeed;
  launch.shot_by_enemy = false;
  launch.precision = 1.0f;
  launch.hit_power = power;
  launch.sender = &GetObject();
  launch.shooter_id = mpShooterID;
  // With a locked target the missile homes on it, and in battle the room is told if it is an
  // Enemy. Without one it gets the point under the crosshair.
  if (Object* target = tempTarget.Get()) {
    launch.target = target;
    missile->Initiate(launch);
    Enemy* enemy = target->GetComponent<Enemy>();
    if (WeaponsBattleLink* room = battle.Get(); room != nullptr && enemy != nullptr && InBattle()) {
      room->FireMissile(*enemy, power);
    }
  } else {
    const std::optional<AimRay> ray = CrosshairRay();
    const std::optional<Vector3> point = ray ? AimPointAlong(*ray) : std::nullopt;
    // The flag tells open sky from a real point; the zero vector below is only a filler.
    launch.nothing_to_hit = !point.has_value();
    launch.no_target_point = point.value_or(Vector3::Zero());
    missile->Initiate(launch);
  }
  if (auto* shaker = dynamic_cast<TransformShaker*>(plane->camShaker.Get())) {
    shaker->Shake(kShakeSeconds);
  }
  curr_missile_side = (side + 1) % 2;
  tot_missiles -= 1;
  // Set last, so the early returns above cost neither a missile nor the wait. One time serves both
  // pylons.
  last_missile_launch = now;
}

// Null when any link of the chain is missing or the marker is not placed, so callers need a single
// test.
EnemyMarker* WeaponController::MarkerOf(const Object* enemy) const {
  const Enemy* target = enemy != nullptr ? enemy->GetComponent<Enemy>() : nullptr;
  EnemyMarker* marker = target != nullptr ? target->enemy_crosshair.Get() : nullptr;
  return marker != nullptr && marker->Placed() ? marker : nullptr;
}

// `index` must lie inside `enemies`; it is not checked here.
LockSubject WeaponController::SubjectAt(std::span<const ObjectHandle> enemies, int index) const {
  LockSubject subject;
  const Object* enemy = enemies[static_cast<size_t>(index)].Get();
  subject.present = Live(enemy);
  if (!subject.present) {
    return subject;
  }
  subject.position = enemy->GetTransform().Position();
  if (const EnemyMarker* marker = MarkerOf(enemy)) {
    subject.has_marker = true;
    subject.team_mate = marker->TeamMate();
    subject.marker = marker->LocalPosition();
  }
  return subject;
}

LockView WeaponController::CurrentLockView() const {
  const WeaponsScreenLink* display = screen.Get();
  const std::optional<Vector2> crosshair =
      display != nullptr ? display->CrosshairLocal() : std::nullopt;
  const Transform& plane = GetObject().GetTransform();
  LockView view;
  view.crosshair = crosshair.value_or(Vector2());
  // Without a crosshair no marker is near it.
  view.ui_radius = crosshair ? uiLockingDistance : -1.0f;
  view.plane_position = plane.Position();
  view.plane_forward = plane.Forward();
  view.range = realLockingDistance;
  return view;
}

// Moves through three stages. While tryToLock is false it searches for a candidate; then it waits
// kLockHoldSeconds without testing; after that it tests the candidate each frame and keeps it as
// tempTarget until a test fails. The next search starts on a later frame.
void WeaponController::LockStep(float now) {
  if (Settings::gameMode == Settings::GameModes::FreeRide) {
    return;
  }
  WeaponsGameplayLink* controller = gameplay.Get();
  const std::span<const ObjectHandle> enemies =
      controller != nullptr ? controller->WaveEnemies() : std::span<const ObjectHandle>();
  const LockView view = CurrentLockView();
  if (!tryToLock) {
    uiLastDist = 100000.0f;
    subjects_.clear();
    for (size_t i = 0; i < enemies.size(); ++i) {
      // Absent enemies are added as well, so that a position in subjects_ is also the position in
      // `enemies`, as pick->index requires.
      subjects_.push_back(SubjectAt(enemies, static_cast<int>(i)));
    }
    if (const std::optional<LockCandidate> pick = NearestCandidate(view, subjects_)) {
      currEnemy = pick->index;
      uiLastDist = pick->marker_distance;
      firstLockAttempt_time = now;
      tryToLock = true;
    }
    return;
  }
  if (!(now - firstLockAttempt_time > kLockHoldSeconds)) {
    return;
  }
  // The wave's list is fetched anew each frame and may have become shorter than the stored index.
  if (currEnemy < 0 || static_cast<size_t>(currEnemy) >= enemies.size()) {
    tryToLock = false;
    return;
  }
  const LockSubject subject = SubjectAt(enemies, currEnemy);
  if (!subject.present || !subject.has_marker ||
      !PassesLockTests(view, subject.marker, subject.position)) {
    UnlockTarget(currEnemy);
    return;
  }
  Object* enemy = enemies[static_cast<size_t>(currEnemy)].Get();
  // This point is reached on each frame of a lock, so the sound plays only when the target
  // changes.
  if (tempTarget.Get() != enemy && controller != nullptr) {
    controller->PlayTargetLocked();
  }
  // Not null here: has_marker was set from the same lookup a few lines above.
  MarkerOf(enemy)->TargetLock();
  tempTarget = enemy->Handle();
}

// An index outside the list only skips the marker; the target and the lock attempt are dropped
// either way.
void WeaponController::UnlockTarget(int index) {
  const WeaponsGameplayLink* controller = gameplay.Get();
  const std::span<const ObjectHandle> enemies =
      controller != nullptr ? controller->WaveEnemies() : std::span<const ObjectHandle>();
  if (index >= 0 && static_cast<size_t>(index) < enemies.size()) {
    if (EnemyMarker* marker = MarkerOf(enemies[static_cast<size_t>(index)].Get())) {
      marker->TargetFree();
    }
  }
  tempTarget = ObjectHandle();
  tryToLock = false;
}

std::vector<Handle<TrackedMissile>> WeaponController::EnemyMissiles() const {
  const Vehicle* plane = vehicle.Get();
  const GameplayLink* main = plane != nullptr ? plane->main.Get() : nullptr;
  return main != nullptr ? main->EnemyMissiles() : std::vector<Handle<TrackedMissile>>();
}

// Starts a salvo: the cooldown, the counter and the bar are set here, and FlareStep spawns the
// flares over the following frames.
void WeaponController::FireFlares() {
  const float now = Now();
  if (!Flying() || remaining_flares <= 0 || now - last_flare_time < flares_cooldown_seconds) {
    return;
  }
  flaresAreOn = true;
  flareTimer = 0.0f;
  flaresSpawned = 0;
  last_flare_time = now;
  remaining_flares -= 1;
  flare_recharge_ = {true, now};
  // Fill fails without a screen, and then there is no bar to animate.
  if (!Fill(RechargeDisplay::kFlareCircle, 0.0f)) {
    flare_recharge_.running = false;
  }
  // The decoy is this instant: the missiles near the plane now lose their target.
  const Vector3 position = GetObject().GetTransform().Position();
  for (const Handle<TrackedMissile>& entry : EnemyMissiles()) {
    TrackedMissile* missile = entry.Get();
    if (HomingWithin(missile, position, enemyMissile_distanceAlert)) {
      missile->ClearTarget();
    }
  }
}

void WeaponController::FlareStep(float dt) {
  if (!flaresAreOn || !(Now() - last_flare_time > kFlareDelay)) {
    return;
  }
  // Counting starts after kFlareDelay, so the first flare comes one spacing later. The timer
  // restarts from zero, so a long frame still yields a single flare.
  flareTimer += dt;
  if (flareTimer < kFlareSpacing) {
    return;
  }
  flareTimer = 0.0f;
  World& world = GetWorld();
  const Transform& plane = GetObject().GetTransform();
  if (world.GetPools().Exists(kPool)) {
    // Two units ahead and half a unit below: a level plane at (0, 100, 0) facing +z drops it at
    // (0, 99.5, 2).
    const Vector3 at = plane.Position() + plane.Forward() * 2.0f - plane.Up() * 0.5f;
    if (Object* spawned = world.GetPools().Get(kPool).Spawn(kFlareTemplate, at, plane.Rotation())) {
      if (Flare* flare = spawned->GetComponent<Flare>()) {
        const FlightController* flight = Flight();
        const RigidBody* body = flight != nullptr ? flight->rb.Get() : nullptr;
        flare->Init(body != nullptr ? body->Velocity() : Vector3::Zero());
      }
    }
  }
  // Counted even when nothing was spawned, so the salvo ends without a pool too.
  flaresSpawned += 1;
  if (flaresSpawned >= kFlaresPerSalvo) {
    flaresAreOn = false;
  }
}

// One missile is enough, so the search stops at the first. The sound helpers change nothing when
// the state is unchanged, which allows calling them each frame.
void WeaponController::AlertStep() {
  const Vector3 position = GetObject().GetTransform().Position();
  bool near = false;
  for (const Handle<TrackedMissile>& entry : EnemyMissiles()) {
    if (HomingWithin(entry.Get(), position, enemyMissile_distanceAlert)) {
      near = true;
      break;
    }
  }
  missileIsNear = near;
  if (near) {
    PlayIfSilent(audio_missilealert.Get());
  } else {
    StopIfPlaying(audio_missilealert.Get());
  }
  if (WeaponsScreenLink* display = screen.Get()) {
    display->MissileAlert(near);
  }
}

void WeaponController::Hit(float hit_power) {
  Vehicle* plane = vehicle.Get();
  if (plane != nullptr && InBattle() && plane->respawn) {
    return;
  }
  // A plane already down, or a game already decided, takes no more damage.
  const GameplayLink* main = plane != nullptr ? plane->main.Get() : nullptr;
  // NaN must not reach health: every comparison with it is false, so the plane could no longer be
  // brought down.
  if ((plane != nullptr && plane->crashed) || (main != nullptr && main->WinOrFail()) ||
      !std::isfinite(hit_power)) {
    return;
  }
  health -= hit_power;
  // A fatal hit ends here, without the hit explosion or the damage call on the radio.
  if (health <= 0.0f) {
    if (plane != nullptr) {
      if (InBattle()) {
        plane->DestroyAndRespawn();
      } else {
        plane->DestroyMe(false);
      }
    }
    return;
  }
  World& world = GetWorld();
  if (world.GetPools().Exists(kExplosionsPool)) {
    world.GetPools()
        .Get(kExplosionsPool)
        .Spawn(kHitExplosion, GetObject().GetTransform().Position(), Quaternion::Identity());
  }
  // Chosen by the health left after this hit, not by the size of the hit.
  PlayRadio(health > kLightDamageHealth ? &RadioLink::PlayDamagedLite
                                        : &RadioLink::PlayDamagedHeavy);
}

// Takes the line as a pointer to a member of RadioLink, so the null checks stand in one place;
// without a radio nothing is said.
void WeaponController::PlayRadio(void (RadioLink::*line)()) {
  const FlightController* flight = Flight();
  if (RadioLink* radio = flight != nullptr ? flight->radioVoice.Get() : nullptr) {
    (radio->*line)();
  }
}

// False means that no screen took the value; FireFlares and RechargeStep use that to stop the
// flare bar.
bool WeaponController::Fill(RechargeDisplay display, float fill) {
  WeaponsScreenLink* shown = screen.Get();
  return shown != nullptr && shown->SetRecharge(display, fill);
}

void WeaponController::RechargeStep(float now) {
  for (int side = 0; side < 2; ++side) {
    Recharge& bar = missile_recharge_[side];
    if (!bar.running) {
      continue;
    }
    const float elapsed = now - bar.started;
    const float fill = Progress(elapsed, missiles_launch_interval);
    Fill(side == 0 ? RechargeDisplay::kMissileLeft : RechargeDisplay::kMissileRight, fill);
    if (side == missile_circle_side_) {
      Fill(RechargeDisplay::kMissileCircle, fill);
    }
    // Decided after the fill is drawn, so the last pass still shows a full bar. With an interval
    // of 5 and 5.2 elapsed it draws 1.0, then stops.
    bar.running = elapsed < missiles_launch_interval;
  }
  if (flare_recharge_.running) {
    const float elapsed = now - flare_recharge_.started;
    // The fill stands before the time test for the same reason: `&&` would otherwise skip drawing
    // the full circle once the cooldown is over.
    flare_recharge_.running =
        Fill(RechargeDisplay::kFlareCircle, Progress(elapsed, flares_cooldown_seconds)) &&
        elapsed < flares_cooldown_seconds;
  }
}

}  // namespace kestrel::game
