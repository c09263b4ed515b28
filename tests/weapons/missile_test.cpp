/*
 * Flies missiles through a stepped world and checks how they turn, speed up, hit, expire and go
 * back to their pool. A test places its targets, fills a MissileLaunch through EnemyLaunch or
 * PlayerLaunch, hands it to Launch and then steps frames until the flight has the outcome it
 * wants. Launch values such as precision must be set before Launch, which works out the turn
 * factor from them; maxSpeed and rotationSpeed are changed on the missile afterwards, before the
 * first step. Settings, the missile list and the recorded effects are shared between the cases of
 * a loop, so a case clears away what it made before the next begins.
 */
#include <cmath>

#include "weapons_test_support.h"

namespace kestrel::game::testing {
namespace {

// Degrees in one radian: the turn limit comes out in radians, while Vector3::Angle answers in
// degrees.
constexpr float kDegrees = 57.29578f;

TEST_F(WeaponsTest, AMissileTurnsTowardItsTargetNoFasterThanItsTurnLimit) {
  struct Case {
    bool enemy;
    float precision;
    // The larger of precision and 0.1 for an enemy missile, so 0.05 gives 0.1 but 0.6 stays 0.6.
    // For an own missile it is the precision itself, even below 1.
    float expected_factor;
  };
  // An enemy missile outside campaign turns at 0.1 unless its launcher is more precise.
  const Case cases[] = {
      {false, 1.0f, 1.0f}, {false, 0.5f, 0.5f}, {true, 0.05f, 0.1f}, {true, 0.6f, 0.6f}};
  // Outside the campaign the enemy factor has no random part, so the expected numbers are exact.
  Settings::gameMode = Settings::GameModes::FreeRide;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.enemy ? "enemy " : "own ") << c.precision);
    // Due right of the missile's nose, far enough that it never arrives during the test.
    Enemy& enemy = MakeTarget({5000.0f, 0.0f, 0.0f});
    MissileLaunch launch = c.enemy ? EnemyLaunch(&enemy.GetObject(), 100.0f)
                                   : PlayerLaunch(&enemy.GetObject(), 100.0f);
    // Has to come before Launch: the factor is fixed there, as the check right after the launch
    // shows.
    launch.precision = c.precision;
    Missile& missile = Launch(launch, {});
    missile.maxSpeed = 100.0f;
    EXPECT_FLOAT_EQ(missile.difficultyCurveMissilePrecision, c.expected_factor);
    const int frames = 30;
    stepper_.Step(frames);
    const float turned =
        Vector3::Angle(Vector3::Forward(), missile.GetObject().GetTransform().Forward());
    // Radians per second times the factor times 30 frames of time, turned into degrees. With the
    // target due right the nose has 90 degrees to go and then stays on it, so a larger limit is
    // cut to 90 below.
    const float limit = missile.rotationSpeed * c.expected_factor *
                        static_cast<float>(frames * FrameStepper::kDefaultFrame) * kDegrees;
    EXPECT_NEAR(turned, std::min(limit, 90.0f), 0.5f);
    // The turn is toward the target, not away or up.
    EXPECT_GT(missile.GetObject().GetTransform().Forward().x, 0.0f);
    missile.DestroyMe();
    world_.Destroy(&enemy.GetObject());
    // Gives the removals a frame to take effect, so the next case starts with neither this missile
    // nor its target.
    stepper_.Step();
  }
}

// The target slides sideways at 40 m/s, so a missile flying to where it stood at launch would pass
// behind it. Losing exactly the 90 given at launch means one direct hit, with no splash on top.
TEST_F(WeaponsTest, AHomingMissileCatchesATargetThatTurnsAway) {
  Enemy& enemy = MakeTarget({60.0f, 0.0f, 300.0f});
  enemy.GetObject().AddComponent<Mover>()->velocity = {40.0f, 0.0f, 0.0f};
  Missile& missile = Launch(PlayerLaunch(&enemy.GetObject(), 200.0f, 90.0f), {});
  missile.maxSpeed = 300.0f;
  EXPECT_GT(StepUntil([&] { return !missile.launched; }, 600), 0);
  EXPECT_FLOAT_EQ(enemy.health, kTargetHealth - 90.0f);
}

