/*
 * Checks how a mover drives a target along a list of points, looping or stopping at the end, and
 * when it must stand still. Drive attaches a mover to a started target. Most tests then call
 * Advance with an exact distance, which leaves speed and frame time out of the result; one lets
 * the stepper drive the mover to cover play, pause and sinking.
 */
#include "enemies/enemy_route.h"

#include <cmath>
#include <limits>

#include "enemy_test_support.h"

namespace kestrel::game::testing {
namespace {

using Type = Enemy::EnemyType;

class EnemyRouteTest : public EnemyTest {
 protected:
  EnemyRoute& Drive(Enemy& enemy, std::vector<Vector3> route, float speed, bool loop) {
    EnemyRoute* mover = enemy.GetObject().AddComponent<EnemyRoute>();
    mover->route = std::move(route);
    mover->speed = speed;
    mover->loop = loop;
    return *mover;
  }
};

TEST_F(EnemyRouteTest, AMoverFollowsItsPointsFacingTheWayItDrives) {
  // A distance of 150 uses 100 on the first side and 50 on the second, ending at (100, 0, 50) on
  // the way to point 2. On a loop, 450 is a lap of 400 plus 50. Without a loop, 1000 stops at the
  // last point and next_point becomes 4, one past the last index.
  struct Case {
    bool loop;
    float distance;
    Vector3 expected;
    int next_point;
  };
  // A square of 100 m sides starting at the origin.
  const Case cases[] = {
      {true, 50.0f, Vector3(50, 0, 0), 1},     {true, 150.0f, Vector3(100, 0, 50), 2},
      {true, 350.0f, Vector3(0, 0, 50), 0},    {true, 450.0f, Vector3(50, 0, 0), 1},
      {false, 250.0f, Vector3(50, 0, 100), 3}, {false, 1000.0f, Vector3(0, 0, 100), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + (c.loop ? " loop" : " once"));
    Enemy& enemy = MakeTarget(Type::GroundMoving);
    EnemyRoute& mover = Drive(
        enemy, {Vector3(0, 0, 0), Vector3(100, 0, 0), Vector3(100, 0, 100), Vector3(0, 0, 100)},
        10.0f, c.loop);
    mover.Advance(c.distance);
    const Vector3 at = enemy.GetObject().GetTransform().Position();
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
    EXPECT_EQ(mover.next_point, c.next_point);
  }
  Enemy& enemy = MakeTarget(Type::GroundMoving);
  Drive(enemy, {Vector3(0, 0, 0), Vector3(100, 0, 0)}, 10.0f, true).Advance(20.0f);
  const Vector3 forward = enemy.GetObject().GetTransform().Forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
}

TEST_F(EnemyRouteTest, DrivesDuringPlayAtItsSpeedAndStopsWhenTheShipIsSunk) {
  Enemy& ship = MakeTarget(Type::SeaMoving, 10.0f);
  // A ship with a crash object stays in the world after it is killed, so there is still a hull
  // whose position can be watched.
  ship.crashObject = MakePart(ship, "Hull").Handle();
  Drive(ship, {Vector3(0, 0, 0), Vector3(0, 0, 1000)}, 20.0f, false);
  stepper_.Step(50, 0.02);
  const float moved = ship.GetObject().GetTransform().Position().z;
  // 50 steps of 0.02 s at speed 20 make 20 m. A step covers 0.4 m, so the tolerance allows for a
  // frame or two lost at the start.
  EXPECT_NEAR(moved, 20.0f, 1.0f);

  PlayState::global_go = false;
  stepper_.Step(50, 0.02);
  EXPECT_FLOAT_EQ(ship.GetObject().GetTransform().Position().z, moved);
  PlayState::global_go = true;

  // Sinking removes the Enemy component, so the hull must be held by its object; using ship after
  // the kill would touch a destroyed component.
  Object& hull = ship.GetObject();
  ship.Hit(50.0f, -1);
  stepper_.Step(50, 0.02);
  const float sunk_at = hull.GetTransform().Position().z;
  stepper_.Step(50, 0.02);
  EXPECT_FLOAT_EQ(hull.GetTransform().Position().z, sunk_at);
}

TEST_F(EnemyRouteTest, BadRoutesAndSpeedsLeaveTheTargetInPlace) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<Vector3> route;
    float distance;
  };
  // The single point (5, 0, 5) must not pull the target to itself. The last route loops over three
  // equal points, so its sides have no length: a lap uses up none of the distance, and a mover
  // that waited for it to run out would never finish.
  const Case cases[] = {
      {{}, 10.0f},
      {{Vector3(5, 0, 5)}, 10.0f},
      {{Vector3(0, 0, 0), Vector3(100, 0, 0)}, nan},
      {{Vector3(0, 0, 0), Vector3(100, 0, 0)}, inf},
      {{Vector3(0, 0, 0), Vector3(100, 0, 0)}, -5.0f},
      {{Vector3(0, 0, 0), Vector3(nan, 0, 0)}, 10.0f},
      {{Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 0)}, 10.0f},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Enemy& enemy = MakeTarget(Type::GroundMoving);
    Drive(enemy, cases[i].route, 10.0f, true).Advance(cases[i].distance);
    const Transform& transform = enemy.GetObject().GetTransform();
    EXPECT_FLOAT_EQ(transform.Position().x, 0.0f);
    EXPECT_FLOAT_EQ(transform.Position().z, 0.0f);
    // A facing worked out from a zero or NaN direction would turn the forward vector into NaN even
    // where the position stayed right.
    EXPECT_TRUE(std::isfinite(transform.Forward().x) && std::isfinite(transform.Forward().z));
  }
}

}  // namespace
}  // namespace kestrel::game::testing
