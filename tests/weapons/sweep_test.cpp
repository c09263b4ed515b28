/*
 * Fires bullets and missiles at a small target and at the ground over a grid of speeds and frame
 * lengths, and fails if a round skips past either between two frames. Both tests draw on the same
 * case list, spawn a fresh round per case and step until it hits or 600 frames have gone. The
 * world is shared by the cases, so the head-on test removes its target before the next one, while
 * the dive test keeps a single ground.
 */
#include <cmath>

#include "weapons/projectile_sweep.h"
#include "weapons_test_support.h"

namespace kestrel::game::testing {
namespace {

// A round fired along +z at a 1 m target flying head-on, or down at a 1 m slab of ground, meets
// it on the first frame it reaches it, whatever the closing speed and frame length.
struct Closing {
  bool missile;
  float round_speed;
  float target_speed;
  double dt;
};

// Two kinds, three round speeds, three target speeds and two frame lengths make 36 cases. At 1500
// m/s and 1/20 s a round covers 75 m in a frame, far more than the target's 1 m.
std::vector<Closing> ClosingCases() {
  std::vector<Closing> cases;
  for (bool missile : {false, true}) {
    for (float round_speed : {300.0f, 800.0f, 1500.0f}) {
      for (float target_speed : {0.0f, 150.0f, kFastestTargetSpeed}) {
        for (double dt : {1.0 / 60.0, 1.0 / 20.0}) {
          cases.push_back({missile, round_speed, target_speed, dt});
        }
      }
    }
  }
  return cases;
}

TEST_F(WeaponsTest, RoundsMeetAOneMetreTargetHeadOnAtEveryClosingSpeed) {
  for (const Closing& c : ClosingCases()) {
    SCOPED_TRACE(::testing::Message() << (c.missile ? "missile " : "bullet ") << c.round_speed
                                      << " m/s against " << c.target_speed << " m/s, dt " << c.dt);
    // The added 13.7 m per `made_` shifts where within a frame's travel the hit falls; at 2 the
    // target starts at 427.4 m.
    Enemy& enemy = MakeTarget({0.0f, 0.0f, 400.0f + 13.7f * static_cast<float>(made_)});
    enemy.GetObject().AddComponent<Mover>()->velocity = {0.0f, 0.0f, -c.target_speed};
    const Vector3 start = {0.0f, 0.0f, 0.0f};
    float power = 0.0f;
    if (c.missile) {
      Missile& missile = Spawn<Missile>(Missile::kTemplate, start);
      missile.maxSpeed = c.round_speed;
      missile.rotationSpeed = 0.0f;
      missile.Initiate(PlayerLaunch(nullptr, c.round_speed));
      // Read before stepping, because the hit sends the round back to its pool.
      power = missile.hit_power;
    } else {
      Bullet& bullet = Spawn<Bullet>(Bullet::kTemplate, start);
      bullet.speed = c.round_speed;
      bullet.Initiate();
      power = bullet.hit_power;
    }
    const int frames = StepUntil([&] { return enemy.health < kTargetHealth; }, 600, c.dt);
    EXPECT_GT(frames, 0) << "the round passed through the target";
    EXPECT_FLOAT_EQ(enemy.health, kTargetHealth - power);
    EXPECT_EQ(Spawned(Missile::kPool), 0u);
    world_.Destroy(&enemy.GetObject());
    stepper_.Step();
  }
}

TEST_F(WeaponsTest, RoundsStopAtTheGroundAtEveryDiveSpeed) {
  MakeGround();
  // A dive at 30 degrees below the horizon from 60 m up.
  const Quaternion dive = Quaternion::Euler(30.0f, 0.0f, 0.0f);
  for (const Closing& c : ClosingCases()) {
    // The ground does not move, so other target speeds would only repeat the same dive.
    if (c.target_speed != 0.0f) {
      continue;
    }
    SCOPED_TRACE(::testing::Message()
                 << (c.missile ? "missile " : "bullet ") << c.round_speed << " m/s, dt " << c.dt);
    Effects().clear();
    Object* round = nullptr;
    if (c.missile) {
      Missile& missile = Spawn<Missile>(Missile::kTemplate, {0.0f, 60.0f, 0.0f}, dive);
      missile.maxSpeed = c.round_speed;
      missile.Initiate(PlayerLaunch(nullptr, c.round_speed));
      missile.nothingToHit = true;
      round = &missile.GetObject();
    } else {
      Bullet& bullet = Spawn<Bullet>(Bullet::kTemplate, {0.0f, 60.0f, 0.0f}, dive);
      bullet.speed = c.round_speed;
      bullet.Initiate();
      round = &bullet.GetObject();
    }
    const ObjectHandle handle = round->Handle();
    float lowest = 60.0f;
    const int frames = StepUntil(
        [&] {
          // Sampled before the active test, so the position on the round's last frame counts too.
          lowest = std::min(lowest, handle->GetTransform().Position().y);
          return !handle->ActiveSelf();
        },
        600, c.dt);
    EXPECT_GT(frames, 0);
    // At 1500 m/s a 30 degree dive drops 37.5 m in a 1/20 s frame, so a missed ground shows far
    // below this half metre of slack.
    EXPECT_GE(lowest, -0.5f) << "the round went into the ground";
    EXPECT_EQ(EffectsStartingWith(c.missile ? "Explosion" : "explosion_bullet"), 1);
  }
}

}  // namespace
}  // namespace kestrel::game::testing