TEST_F(WeaponsTest, SpeedGrowsByTheAccelerationUpToTheTopSpeed) {
  struct Case {
    float launch_speed;
    // Worked out as the smaller of launch speed + 5 x dt and the top speed of 20. From 19.99 a
    // frame of 1/60 s would give about 20.07, which is cut to 20.
    float after_one_frame;
  };
  const float dt = static_cast<float>(FrameStepper::kDefaultFrame);
  // A ground launcher's missile starts still; one launched at 800 flies at top speed at once.
  const Case cases[] = {{0.0f, 5.0f * dt}, {800.0f, 20.0f}, {19.99f, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launch_speed);
    Missile& missile = Launch(EnemyLaunch(nullptr, c.launch_speed), {});
    // With no target to fly at, the missile simply goes straight on, and only its speed matters
    // here.
    missile.nothingToHit = true;
    stepper_.Step();
    EXPECT_NEAR(missile.currentSpeed, c.after_one_frame, 1e-4f);
    missile.DestroyMe();
  }
}

TEST_F(WeaponsTest, AMissileWhoseTrackIsBrokenFliesToTheOldAimPointThenStraightUntilItsEnd) {
  Enemy& enemy = MakeTarget({0.0f, 0.0f, 100.0f});
  Missile& missile = Launch(EnemyLaunch(&enemy.GetObject(), 40.0f), {10.0f, 0.0f, 0.0f});
  missile.maxSpeed = 40.0f;
  stepper_.Step();
  // Taken after one tracked frame, so it holds the target's place as the missile last saw it.
  const Vector3 aim = missile.targetPosition;
  // The flare salvo breaks the track through the list's view of the missile.
  ASSERT_EQ(missile_list_->listed.size(), 1u);
  missile_list_->listed[0]->ClearTarget();
  // Moved far off after the track is broken: if the missile still followed the enemy,
  // targetPosition would no longer equal the saved aim point.
  enemy.GetObject().GetTransform().SetPosition({500.0f, 0.0f, 500.0f});
  // The missile gives up steering once it is within missDistanceThreshold of the aim point. From
  // then on its heading must stay the same, which the next 60 frames check.
  EXPECT_GT(StepUntil([&] { return missile.stoppedTracking; }, 600), 0);
  EXPECT_EQ(missile.targetPosition, aim);
  EXPECT_LE(Vector3::Distance(missile.MissilePosition(), aim), missile.missDistanceThreshold);
  const Vector3 heading = missile.GetObject().GetTransform().Forward();
  stepper_.Step(60);
  EXPECT_NEAR(Vector3::Angle(heading, missile.GetObject().GetTransform().Forward()), 0.0f, 1e-3f);
  // It ends 10 s after launch, wherever it is, and leaves the list.
  const int end = StepUntil([&] { return !missile.launched; }, 1200);
  EXPECT_GT(end, 0);
  // The missile was launched before the first step, so the world's time can stand for its age.
  EXPECT_NEAR(world_.Time().Time(), Missile::kLifetime, 0.05);
  EXPECT_TRUE(missile_list_->listed.empty());
  EXPECT_EQ(Spawned(Missile::kPool), 0u);
  // Running out of time far from the enemy must cost it nothing, not even splash.
  EXPECT_FLOAT_EQ(enemy.health, kTargetHealth);
}

