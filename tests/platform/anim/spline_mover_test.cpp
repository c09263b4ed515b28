/*
 * Checks the spline path by its geometry and the mover by running frames of a small world. The
 * path tests sample points and tangents by distance, including inputs outside the path. The mover
 * tests share a fixture whose sled runs along a straight 30-unit path at 10 units per second, so a
 * frame of 0.1 s is worth one unit. Reaching the end is observed through a method bound on a
 * second object, which counts its calls.
 */
#include "platform/anim/spline_mover.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/anim_module.h"
#include "platform/anim/spline_path.h"
#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

const std::vector<Vector3> kBend = {{0, 0, 0}, {0, 0, 20}, {20, 0, 40}, {40, 5, 40}};

float NearestTo(const SplinePath& path, Vector3 point) {
  // The scan moves 0.01 along the path, so a point on the curve lies at most about half a step
  // from a sample; the callers' 0.02 tolerance covers that.
  float best = 1e9f;
  for (float d = 0; d <= path.Length(); d += 0.01f) {
    best = std::min(best, Vector3::Distance(path.PointAtDistance(d), point));
  }
  return best;
}

TEST(SplinePathTest, PassesThroughEveryPointAtAnEvenPace) {
  SplinePath path(kBend);
  for (Vector3 point : kBend) {
    EXPECT_LT(NearestTo(path, point), 0.02f);
  }
  // The first two legs measure 20 and 28.28 in a straight line, so a path that visits all four
  // points must be longer than their sum.
  EXPECT_GT(path.Length(), 20.0f + 28.28f);
  // Equal distances along the path give equal chords (within the bend's sag).
  const float step = path.Length() / 50.0f;
  for (int i = 0; i < 50; ++i) {
    const float chord =
        Vector3::Distance(path.PointAtDistance(step * i), path.PointAtDistance(step * (i + 1)));
    EXPECT_NEAR(chord, step, step * 0.02f) << i;
  }
}

TEST(SplinePathTest, DegenerateAndOutOfRangeInputs) {
  EXPECT_EQ(SplinePath().Length(), 0.0f);
  EXPECT_EQ(SplinePath().PointAtDistance(5.0f), Vector3::Zero());
  SplinePath single({{1, 2, 3}});
  EXPECT_EQ(single.PointAtDistance(1.0f), Vector3(1, 2, 3));
  // One point gives no direction, so the tangent falls back to forward instead of a zero vector.
  EXPECT_EQ(single.TangentAtDistance(1.0f), Vector3::Forward());
  SplinePath line({{0, 0, 0}, {0, 0, 10}});
  EXPECT_NEAR(line.Length(), 10.0f, 1e-4);
  EXPECT_EQ(line.PointAtDistance(-5.0f), Vector3(0, 0, 0));
  EXPECT_NEAR(line.PointAtDistance(50.0f).z, 10.0f, 1e-4);
  // NaN counts as the start of the path, like a negative distance.
  EXPECT_EQ(line.PointAtDistance(std::nanf("")), Vector3(0, 0, 0));
  // A closed path wraps instead of clamping: one unit past its length is the same place as one
  // unit from its start.
  SplinePath ring({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
  EXPECT_LT(
      Vector3::Distance(ring.PointAtDistance(ring.Length() + 1.0f), ring.PointAtDistance(1.0f)),
      1e-3f);
}

class Catapult : public Component {
 public:
  void OnLaunched() { ++launched; }
  int launched = 0;
};

class SplineMoverTest : public ::testing::Test {
 protected:
  // The kinds are registered before any component is added, and the catapult exists before the
  // binding takes its handle and looks up its method by name.
  SplineMoverTest() : stepper(world) {
    RegisterAnimation();
    ComponentKinds::Register<Catapult>("Catapult").Method("OnLaunched", &Catapult::OnLaunched);
    world.MakeCurrent();
    carrier = &world.CreateObject("carrier");
    catapult = carrier->AddComponent<Catapult>();
    sled = &world.CreateObject("sled");
    mover = sled->AddComponent<SplineMover>();
    mover->points = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}};
    mover->speed = 10.0f;
    mover->on_end_reached =
        MethodBinding(catapult->GetHandle(), catapult->Kind().FindMethod("OnLaunched"));
  }

  World world;
  FrameStepper stepper;
  Object* carrier = nullptr;
  Catapult* catapult = nullptr;
  Object* sled = nullptr;
  SplineMover* mover = nullptr;
};

