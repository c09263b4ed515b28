/*
 * Drives a plane's WeaponController through its missiles, gun, target lock, damage, flares, alerts
 * and aiming. The tests call its fire, hit and unlock methods or move markers and fake missiles,
 * advance the world with Frames or Seconds, then read the controller's fields and what the fakes
 * recorded. Time limits are mostly checked a little before and a little after they fall due.
 * World, pools and fakes are shared within a test, so loops that build a plane per case destroy it
 * and step a frame before the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "aircraft/vehicle_detail.h"
#include "core/profile_keys.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "weapon_controller_test_support.h"
#include "weapons/gun_heat.h"
#include "weapons/lock_rule.h"

namespace kestrel::game::testing {
namespace {

// Missiles still hanging on a pylon are components in the world too, so the `launched` flag is
// what separates them from shots.
int LaunchedMissiles(const World& world) {
  int launched = 0;
  for (const Missile* missile : world.FindComponents<Missile>()) {
    launched += missile->launched ? 1 : 0;
  }
  return launched;
}

int LaunchedBullets(const World& world) {
  int launched = 0;
  for (const Bullet* bullet : world.FindComponents<Bullet>()) {
    launched += bullet->launched ? 1 : 0;
  }
  return launched;
}

TEST_F(WeaponControllerTest, ASecondMissileWaitsForTheLaunchIntervalAndLeavesTheOtherPylon) {
  WeaponController& weapons = MakeArmedPlane();
  Frames(1);
  // The pointers are taken before the first shot, so the test can keep watching both missiles
  // whatever the controller later does with its slots.
  Object* left = weapons.tempMissileTransform_L.Get();
  Object* right = weapons.tempMissileTransform_R.Get();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->Parent(), weapons.missile_spawn_l.Get());
  const int start = weapons.tot_missiles;

  weapons.FireMissile();
  EXPECT_TRUE(left->GetComponent<Missile>()->launched);
  EXPECT_FALSE(right->GetComponent<Missile>()->launched);
  // A launched missile has to leave its pylon, or it would go on moving with the plane.
  EXPECT_NE(left->Parent(), weapons.missile_spawn_l.Get());
  EXPECT_EQ(weapons.tot_missiles, start - 1);

  Seconds(1.0);
  weapons.FireMissile();
  EXPECT_EQ(weapons.tot_missiles, start - 1) << "a press 1 s later fires nothing";
  EXPECT_FALSE(right->GetComponent<Missile>()->launched);

  // Together with the 1.0 s above this makes 2.01 s since the first launch, just past the 2 s
  // interval of missile level 0.
  Seconds(1.01);
  weapons.FireMissile();
  EXPECT_EQ(weapons.tot_missiles, start - 2);
  EXPECT_TRUE(right->GetComponent<Missile>()->launched);
  // Left then right brings the side back to 0, so the next launch would be from the left again.
  EXPECT_EQ(weapons.curr_missile_side, 0);
  EXPECT_EQ(LaunchedMissiles(world_), 2);
}

TEST_F(WeaponControllerTest, TheMissileLevelSetsStoresIntervalRangeAndPower) {
  struct Case {
    int level;
    int missiles;
    float interval;
    float range;
    float power;
  };
  // Pins levels 0 and 4. Between them the stores rise by 400, the interval falls by 1.6 s, the
  // range grows by 400 and the power by 20.
  for (const Case& c : {Case{0, 100, 2.0f, 1500.0f, 80.0f}, Case{4, 500, 0.4f, 1900.0f, 100.0f}}) {
    SCOPED_TRACE("missile level " + std::to_string(c.level));
    // Written before the plane is built, because the expectations right after MakeArmedPlane
    // already depend on the level.
    vehicle_detail::WriteInt(ProfileKeys::kTuningMissiles, 0, c.level);
    WeaponController& weapons = MakeArmedPlane();
    EXPECT_EQ(weapons.tot_missiles, c.missiles);
    EXPECT_NEAR(weapons.missiles_launch_interval, c.interval, 1e-5f);
    EXPECT_FLOAT_EQ(weapons.realLockingDistance, c.range);
    Frames(1);
    // Held before firing, since afterwards the slot need not name the missile that left.
    Object* loaded = weapons.tempMissileTransform_L.Get();
    ASSERT_NE(loaded, nullptr);
    weapons.FireMissile();
    EXPECT_FLOAT_EQ(loaded->GetComponent<Missile>()->hit_power, c.power);
    world_.Destroy(&weapons.GetObject());
    Frames(1);
  }
}

// Closes one gate at a time: a store but no flight, then flight but no store, then both open. No
// time passes between the presses, so the last one also shows that a refused press starts no
// launch interval.
TEST_F(WeaponControllerTest, MissilesNeedAFlyingPlaneAndAStoreLeft) {
  WeaponController& weapons = MakeArmedPlane();
  Frames(1);
  flight_->isFlying = false;
  weapons.FireMissile();
  EXPECT_EQ(LaunchedMissiles(world_), 0);
  flight_->isFlying = true;
  weapons.tot_missiles = 0;
  weapons.FireMissile();
  EXPECT_EQ(LaunchedMissiles(world_), 0);
  weapons.tot_missiles = 1;
  weapons.FireMissile();
  EXPECT_EQ(LaunchedMissiles(world_), 1);
  EXPECT_EQ(weapons.tot_missiles, 0);
}

TEST_F(WeaponControllerTest, ALockedMissileHomesOnTheTargetAndALostTargetLeavesItUntargeted) {
  WeaponController& weapons = MakeArmedPlane();
  AddWaveTarget(kPlanePosition + Vector3(0.0f, 0.0f, 1000.0f), {20.0f, 0.0f});
  // One second of holding the candidate plus a margin of 0.1 s.
  Seconds(1.1);
  Object* target = WaveTarget(0);
  ASSERT_EQ(weapons.LockedTarget(), target);
  Object* first = weapons.tempMissileTransform_L.Get();
  weapons.FireMissile();
  EXPECT_EQ(first->GetComponent<Missile>()->target.Get(), target);

  world_.Destroy(target);
  // Long enough for the 2 s launch interval, so the second press does fire and the missing target
  // is the one thing that differs.
  Seconds(2.1);
  EXPECT_EQ(weapons.LockedTarget(), nullptr);
  Object* second = weapons.tempMissileTransform_R.Get();
  ASSERT_NE(second, nullptr);
  weapons.FireMissile();
  const Missile* untargeted = second->GetComponent<Missile>();
  EXPECT_TRUE(untargeted->launched);
  EXPECT_EQ(untargeted->target.Get(), nullptr);
  EXPECT_TRUE(untargeted->nothingToHit) << "no crosshair ray without a camera";
}

TEST_F(WeaponControllerTest, TheLockHoldsItsCandidateForASecondThenLocksWithOneTone) {
  WeaponController& weapons = MakeArmedPlane();
  FakeMarker& marker = AddWaveTarget(kPlanePosition + Vector3(0.0f, 0.0f, 1000.0f), {50.0f, 0.0f});
  // The search takes up a candidate within one frame; the lock itself needs the full second.
  Frames(1);
  EXPECT_TRUE(weapons.tryToLock);
  Seconds(0.95);
  EXPECT_EQ(weapons.LockedTarget(), nullptr);
  EXPECT_FALSE(marker.locked);
  // The first frame, 0.95 s and this 0.1 s add up to just over 1 s, so the lock falls between the
  // two sets of checks.
  Seconds(0.1);
  EXPECT_EQ(weapons.LockedTarget(), WaveTarget(0));
  EXPECT_TRUE(marker.locked);
  EXPECT_EQ(missile_list_->lock_tones, 1);
  // Re-tested every frame, the same lock plays no second tone.
  Seconds(3.0);
  EXPECT_EQ(weapons.LockedTarget(), WaveTarget(0));
  EXPECT_EQ(missile_list_->lock_tones, 1);

  // The target is still in view, so the search takes it up again, but it has to be held for
  // another full second.
  weapons.UnlockCurrentTarget();
  EXPECT_EQ(weapons.LockedTarget(), nullptr);
  EXPECT_FALSE(marker.locked);
  Seconds(1.05);
  EXPECT_EQ(missile_list_->lock_tones, 2) << "a new lock after an unlock has its tone";
}

// In both cases the marker leaves the lock radius right after the search begins and is outside
// halfway through. The cases differ in where it stands at about 1 s, so leaving in between neither
// cancels the lock nor restarts the wait.
TEST_F(WeaponControllerTest, OnlyWhereTheCandidateIsAtTheOneSecondCheckDecides) {
  struct Case {
    const char* name;
    Vector2 at_check;
    bool locked;
  };
  for (const Case& c :
       {Case{"back inside", {100.0f, 0.0f}, true}, Case{"still outside", {1000.0f, 0.0f}, false}}) {
    SCOPED_TRACE(c.name);
    // Targets and tones from the previous case would otherwise still be in the shared list.
    missile_list_->wave.clear();
    missile_list_->lock_tones = 0;
    WeaponController& weapons = MakeArmedPlane();
    FakeMarker& marker =
        AddWaveTarget(kPlanePosition + Vector3(0.0f, 0.0f, 800.0f), {100.0f, 0.0f});
    Frames(1);
    ASSERT_TRUE(weapons.tryToLock);
    marker.position = {1000.0f, 0.0f};
    Seconds(0.5);
    marker.position = c.at_check;
    // 0.01 s, 0.5 s and 0.55 s bring the clock to about 1.06 s, just past the check.
    Seconds(0.55);
    EXPECT_EQ(weapons.LockedTarget() != nullptr, c.locked);
    EXPECT_EQ(marker.locked, c.locked);
    EXPECT_EQ(weapons.tryToLock, c.locked);
    if (!c.locked) {
      // A candidate that fails the check has to have its marker freed; being freed more than once
      // is accepted.
      EXPECT_GE(marker.frees, 1);
      // The search runs again and finds nothing outside the radius.
      Frames(1);
      EXPECT_FALSE(weapons.tryToLock);
    }
    world_.Destroy(&weapons.GetObject());
    Frames(1);
  }
}

TEST_F(WeaponControllerTest, ANearerSecondTargetDoesNotTakeTheLock) {
  WeaponController& weapons = MakeArmedPlane();
  AddWaveTarget(kPlanePosition + Vector3(0.0f, 0.0f, 1000.0f), {200.0f, 0.0f});
  Seconds(1.1);
  ASSERT_EQ(weapons.LockedTarget(), WaveTarget(0));
  // Nearer in both senses: 900 m instead of 1000 m, and 5 from the origin on screen instead of
  // 200. A held lock ignores this, and the new target wins only when the search starts over after
  // the unlock.
  FakeMarker& nearer = AddWaveTarget(kPlanePosition + Vector3(0.0f, 0.0f, 900.0f), {5.0f, 0.0f});
  Seconds(3.0);
  EXPECT_EQ(weapons.LockedTarget(), WaveTarget(0));
  EXPECT_FALSE(nearer.locked);

  weapons.UnlockCurrentTarget();
  Seconds(1.1);
  EXPECT_EQ(weapons.LockedTarget(), WaveTarget(1));
  EXPECT_TRUE(nearer.locked);
}

TEST_F(WeaponControllerTest, FreeFlightLocksNothingButTheMissileAlertStillSounds) {
  Settings::gameMode = Settings::GameModes::FreeRide;
  WeaponController& weapons = MakeArmedPlane();
  // At 500 m and at the origin on screen this target is well placed for a lock, so the game mode
  // alone explains why there is none.
  AddWaveTarget(kPlanePosition + Vector3(0.0f, 0.0f, 500.0f), {0.0f, 0.0f});
  Seconds(2.0);
  EXPECT_FALSE(weapons.tryToLock);
  EXPECT_EQ(weapons.LockedTarget(), nullptr);

  kestrel::testing::FakeMissile& incoming =
      AddIncoming(kPlanePosition + Vector3(0.0f, 0.0f, 400.0f));
  Frames(1);
  EXPECT_TRUE(weapons.missileIsNear);
  EXPECT_TRUE(screen_->alert);
  // The missile stays where it is; no longer tracking is enough to end the alert.
  incoming.stopped = true;
  Frames(1);
  EXPECT_FALSE(weapons.missileIsNear);
  EXPECT_FALSE(screen_->alert);
}

TEST_F(WeaponControllerTest, HeldFireOverheatsTheGunAndOnlyAFreshPressOnceCooledFiresAgain) {
  WeaponController& weapons = MakeArmedPlane();
  EXPECT_FLOAT_EQ(weapons.MachineGunHealth(), 1.0f);
  const float start = Now();
  const int rounds = weapons.tot_machinegun;
  weapons.FireMachineGun(true);
  float last_round = -1.0f;
  int fired = rounds;
  // 600 frames of 0.01 s hold the trigger for 6 s, past the point of overheating. The time is
  // noted when the round count changes, so `last_round` ends as the moment of the final shot.
  for (int frame = 0; frame < 600; ++frame) {
    Frames(1);
    if (weapons.tot_machinegun != fired) {
      fired = weapons.tot_machinegun;
      last_round = Now() - start;
    }
  }
  EXPECT_NEAR(last_round, 4.9f, 0.11f);
  EXPECT_TRUE(weapons.machinegun_heated);
  // The trigger is still held here; the heat alone has stopped the gun.
  EXPECT_FALSE(weapons.machinegunIsShooting);
  EXPECT_EQ(Lines("overheat"), 1);
  // A round at most every 0.1 s, on frames of 0.01 s.
  EXPECT_GE(rounds - weapons.tot_machinegun, 44);
  // 4.9 s at one round per 0.1 s gives 49. If frame rounding stretches the gap to 0.11 s, about 44
  // rounds fit, which is the lower bound above.
  EXPECT_LE(rounds - weapons.tot_machinegun, 49);

  // At 7.5 s the heat is still above 2 s: a press fires nothing.
  Seconds(1.5);
  weapons.FireMachineGun(true);
  Frames(1);
  weapons.FireMachineGun(false);
  EXPECT_EQ(weapons.tot_machinegun, fired);
  // Cooled to 2 s at 7.8 s; a press after that fires at once.
  Seconds(0.5);
  EXPECT_FALSE(weapons.machinegun_heated);
  weapons.FireMachineGun(true);
  Frames(1);
  EXPECT_EQ(weapons.tot_machinegun, fired - 1);
}

TEST_F(WeaponControllerTest, TheGunFiresOnlyFromAFlyingPlaneAndStopsWithItsRounds) {
  WeaponController& weapons = MakeArmedPlane();
  flight_->isFlying = false;
  weapons.FireMachineGun(true);
  Seconds(0.5);
  EXPECT_FALSE(weapons.machinegunIsShooting);
  EXPECT_EQ(LaunchedBullets(world_), 0);

  flight_->isFlying = true;
  // Three rounds at 0.1 s apart are gone in about 0.3 s. The trigger stays down for the rest of
  // the second, and the count has to stop at 0 rather than go below it.
  weapons.tot_machinegun = 3;
  weapons.FireMachineGun(true);
  Seconds(1.0);
  EXPECT_EQ(weapons.tot_machinegun, 0);
  EXPECT_EQ(weapons.MachineGunRounds(), 0);
  EXPECT_EQ(LaunchedBullets(world_), 3);
  for (const Bullet* bullet : world_.FindComponents<Bullet>()) {
    // Outside a battle the rounds carry -1 as their shooter.
    EXPECT_EQ(bullet->mpShooterId, -1);
  }
  EXPECT_LT(weapons.MachineGunHealth(), 1.0f);
}

TEST_F(WeaponControllerTest, HitsLowerHealthWithTheLineItsRemainderCalls) {
  struct Case {
    float health;
    float power;
    int small_explosions;
    const char* line;
    bool crashed;
  };
  // The line follows what is left, not the size of the hit: 10 and 50 call the heavy line, 70 the
  // lite one, so the switch lies between 50 and 70. Exactly 0 left already counts as down, with a
  // crash and a result in place of the small explosion and the line.
  const Case cases[] = {
      {40.0f, 30.0f, 1, "damaged heavy", false},
      {100.0f, 30.0f, 1, "damaged lite", false},
      {80.0f, 30.0f, 1, "damaged heavy", false},
      {30.0f, 30.0f, 0, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("health " + std::to_string(c.health) + ", hit " + std::to_string(c.power));
    // The fakes outlive the plane, so effects, radio lines and results are emptied for the counts
    // below to belong to this case.
    Effects().clear();
    radio_->lines.clear();
    plane_gameplay_->results.clear();
    plane_gameplay_->win_or_fail = false;
    WeaponController& weapons = MakeArmedPlane();
    weapons.health = c.health;
    weapons.Hit(c.power);
    Frames(1);
    EXPECT_FLOAT_EQ(weapons.health, c.health - c.power);
    EXPECT_EQ(EffectsStartingWith("Explosion_Small"), c.small_explosions);
    EXPECT_EQ(radio_->lines.size(), c.line != nullptr ? 1u : 0u);
    if (c.line != nullptr) {
      EXPECT_EQ(Lines(c.line), 1);
    }
    EXPECT_EQ(vehicle_->crashed, c.crashed);
    EXPECT_EQ(plane_gameplay_->results.size(), c.crashed ? 1u : 0u);
    world_.Destroy(&weapons.GetObject());
    Frames(1);
  }
}

TEST_F(WeaponControllerTest, APlaneDownOrAGameDecidedTakesNoMoreHits) {
  WeaponController& weapons = MakeArmedPlane();
  weapons.health = 20.0f;
  weapons.Hit(30.0f);
  weapons.Hit(30.0f);
  EXPECT_EQ(plane_gameplay_->results.size(), 1u) << "two lethal hits, one end";
  // 20 less 30 is -10. A second hit let through would leave -40 and add another result.
  EXPECT_FLOAT_EQ(weapons.health, -10.0f);

  Object* first = &weapons.GetObject();
  world_.Destroy(first);
  Frames(1);
  plane_gameplay_->results.clear();
  // Set before the new plane is built; its health then stays at the full 100 despite the hit.
  plane_gameplay_->win_or_fail = true;
  WeaponController& after_win = MakeArmedPlane();
  after_win.Hit(30.0f);
  EXPECT_FLOAT_EQ(after_win.health, 100.0f);
  EXPECT_TRUE(plane_gameplay_->results.empty());
}

TEST_F(WeaponControllerTest, InABattleHitsWhileRespawningChangeNothing) {
  Settings::gameMode = Settings::GameModes::Multiplayer;
  WeaponController& weapons = MakeArmedPlane();
  vehicle_->respawn = true;
  weapons.Hit(30.0f);
  // More than the plane's whole health, so even a lethal hit is ignored during a respawn.
  weapons.Hit(500.0f);
  EXPECT_FLOAT_EQ(weapons.health, 100.0f);
  EXPECT_EQ(plane_gameplay_->deaths, 0);
  vehicle_->respawn = false;
  // 150 against 100 health is lethal. In a battle it counts a death and raises `respawn` again, so
  // further hits are ignored until that flag falls.
  weapons.Hit(150.0f);
  EXPECT_EQ(plane_gameplay_->deaths, 1) << "a lethal battle hit is a death and a respawn";
  EXPECT_TRUE(vehicle_->respawn);
}

TEST_F(WeaponControllerTest, AnEnemyMissileReachingThePlaneHitsItThroughItsWeapons) {
  WeaponController& weapons = MakeArmedPlane();
  gameplay_->player = weapons.GetObject().Handle();
  // The missile starts 20 m behind the plane, and its hit takes 30 of the 100 health. The 70 left
  // calls the lite line, as in the table of direct hits.
  Launch(EnemyLaunch(&weapons.GetObject(), 50.0f, 30.0f), kPlanePosition + Vector3(0, 0, -20));
  StepUntil([&] { return weapons.health < 100.0f; }, 300);
  EXPECT_FLOAT_EQ(weapons.health, 70.0f);
  EXPECT_EQ(Lines("damaged lite"), 1);
}

}  // namespace
}  // namespace kestrel::game::testing

namespace kestrel::game::testing {
namespace {

// A flare back in its pool may exist in the world but is not active, so both conditions are needed
// to count those burning.
int LitFlares(const World& world) {
  int lit = 0;
  for (const Flare* flare : world.FindComponents<Flare>()) {
    lit += flare->launched && flare->GetObject().ActiveInHierarchy() ? 1 : 0;
  }
  return lit;
}

TEST_F(WeaponControllerTest,
       ASalvoIsNineFlaresAFifthOfASecondApartAndASecondPressWaitsItsCooldown) {
  // Passing false builds the plane without missile pylons, which the flare tests do not use.
  WeaponController& weapons = MakeArmedPlane(false);
  ASSERT_EQ(weapons.remaining_flares, weapons.tot_flares);
  const int sets = weapons.remaining_flares;
  weapons.FireFlares();
  EXPECT_EQ(weapons.remaining_flares, sets - 1);
  EXPECT_TRUE(weapons.flaresAreOn);
  Seconds(0.25);
  EXPECT_EQ(LitFlares(world_), 0) << "the first flare leaves 0.1 s in and 0.2 s later";
  // Now at 0.35 s: the first flare left at 0.3 s and the second is due at 0.5 s.
  Seconds(0.1);
  EXPECT_EQ(LitFlares(world_), 1);
  weapons.FireFlares();
  EXPECT_EQ(weapons.remaining_flares, sets - 1) << "a press within the cooldown takes no set";
  // Flare n leaves at 0.1 + 0.2n s, so the ninth goes at 1.9 s. By 2.35 s all nine are out and the
  // salvo is over.
  Seconds(2.0);
  EXPECT_EQ(LitFlares(world_), WeaponController::kFlaresPerSalvo);
  EXPECT_FALSE(weapons.flaresAreOn);
  // Another second would show a tenth flare if the salvo ran on.
  Seconds(1.0);
  EXPECT_EQ(LitFlares(world_), WeaponController::kFlaresPerSalvo) << "one salvo, nine flares";

  // Waits a full cooldown on top of the 3.35 s already gone, so the next press is clearly past it.
  Seconds(weapons.flares_cooldown_seconds);
  weapons.FireFlares();
  EXPECT_EQ(weapons.remaining_flares, sets - 2);
}

TEST_F(WeaponControllerTest, FlaresSitBelowTheNoseAndNeedAFlyingPlaneAndASetLeft) {
  WeaponController& weapons = MakeArmedPlane(false);
  flight_->isFlying = false;
  weapons.FireFlares();
  EXPECT_FALSE(weapons.flaresAreOn);
  flight_->isFlying = true;
  weapons.remaining_flares = 0;
  weapons.FireFlares();
  EXPECT_FALSE(weapons.flaresAreOn);
  weapons.remaining_flares = 1;
  weapons.FireFlares();
  EXPECT_TRUE(weapons.flaresAreOn);
  // The flare leaves with the plane's own velocity.
  body_->SetKinematic(false);
  body_->SetVelocity({0.0f, 0.0f, 150.0f});
  const Vector3 nose = kPlanePosition + Vector3(0.0f, -0.5f, 2.0f);
  Seconds(0.35);
  ASSERT_EQ(LitFlares(world_), 1);
  for (const Flare* flare : world_.FindComponents<Flare>()) {
    if (flare->launched) {
      const Vector3 at = flare->GetObject().GetTransform().Position();
      // Compares x and y alone, because the plane's forward speed carries the flare along z after
      // release.
      EXPECT_LT(std::hypot(at.x - nose.x, at.y - nose.y), 0.5f);
      ASSERT_NE(flare->rb.Get(), nullptr);
      EXPECT_GT(flare->rb->Velocity().z, 100.0f);
    }
  }
}

TEST_F(WeaponControllerTest, AFlareSalvoBreaksTheTrackOfOnlyTheTrackingMissilesWithinTheRadius) {
  WeaponController& weapons = MakeArmedPlane(false);
  struct Case {
    const char* name;
    Vector3 offset;
    bool stopped;
    bool cleared;
  };
  // 499 and 501 m bracket a radius of 500 m. The side case is about 424 m away, since 300 squared
  // twice is 180000, so the distance counts in any direction and not just behind the plane. The
  // stopped missile is close but has no track left to break.
  const Case cases[] = {
      {"near", {0.0f, 0.0f, -499.0f}, false, true},
      {"near, to the side", {300.0f, 300.0f, 0.0f}, false, true},
      {"past the radius", {0.0f, 0.0f, -501.0f}, false, false},
      {"near but no longer tracking", {0.0f, 0.0f, -100.0f}, true, false},
  };
  std::vector<kestrel::testing::FakeMissile*> missiles;
  for (const Case& c : cases) {
    kestrel::testing::FakeMissile& missile = AddIncoming(kPlanePosition + c.offset);
    missile.stopped = c.stopped;
    missiles.push_back(&missile);
  }
  weapons.FireFlares();
  // No frame is stepped before this, so the tracks have to break within the FireFlares call
  // itself.
  for (size_t i = 0; i < missiles.size(); ++i) {
    EXPECT_EQ(missiles[i]->cleared, cases[i].cleared) << cases[i].name;
  }
  // The flares themselves decoy nothing afterwards.
  kestrel::testing::FakeMissile& later = AddIncoming(kPlanePosition + Vector3(0.0f, 0.0f, -50.0f));
  // Covers the release of all nine flares, the last at 1.9 s, with this missile only 50 m away.
  Seconds(2.0);
  EXPECT_FALSE(later.cleared);
}

TEST_F(WeaponControllerTest, TheMissileAlertFollowsTheNearestTrackingMissileAndItsSound) {
  WeaponController& weapons = MakeArmedPlane(false);
  Object& speaker = world_.CreateObject("Warning");
  speaker.SetParent(&weapons.GetObject(), false);
  AudioSource* warning = speaker.AddComponent<AudioSource>();
  warning->loop = true;
  weapons.audio_missilealert = warning;
  Frames(1);
  EXPECT_FALSE(screen_->alert);

  kestrel::testing::FakeMissile& missile =
      AddIncoming(kPlanePosition + Vector3(0.0f, 0.0f, 600.0f));
  Frames(1);
  EXPECT_FALSE(weapons.missileIsNear);
  // From 600 m to 450 m crosses the alert radius inward, with the same missile still tracking.
  missile.position = kPlanePosition + Vector3(0.0f, 0.0f, 450.0f);
  Frames(1);
  EXPECT_TRUE(weapons.missileIsNear);
  EXPECT_TRUE(screen_->alert);
  // Destroying the missile has to end the alert just as a stopped one does, so the controller
  // cannot rely on being told.
  world_.Destroy(&missile.GetObject());
  Frames(1);
  EXPECT_FALSE(weapons.missileIsNear);
  EXPECT_FALSE(screen_->alert);
  // The source loops, so it would never fall silent by itself; the end of the alert has to stop
  // it.
  EXPECT_FALSE(warning->IsPlaying());
}

TEST_F(WeaponControllerTest, TheRechargeDisplaysFillOverTheLaunchIntervalAndTheFlareCooldown) {
  WeaponController& weapons = MakeArmedPlane();
  Frames(1);
  weapons.FireMissile();
  weapons.FireFlares();
  // References, so the later reads see what the controller has written since.
  auto& left = screen_->fills[RechargeDisplay::kMissileLeft];
  auto& circle = screen_->fills[RechargeDisplay::kMissileCircle];
  auto& flares = screen_->fills[RechargeDisplay::kFlareCircle];
  ASSERT_FALSE(left.empty());
  EXPECT_FLOAT_EQ(left.front(), 0.0f);
  EXPECT_FLOAT_EQ(circle.front(), 0.0f);
  EXPECT_FLOAT_EQ(flares.front(), 0.0f);
  Seconds(1.0);
  // One second of the 2 s launch interval is half the bar; the flare circle is measured against
  // its own, separate cooldown.
  EXPECT_NEAR(left.back(), 0.5f, 0.01f);
  EXPECT_NEAR(circle.back(), 0.5f, 0.01f);
  EXPECT_NEAR(flares.back(), 1.0f / weapons.flares_cooldown_seconds, 0.01f);
  // The left pylon fired, so the right bar has nothing to show.
  EXPECT_TRUE(screen_->fills[RechargeDisplay::kMissileRight].empty());
  Seconds(1.5);
  // 2.5 s is past the interval, yet the last value has to be exactly 1: the fill is capped and the
  // full value is written before the updates end.
  EXPECT_FLOAT_EQ(left.back(), 1.0f);
  const size_t written = left.size();
  Seconds(1.0);
  EXPECT_EQ(left.size(), written) << "the bar stops once full";
  Seconds(weapons.flares_cooldown_seconds);
  EXPECT_FLOAT_EQ(flares.back(), 1.0f);
}

TEST_F(WeaponControllerTest, APlaneWithoutPylonsFliesWithItsGunAndSaysWhichMountIsMissing) {
  // Has to exist before the plane is built, because the messages about missing mounts are logged
  // while it is being set up.
  LogCapture capture;
  WeaponController& weapons = MakeArmedPlane(false);
  EXPECT_TRUE(capture.Contains("[WeaponController] PlayerPlane has no missile_spawn_l"));
  EXPECT_TRUE(capture.Contains("[WeaponController] PlayerPlane has no missile_spawn_r"));
  EXPECT_FALSE(capture.Contains("no machinegun_transform"));
  // Longer than the launch interval, so the missing pylons are what keeps the missile from firing.
  // The store count has to stay at 100, as a press without a mount costs nothing.
  Seconds(3.0);
  weapons.FireMissile();
  EXPECT_EQ(LaunchedMissiles(world_), 0);
  EXPECT_EQ(weapons.tot_missiles, 100);
  weapons.FireMachineGun(true);
  Frames(1);
  EXPECT_EQ(LaunchedBullets(world_), 1);
}

// The game camera sits behind and above the plane; the crosshair's line runs from it.
class AimedWeaponsTest : public WeaponControllerTest {
 protected:
  void SetUp() override {
    WeaponControllerTest::SetUp();
    // The component kinds are registered before a Camera is added to the eye object.
    RegisterRenderComponents();
    Object& eye = world_.CreateObject("GameCamera");
    eye.GetTransform().SetPosition(kPlanePosition + Vector3(0.0f, 4.0f, -20.0f));
    camera_ = eye.AddComponent<Camera>();
    camera_->far_clip = 20000.0f;
    // The middle of the viewport, so the crosshair's line runs straight along the camera's forward
    // axis, which is +z here.
    screen_->viewport = Vector2(0.5f, 0.5f);
  }
  // A wall on the solid layer facing the plane, `metres` ahead of the camera.
  void MakeWall(float metres) {
    Object& wall = world_.CreateObject("Wall");
    wall.SetLayer(kSolidLayer);
    wall.GetTransform().SetPosition(camera_->GetObject().GetTransform().Position() +
                                    Vector3(0.0f, 0.0f, metres));
    // The box is centred on the wall's position and 1 m thick, so the face towards the camera is
    // half a metre nearer; AimPoint takes off that 0.5.
    wall.AddComponent<BoxCollider>()->size = {400.0f, 400.0f, 1.0f};
  }
  Vector3 AimPoint(float metres) const {
    return camera_->GetObject().GetTransform().Position() + Vector3(0.0f, 0.0f, metres - 0.5f);
  }

  Camera* camera_ = nullptr;
};

TEST_F(AimedWeaponsTest, TheGunAimsItsMuzzleAtWhatTheCrosshairCoversOrAlongItsLine) {
  struct Case {
    const char* name;
    bool wall;
  };
  for (const Case& c : {Case{"a wall ahead", true}, Case{"open sky", false}}) {
    SCOPED_TRACE(c.name);
    WeaponController& weapons = MakeArmedPlane();
    weapons.hitLayers = 1u << kSolidLayer;
    if (c.wall) {
      MakeWall(300.0f);
    }
    Frames(1);
    // Trigger down for a single frame, so exactly one bullet leaves and the count below can be 1.
    weapons.FireMachineGun(true);
    Frames(1);
    weapons.FireMachineGun(false);
    const Transform& muzzle = weapons.machinegun_transform->GetTransform();
    // The camera is 4 m above and 20 m behind the plane, so the muzzle has to tilt to meet the
    // crosshair's line. From the plane's position the aim point is 4 m up and 279.5 m ahead;
    // firing straight ahead would give a dot product of about 0.9999 and fail the 0.99999 limit.
    const Vector3 expected =
        c.wall ? (AimPoint(300.0f) - muzzle.Position()).Normalized() : Vector3(0.0f, 0.0f, 1.0f);
    EXPECT_GT(Vector3::Dot(muzzle.Forward(), expected), 0.99999f);
    int aimed = 0;
    for (const Bullet* bullet : world_.FindComponents<Bullet>()) {
      if (bullet->launched) {
        ++aimed;
        EXPECT_GT(Vector3::Dot(bullet->GetObject().GetTransform().Forward(), expected), 0.99999f);
      }
    }
    EXPECT_EQ(aimed, 1);
    if (Object* wall = world_.Find("Wall")) {
      world_.Destroy(wall);
    }
    // Puts this case's bullet back in the pool, so the next case does not count it as launched.
    world_.GetPools().Get(WeaponController::kPool).DespawnAll();
    world_.Destroy(&weapons.GetObject());
    Frames(1);
  }
}

TEST_F(AimedWeaponsTest, AnUnlockedMissileFliesAtTheCrosshairsAimPointOrAtNothing) {
  WeaponController& weapons = MakeArmedPlane();
  weapons.hitLayers = 1u << kSolidLayer;
  MakeWall(600.0f);
  Frames(1);
  Object* first = weapons.tempMissileTransform_L.Get();
  weapons.FireMissile();
  const Missile* aimed = first->GetComponent<Missile>();
  EXPECT_FALSE(aimed->nothingToHit);
  // An aim point on the wall becomes a fixed position to fly at, without a target object.
  EXPECT_LT(Vector3::Distance(aimed->targetPosition, AimPoint(600.0f)), 0.01f);

  // The wall is not on the aiming layers: nothing to hit.
  weapons.hitLayers = 1u << kGroundLayer;
  Seconds(2.1);
  Object* second = weapons.tempMissileTransform_R.Get();
  weapons.FireMissile();
  EXPECT_TRUE(second->GetComponent<Missile>()->nothingToHit);
}

// Stands in for the battle link and records what it is told. Target names are stored as strings,
// so they can be compared without going back to the enemy object.
class RecordingRoom : public WeaponsBattleLink {
 public:
  void FireBullet(Object&, Vector3, const Quaternion&) override { ++bullets; }
  void FireMissile(Enemy& target, float hit_power) override {
    missiles.push_back({target.GetObject().Name(), hit_power});
  }
  int bullets = 0;
  std::vector<std::pair<std::string, float>> missiles;
};

TEST_F(WeaponControllerTest, OnlyABattleHearsOfTheShotsAndOnlyOfMissilesAtALockedTarget) {
  ComponentKinds::Register<RecordingRoom>("RecordingRoom");
  for (const bool battle : {false, true}) {
    SCOPED_TRACE(battle ? "battle" : "campaign");
    Settings::gameMode = battle ? Settings::GameModes::Multiplayer : Settings::GameModes::Campaign;
    missile_list_->wave.clear();
    WeaponController& weapons = MakeArmedPlane();
    auto* room = world_.CreateObject("Room").AddComponent<RecordingRoom>();
    // Linked in the campaign case too, so silence there comes from the game mode and not from a
    // missing room.
    weapons.battle = room;
    weapons.mpShooterID = battle ? 3 : -1;
    Frames(1);
    Object* unlocked = weapons.tempMissileTransform_L.Get();
    // Fired before any target exists. It carries the shooter's id but must not reach the room,
    // which is why one missile is expected there after two launches.
    weapons.FireMissile();
    EXPECT_EQ(unlocked->GetComponent<Missile>()->mpShooterId, weapons.mpShooterID);
    AddWaveTarget(kPlanePosition + Vector3(0.0f, 0.0f, 900.0f), {0.0f, 0.0f});
    // Covers both the one-second lock and the 2 s launch interval.
    Seconds(2.1);
    ASSERT_NE(weapons.LockedTarget(), nullptr);
    weapons.FireMissile();
    weapons.FireMachineGun(true);
    Frames(1);
    weapons.FireMachineGun(false);
    EXPECT_EQ(room->bullets, battle ? 1 : 0);
    ASSERT_EQ(room->missiles.size(), battle ? 1u : 0u);
    if (battle) {
      EXPECT_EQ(room->missiles[0].first, WaveTarget(0)->Name());
      // The room is told the hit power along with the target's name, and the test holds it to the
      // controller's own constant.
      EXPECT_FLOAT_EQ(room->missiles[0].second, WeaponController::kMissilePower);
    }
    world_.Destroy(&room->GetObject());
    world_.Destroy(&weapons.GetObject());
    Frames(1);
  }
}

TEST_F(WeaponControllerTest, InitScalesTheLockRadiusToTheScreenAndHandsTheAlertRadiusToTheFlight) {
  // Set before the plane is built, since the radius is worked out once during set-up. A scale of
  // 2/3 giving 240 corresponds to 360 at full scale.
  screen_->width_scale = 2.0f / 3.0f;
  WeaponController& weapons = MakeArmedPlane();
  EXPECT_FLOAT_EQ(weapons.uiLockingDistance, 240.0f);
  EXPECT_FLOAT_EQ(flight_->enemyMissileDistanceAlert, weapons.enemyMissile_distanceAlert);
  EXPECT_EQ(weapons.remaining_flares, weapons.tot_flares);
}

}  // namespace
}  // namespace kestrel::game::testing