TEST_F(WeaponsTest, TheOwnMissilesEndDealsFullPowerOnAHitAndSplashOtherwise) {
  struct Case {
    const char* name;
    bool direct;
    bool expire_beside;
    // Counts the target's own collider too, which is why the loop that adds more starts at 1. With
    // 3 of them the splash of 85 lands three times: 255.
    int colliders;
    float expected_loss;
  };
  const Case cases[] = {
      {"direct hit", true, false, 1, 100.0f},
      {"expires 28 m off", false, true, 1, 85.0f},
      // Splash is dealt once per collider within reach.
      {"expires beside three colliders", false, true, 3, 255.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enemy& enemy = MakeTarget({20.0f, 0.0f, 0.0f}, true);
    for (int i = 1; i < c.colliders; ++i) {
      Object& more = world_.CreateObject("Colliders");
      // Keeps the local pose, so the extra collider sits at the target's own position and is as
      // far from the blast as the first one.
      more.SetParent(&enemy.GetObject(), false);
      more.SetTag("Enemy");
      more.AddComponent<SphereCollider>()->radius = 0.5f;
    }
    // An unguided one creeps along +z and ends 10 s later about 28 m from the target.
    const float speed = c.direct ? 20.0f : 2.0f;
    // At 2 m/s for 10 s the unguided one ends 20 m along z, with the target 20 m along x: the
    // square root of 400 + 400 is about 28.3 m.
    Missile& missile = Launch(PlayerLaunch(c.direct ? &enemy.GetObject() : nullptr, speed), {});
    missile.nothingToHit = !c.direct;
    missile.maxSpeed = speed;
    // The direct case gets a fast turn because the target lies at a right angle to the nose only
    // 20 m away. Zero keeps the other one on its straight line.
    missile.rotationSpeed = c.direct ? 10.0f : 0.0f;
    EXPECT_GT(StepUntil([&] { return !missile.launched; }, 1200), 0);
    EXPECT_FLOAT_EQ(enemy.health, kTargetHealth - c.expected_loss);
    world_.Destroy(&enemy.GetObject());
    stepper_.Step();
  }
}

TEST_F(WeaponsTest, ATargetAndTheGroundOnOneFramesPathGiveOneHitAndNoSplash) {
  MakeGround();
  // The target sits on the ground, the missile dives through both within one frame.
  Enemy& enemy = MakeTarget({0.0f, 0.4f, 10.0f});
  // The start and the look direction add up to the target's position: 3.0 - 2.6 = 0.4 high and 10
  // ahead. That is a path of about 10.3 m, while 800 m/s covers about 13.3 m in a frame of 1/60 s.
  Missile& missile = Launch(PlayerLaunch(nullptr, 800.0f), {0.0f, 3.0f, 0.0f},
                            Quaternion::LookRotation(Vector3(0.0f, -2.6f, 10.0f)));
  missile.maxSpeed = 800.0f;
  missile.nothingToHit = true;
  stepper_.Step(3);
  EXPECT_FALSE(missile.launched);
  // Exactly one hit's worth: splash from the ground contact, or a second hit in the later frames,
  // would take more.
  EXPECT_FLOAT_EQ(enemy.health, kTargetHealth - missile.hit_power);
  EXPECT_EQ(EffectsStartingWith("Explosion"), 1);
  EXPECT_EQ(Spawned(Missile::kPool), 0u);
  // Ending a missile that has already ended must not put it in the pool twice, or two later spawns
  // could share one object. Hence exactly one waiting copy.
  missile.DestroyMe();
  EXPECT_EQ(world_.GetPools().Get(Missile::kPool).WaitingCount(), 1u);
}

TEST_F(WeaponsTest, WhoAMissileMayHurtDependsOnItsSideTheModeAndItsAge) {
  struct Case {
    const char* name;
    Settings::GameModes mode;
    bool enemy_missile;
    float start_distance;
    // In battle an enemy missile passes harmlessly through targets early in its flight and can
    // hurt them later. The two battle cases lie on either side of that moment.
    bool hurts;
  };
  // At 100 m/s the missile reaches a target 50 m ahead after 0.5 s, 120 m ahead after 1.2 s.
  const Case cases[] = {
      {"own missile", Settings::GameModes::Campaign, false, 50.0f, true},
      {"enemy missile through another enemy", Settings::GameModes::Campaign, true, 50.0f, false},
      {"battle, 0.5 s after launch", Settings::GameModes::Multiplayer, true, 50.0f, false},
      {"battle, 1.2 s after launch", Settings::GameModes::Multiplayer, true, 120.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the launch, since the same enemy missile behaves differently in campaign and in
    // battle.
    Settings::gameMode = c.mode;
    Enemy& enemy = MakeTarget({0.0f, 0.0f, c.start_distance});
    MissileLaunch launch =
        c.enemy_missile ? EnemyLaunch(nullptr, 100.0f) : PlayerLaunch(nullptr, 100.0f);
    launch.nothing_to_hit = true;
    Missile& missile = Launch(launch, {});
    missile.maxSpeed = 100.0f;
    // 90 frames are 1.5 s, or 150 m at 100 m/s, so the missile is past even the target 120 m
    // ahead. An unhurt target was therefore flown through, not missed by a flight too short.
    stepper_.Step(90);
    EXPECT_EQ(enemy.health < kTargetHealth, c.hurts);
    missile.DestroyMe();
    world_.Destroy(&enemy.GetObject());
    stepper_.Step();
  }
}

TEST_F(WeaponsTest, OnlyEnemyMissilesHurtThePlayersPlaneThroughItsWeapons) {
  for (bool enemy_missile : {true, false}) {
    SCOPED_TRACE(enemy_missile);
    FakePlaneWeapons& weapons = MakePlayer({0.0f, 0.0f, 200.0f});
    // The own missile is aimed straight at the plane as well, so it is the side that spares the
    // plane, not the aim.
    MissileLaunch launch = enemy_missile ? EnemyLaunch(&weapons.GetObject(), 100.0f, 30.0f)
                                         : PlayerLaunch(&weapons.GetObject(), 100.0f, 30.0f);
    Missile& missile = Launch(launch, {});
    missile.maxSpeed = 100.0f;
    // 3 s at 100 m/s is 300 m, well beyond the plane at 200 m.
    stepper_.Step(180);
    EXPECT_FLOAT_EQ(weapons.health, enemy_missile ? 70.0f : 100.0f);
    missile.DestroyMe();
    world_.Destroy(&weapons.GetObject());
    stepper_.Step();
  }
}

TEST_F(WeaponsTest, EnemyMissilesAlertAndShowAnArrowOnlyWhenAimedAtTheLocalPlaneOwnOnesAnIcon) {
  // Both possible targets are 5 km away, so no missile arrives while the list and the markers are
  // looked at.
  FakePlaneWeapons& local = MakePlayer({0.0f, 0.0f, 5000.0f});
  Enemy& other = MakeTarget({5000.0f, 0.0f, 0.0f});
  struct Case {
    Settings::GameModes mode;
    bool at_local;
    bool enemy_missile;
    bool listed;
  };
  const Case cases[] = {{Settings::GameModes::Campaign, true, true, true},
                        {Settings::GameModes::Campaign, true, false, false},
                        {Settings::GameModes::Multiplayer, true, true, true},
                        {Settings::GameModes::Multiplayer, false, true, false}};
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: mode in the hundreds, aim in the
    // tens, side in the ones.
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.at_local * 10 + c.enemy_missile);
    Settings::gameMode = c.mode;
    Object* target = c.at_local ? &local.GetObject() : &other.GetObject();
    Missile& missile =
        Launch(c.enemy_missile ? EnemyLaunch(target, 50.0f) : PlayerLaunch(target, 50.0f), {});
    EXPECT_EQ(missile_list_->listed.size(), c.listed ? 1u : 0u);
    // The arrow points from the local plane and leaves with the missile.
    Object* made = world_.Find("arrow_" + missile.GetObject().Name());
    // A handle rather than the pointer, because the arrow is destroyed with the missile and a
    // handle can still be asked whether its object exists.
    const ObjectHandle arrow = made != nullptr ? made->Handle() : ObjectHandle();
    EXPECT_EQ(static_cast<bool>(arrow), c.listed);
    // The player's own missile shows as an icon instead.
    Object* icon_made = world_.Find("icon_" + missile.GetObject().Name());
    const ObjectHandle icon = icon_made != nullptr ? icon_made->Handle() : ObjectHandle();
    EXPECT_EQ(static_cast<bool>(icon), !c.enemy_missile);
    if (c.listed) {
      EXPECT_EQ(display_->players.back().Get(), &local.GetObject());
    }
    missile.DestroyMe();
    stepper_.Step();
    EXPECT_TRUE(missile_list_->listed.empty());
    EXPECT_FALSE(arrow);
    EXPECT_FALSE(icon);
  }
}