TEST_F(SplineMoverTest, WaitsForStartThenTravelsAtSpeedAndSignalsTheEndOnce) {
  stepper.Step(5, 0.1);
  EXPECT_EQ(sled->GetTransform().Position(), Vector3::Zero());
  int callbacks = 0;
  mover->SetOnEndReached([&](SplineMover&) { ++callbacks; });
  mover->Start();
  stepper.Step(5, 0.1);
  EXPECT_NEAR(sled->GetTransform().Position().z, 5.0f, 1e-3);
  EXPECT_NEAR(mover->Distance(), 5.0f, 1e-4);
  // The mover runs on scaled time, so a zero scale must hold the distance at 5.
  world.Time().SetTimeScale(0.0);
  stepper.Step(5, 0.1);
  EXPECT_NEAR(mover->Distance(), 5.0f, 1e-4);
  world.Time().SetTimeScale(1.0);
  // 24 more frames bring the sled to 29 of 30 units, just short of the end. The next two would
  // reach 31, so they also prove that it stops exactly at 30.
  stepper.Step(24, 0.1);
  EXPECT_TRUE(mover->IsMoving());
  EXPECT_EQ(catapult->launched, 0);
  stepper.Step(2, 0.1);
  EXPECT_FALSE(mover->IsMoving());
  EXPECT_TRUE(mover->ReachedEnd());
  EXPECT_NEAR(sled->GetTransform().Position().z, 30.0f, 1e-3);
  EXPECT_EQ(catapult->launched, 1);
  EXPECT_EQ(callbacks, 1);
  stepper.Step(10, 0.1);
  EXPECT_EQ(catapult->launched, 1);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(SplineMoverTest, FacesTheWayItTravels) {
  mover->points = kBend;
  mover->Start();
  // 30 units of travel lie past the 20-unit first leg, on the diagonal, where forward must have
  // gained a clear x part.
  stepper.Step(30, 0.1);
  const Vector3 forward = sled->GetTransform().Forward();
  const Vector3 ahead = SplinePath(kBend).TangentAtDistance(mover->Distance());
  EXPECT_GT(Vector3::Dot(forward, ahead), 0.999f);
  EXPECT_GT(forward.x, 0.3f);
}

TEST_F(SplineMoverTest, PathInTheRootSpaceFollowsTheRoot) {
  mover->path_root = carrier->Handle();
  carrier->GetTransform().SetPosition({100, 0, 0});
  // A yaw of 90 degrees turns the path's +z into world +x, so 10 units of travel from x = 100 end
  // at x = 110.
  carrier->GetTransform().SetEulerAngles({0, 90, 0});
  mover->Start();
  stepper.Step(10, 0.1);
  const Vector3 at = sled->GetTransform().Position();
  EXPECT_NEAR(at.x, 110.0f, 1e-3);
  EXPECT_NEAR(at.z, 0.0f, 1e-3);
}

TEST_F(SplineMoverTest, LoopingNeverEnds) {
  mover->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  mover->loop = true;
  mover->Start();
  // 200 units are several laps of a ring whose sides add up to 40, so the distance must have
  // wrapped to stay below the path length.
  stepper.Step(200, 0.1);
  EXPECT_TRUE(mover->IsMoving());
  EXPECT_EQ(catapult->launched, 0);
  EXPECT_LT(mover->Distance(), mover->PathLength());
}

TEST_F(SplineMoverTest, RemovedAtRunTimeItStopsMoving) {
  mover->Start();
  stepper.Step(3, 0.1);
  SplineMover::RemoveFrom(*sled);
  // The position is recorded only after this frame, which gives the removal time to take effect.
  stepper.Step(1, 0.1);
  EXPECT_EQ(sled->GetComponent<SplineMover>(), nullptr);
  const Vector3 left = sled->GetTransform().Position();
  stepper.Step(10, 0.1);
  EXPECT_EQ(sled->GetTransform().Position(), left);
  EXPECT_EQ(catapult->launched, 0);
}

TEST_F(SplineMoverTest, ADegeneratePathEndsAtOnce) {
  mover->points = {{3, 4, 5}};
  // With a single point there is no length to travel, so even a NaN speed must place the sled on
  // the point and signal the end in the first frame.
  mover->speed = std::nanf("");
  mover->Start();
  stepper.Step(1, 0.1);
  EXPECT_EQ(sled->GetTransform().Position(), Vector3(3, 4, 5));
  EXPECT_TRUE(mover->ReachedEnd());
  EXPECT_EQ(catapult->launched, 1);
}

}  // namespace
}  // namespace kestrel
