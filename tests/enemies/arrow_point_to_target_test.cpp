// The 3D arrow: where it hangs and where it looks, and what it does with ends that are gone or
// unusable.

#include "enemies/arrow_point_to_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "enemies/enemy_kinds.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"

namespace kestrel::game {
namespace {

// The fixture holds one pool with a single dormant template, so each arrow under test comes out of
// the pool as a spawned object and can go back to it through Disable.
class ArrowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEnemyKinds();
    world_.MakeCurrent();
    Object& arrow = world_.CreateDormantObject(ArrowPointToTarget::kTemplate);
    arrow.AddComponent<ArrowPointToTarget>();
    world_.GetPools().Get(ArrowPointToTarget::kPool).AddTemplate(arrow);
  }
  ArrowPointToTarget& Spawn() {
    Object* made = world_.GetPools()
                       .Get(ArrowPointToTarget::kPool)
                       .Spawn(ArrowPointToTarget::kTemplate, {}, Quaternion::Identity());
    return *made->GetComponent<ArrowPointToTarget>();
  }
  Object& At(const char* name, Vector3 position) {
    Object& object = world_.CreateObject(name);
    object.GetTransform().SetPosition(position);
    return object;
  }

  World world_;
  FrameStepper stepper_{world_};
};

TEST_F(ArrowTest, HangsItsOffsetFromThePivotTowardsTheTargetAndLooksAtIt) {
  struct Case {
    Vector3 pivot;
    Vector3 target;
    float offset;
  };
  // In the third case the target is straight below the pivot, so the arrow belongs at (0, 97.5,
  // 0). In the last one the target is only 0.5 away but the offset is 3, so the arrow belongs at
  // (8, 5, 5), beyond the target: the offset is not cut to the distance.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 100}, 1.0f},
      {{10, 500, -20}, {-300, 480, 400}, 1.0f},
      {{0, 100, 0}, {0, -2000, 0}, 2.5f},
      {{5, 5, 5}, {5.5f, 5, 5}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.x);
    ArrowPointToTarget& arrow = Spawn();
    arrow.distanceOffset = c.offset;
    arrow.Init(&At("Target", c.target), &At("Pivot", c.pivot));
    stepper_.Step();
    const Transform& pose = arrow.GetObject().GetTransform();
    const Vector3 toward = (c.target - c.pivot).Normalized();
    EXPECT_NEAR(Vector3::Distance(pose.Position(), c.pivot + toward * c.offset), 0.0f, 1e-3f);
    // The dot product of two unit vectors is 1 only when they point the same way, which also works
    // for the target straight below, where a heading angle would mean nothing.
    EXPECT_NEAR(Vector3::Dot(pose.Forward(), toward), 1.0f, 1e-4f);
  }
}

TEST_F(ArrowTest, FollowsItsEndsFrameByFrameAndStopsOnceDisabled) {
  ArrowPointToTarget& arrow = Spawn();
  Object& target = At("Target", {0, 0, 50});
  Object& pivot = At("Pivot", {0, 0, 0});
  arrow.Init(&target, &pivot);
  stepper_.Step();
  // Both ends move, turning the direction from +z to +y. The expected (100, 1, 0) relies on the
  // default offset being 1, as this test sets none.
  pivot.GetTransform().SetPosition({100, 0, 0});
  target.GetTransform().SetPosition({100, 40, 0});
  stepper_.Step();
  EXPECT_NEAR(Vector3::Distance(arrow.GetObject().GetTransform().Position(), {100, 1, 0}), 0.0f,
              1e-4f);

  Pool& pool = world_.GetPools().Get(ArrowPointToTarget::kPool);
  arrow.Disable();
  EXPECT_FALSE(pool.IsSpawned(&arrow.GetObject()));
  EXPECT_EQ(pool.WaitingCount(), 1u);
  // Returning the arrow twice would make the waiting count 2.
  arrow.Disable();  // again: nothing more happens
  EXPECT_EQ(pool.WaitingCount(), 1u);
  const Vector3 parked = arrow.GetObject().GetTransform().Position();
  target.GetTransform().SetPosition({-500, 0, 0});
  stepper_.Step();
  EXPECT_EQ(arrow.GetObject().GetTransform().Position(), parked);
}

TEST_F(ArrowTest, GoneCoincidentOrNonFiniteEndsLeaveTheArrowWhereItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vector3 pivot;
    Vector3 target;
    bool drop_target;
  };
  const Case cases[] = {
      {"target gone", {0, 0, 0}, {0, 0, 10}, true},
      {"target on the pivot", {3, 3, 3}, {3, 3, 3}, false},
      {"non-finite target", {0, 0, 0}, {nan, 0, 0}, false},
      {"non-finite pivot", {0, nan, 0}, {0, 0, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArrowPointToTarget& arrow = Spawn();
    Object& target = At("Target", c.target);
    arrow.Init(&target, &At("Pivot", c.pivot));
    // The target is destroyed after Init, so the arrow already refers to it when it goes.
    if (c.drop_target) {
      world_.Destroy(&target);
    }
    stepper_.Step();
    // No case's ends would put the arrow at (7, 8, 9), so a pose written by the second step would
    // show. With both ends at (3, 3, 3) there is no direction to look in.
    arrow.GetObject().GetTransform().SetPosition({7, 8, 9});
    stepper_.Step();
    EXPECT_FALSE(arrow.Point());
    EXPECT_EQ(arrow.GetObject().GetTransform().Position(), Vector3(7, 8, 9));
  }
}

}  // namespace
}  // namespace kestrel::game