TEST_F(WeaponsTest, AMissileTakenHomeInFlightByItsPoolEndsQuietlyAndComesBackInert) {
  FakePlaneWeapons& local = MakePlayer({0.0f, 0.0f, 5000.0f});
  Missile& missile = Launch(EnemyLaunch(&local.GetObject(), 50.0f), {});
  ASSERT_EQ(missile_list_->listed.size(), 1u);
  Object* made = world_.Find("arrow_" + missile.GetObject().Name());
  ASSERT_NE(made, nullptr);
  const ObjectHandle arrow = made->Handle();
  const float health = local.health;

  // Takes the missile back without DestroyMe being called on it, so the cleanup of list and arrow
  // has to happen on this path too.
  world_.GetPools().Get("Weapons").DespawnAll();
  stepper_.Step();
  EXPECT_FALSE(missile.launched);
  EXPECT_TRUE(missile_list_->listed.empty());
  EXPECT_FALSE(arrow);
  // A quiet end deals no damage, unlike an expiry with something in reach.
  EXPECT_EQ(local.health, health);

  // Handed out again (onto a pylon), it stays where it is put instead of flying on.
  Object* again = world_.GetPools().Get("Weapons").Spawn("missile0", Vector3{0.0f, 0.0f, 100.0f},
                                                         Quaternion::Identity());
  // The same copy must come back, or the checks below would say nothing about state left from its
  // first flight.
  ASSERT_EQ(again, &missile.GetObject());
  // Half a second: a missile still flying at its old 50 m/s would be about 25 m away by then.
  stepper_.Step(30);
  EXPECT_FALSE(missile.launched);
  EXPECT_LT(Vector3::Distance(again->GetTransform().Position(), Vector3{0.0f, 0.0f, 100.0f}),
            1e-3f);
}

TEST_F(WeaponsTest, TheEnemyTurnFactorFollowsTheMissionAndNeverFallsBelowPrecision) {
  struct Case {
    int mission;
    bool campaign;
    float draw_a;
    float draw_b;
    // The expected values fit a low first draw picking the range a to b, a high one picking b to
    // 0.1, and the second draw placing the factor within it. For mission 4, a = 0.05 and b =
    // 0.075, so draws of 0.1 and 0.5 give the middle, 0.0625. Missions past 9 and play outside the
    // campaign give 0.1.
    float factor;
  };
  // Mission 0: a = 0.01, b = 0.055; mission 9: a = b = 0.1.
  const Case cases[] = {
      {0, true, 0.0f, 0.0f, 0.01f}, {0, true, 0.5f, 1.0f, 0.055f},  {0, true, 0.9f, 0.0f, 0.055f},
      {0, true, 0.9f, 1.0f, 0.1f},  {4, true, 0.1f, 0.5f, 0.0625f}, {9, true, 0.3f, 0.7f, 0.1f},
      {42, true, 0.0f, 0.0f, 0.1f}, {0, false, 0.0f, 0.0f, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mission << " " << c.draw_a << " " << c.draw_b);
    EXPECT_NEAR(Missile::EnemyTurnFactor(c.mission, c.campaign, c.draw_a, c.draw_b), c.factor,
                1e-6f);
  }
  Settings::mission = 0;
  MissileLaunch launch = EnemyLaunch(nullptr, 0.0f);
  // Above 0.1, the highest factor in the table, so the result is 0.3 whatever the launch draws.
  launch.precision = 0.3f;
  Missile& missile = Launch(launch, {});
  EXPECT_FLOAT_EQ(missile.difficultyCurveMissilePrecision, 0.3f);
  missile.DestroyMe();
}

TEST_F(WeaponsTest, AGroundImpactLeavesAScorchOnlyAboveTheMiddleGraphicsTier) {
  MakeGround();
  Object& decal = world_.CreateDormantObject("scorch");
  gameplay_->decal = decal.Handle();
  for (int tier : {1, 2}) {
    SCOPED_TRACE(tier);
    Settings::SetDeviceRange(tier);
    // Starts 10 m up with the nose pitched straight down, so it can only meet the ground.
    Missile& missile = Launch(PlayerLaunch(nullptr, 100.0f), {0.0f, 10.0f, 0.0f},
                              Quaternion::Euler(90.0f, 0.0f, 0.0f));
    missile.nothingToHit = true;
    missile.maxSpeed = 100.0f;
    EXPECT_GT(StepUntil([&] { return !missile.launched; }, 120), 0);
    Object* scorch = world_.Find("scorch");
    // The dormant original carries the same name, so finding it does not count as a scorch left
    // behind.
    const bool left = scorch != nullptr && scorch != &decal;
    EXPECT_EQ(left, tier == 2);
    if (left) {
      EXPECT_NEAR(scorch->GetTransform().Position().y, 2.0f, 0.3f);
      world_.Destroy(scorch);
      stepper_.Step();
    }
  }
}

TEST_F(WeaponsTest, AnEnemyTaggedObjectWithoutAnEnemyIsFlownThrough) {
  Object& fake = world_.CreateObject("TaggedProp");
  fake.SetTag("Enemy");
  fake.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
  fake.AddComponent<SphereCollider>()->radius = 0.5f;
  Enemy& behind = MakeTarget({0.0f, 0.0f, 40.0f});
  Missile& missile = Launch(PlayerLaunch(nullptr, 100.0f), {});
  // Both rounds fly unguided along z, first through the tagged prop at 20 m and then into the real
  // enemy at 40 m.
  missile.nothingToHit = true;
  missile.maxSpeed = 100.0f;
  Bullet& bullet = Spawn<Bullet>(Bullet::kTemplate, {0.0f, 0.0f, 1.0f});
  bullet.speed = 100.0f;
  bullet.Initiate();
  stepper_.Step(60);
  // The enemy loses both powers in full, so neither round was stopped or used up by the prop in
  // front of it.
  EXPECT_FLOAT_EQ(behind.health, kTargetHealth - missile.hit_power - bullet.hit_power);
}

}  // namespace
}  // namespace kestrel::game::testing

namespace kestrel::game::testing {
namespace {

TEST_F(WeaponsTest, WaterAndSolidImpactsEndTheMissileWithTheirEffect) {
  struct Case {
    const char* name;
    const char* tag;
    int layer;
    // Only the start of the effect's name, since the effects come in numbered variants such as
    // Explosion2.
    const char* effect;
    bool pushes_explosibles;
  };
  const Case cases[] = {{"water", "Water", 4, "waterimpact", false},
                        {"solid", "Untagged", kSolidLayer, "Explosion", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Effects pile up across cases; without this the count of 1 would include those of the case
    // before.
    Effects().clear();
    Object& wall = world_.CreateObject(c.name);
    wall.SetTag(c.tag);
    wall.SetLayer(c.layer);
    wall.GetTransform().SetPosition({0.0f, 0.0f, 40.0f});
    wall.AddComponent<BoxCollider>()->size = {10.0f, 10.0f, 1.0f};
    // A crate to one side that a blast throws.
    Object& crate = world_.CreateObject("Crate");
    crate.SetTag("Explosible");
    // Beyond the wall's edge at x = 5 and off the missile's path along x = 0, so only a blast can
    // reach it.
    crate.GetTransform().SetPosition({8.0f, 0.0f, 38.0f});
    crate.AddComponent<BoxCollider>();
    RigidBody* body = crate.AddComponent<RigidBody>();
    // Held still until something sets it loose: a blast that throws the crate clears this flag,
    // which is what the check after the impact reads.
    body->SetKinematic(true);
    Missile& missile = Launch(PlayerLaunch(nullptr, 200.0f), {});
    missile.nothingToHit = true;
    missile.maxSpeed = 200.0f;
    EXPECT_GT(StepUntil([&] { return !missile.launched; }, 60), 0);
    EXPECT_EQ(EffectsStartingWith(c.effect), 1);
    EXPECT_EQ(!body->IsKinematic(), c.pushes_explosibles);
    world_.Destroy(&wall);
    world_.Destroy(&crate);
    stepper_.Step();
  }
}

}  // namespace
}  // namespace kestrel::game::testing
