// The enemy pilot in an empty sky: how it is taken over, each decision rule and timed state, the
// banked turn, the height band, the obstacle rays and the speed easing.

#include "enemies/ai_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_route.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"

namespace kestrel::game {
namespace {

using State = AIPlane::AIState;

constexpr float kDt = 0.02f;
// Well inside the height band, so height corrections stay out of tests that start here.
const Vector3 kStart(0, 500, 0);

// Gives each test its own world with physics and a stepper. The world is declared before the two
// members that hold on to it, so it is built first and destroyed last.
class AIPlaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPhysicsComponents();
    RegisterEnemyKinds();
    world_.MakeCurrent();
    // A fixed seed makes the drawn personalities, durations and chances repeat from run to run.
    Random::Default().SetSeed(20261227);
  }

  Object& Target(Vector3 at) {
    Object& target = world_.CreateObject("Target");
    target.GetTransform().SetPosition(at);
    return target;
  }

  // A pilot at `at` facing +z with a fixed, middling personality, chasing `target`.
  AIPlane& Pilot(Vector3 at, Object* target) {
    Object& plane = world_.CreateObject("Pilot");
    // The body must be added before Init, which looks it up and switches it from kinematic to
    // dynamic. A pilot built here has no Enemy component.
    plane.AddComponent<RigidBody>()->SetKinematic(true);
    AIPlane* pilot = plane.AddComponent<AIPlane>();
    pilot->Init(at, Vector3(), target);
    // Set after Init, because Init draws a random personality that would otherwise replace these
    // values.
    pilot->me = {1.0f, 0.5f, 0.5f};
    return *pilot;
  }

  // The position is the centre of the cube, so the face toward the pilot lies half of size closer.
  void Block(Vector3 at, float size, int layer) {
    Object& block = world_.CreateObject("Block");
    block.SetLayer(layer);
    block.GetTransform().SetPosition(at);
    block.AddComponent<BoxCollider>()->size = Vector3(size, size, size);
  }

  void Step(int steps = 1) { stepper_.Step(steps, kDt); }

  World world_;
  PhysicsWorld physics_{world_};
  FrameStepper stepper_{world_};
};

TEST_F(AIPlaneTest, InitTakesTheBodyOffItsRailsAndDrawsEachPilotInItsRanges) {
  Object& target = Target(Vector3(0, 500, 3000));
  target.AddComponent<RigidBody>();
  for (int n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    Object& plane = world_.CreateObject("Plane" + std::to_string(n));
    RigidBody* body = plane.AddComponent<RigidBody>();
    body->SetKinematic(true);
    Enemy* enemy = plane.AddComponent<Enemy>();
    plane.AddComponent<EnemyRoute>();
    AIPlane* pilot = plane.AddComponent<AIPlane>();
    // Starting from another state shows that Init itself resets the pilot to Approach.
    pilot->currentState = State::Wander;
    pilot->Init(Vector3(10.0f * n, 300, -5), Vector3(0, 90, 0), &target);

    EXPECT_FALSE(body->IsKinematic());
    EXPECT_FALSE(body->use_gravity);
    EXPECT_TRUE(body->continuous);
    EXPECT_TRUE(body->interpolate);
    EXPECT_EQ(pilot->rb.Get(), body);
    EXPECT_EQ(pilot->player.Get(), &target);
    EXPECT_EQ(pilot->playerRb.Get(), target.GetComponent<RigidBody>());
    EXPECT_EQ(pilot->enemy.Get(), enemy);
    EXPECT_EQ(enemy->aiPlane.Get(), pilot);
    // Only layers 10 and 13 count as obstacles; the ray test below relies on this.
    EXPECT_EQ(pilot->obstacleLayers, LayerBit(10) | LayerBit(13));
    EXPECT_NEAR(plane.GetTransform().Position().x, 10.0f * n, 1e-4f);
    // A yaw of 90 degrees turns the nose from +z to +x, so the forward vector must match Right.
    EXPECT_NEAR(Vector3::Dot(plane.GetTransform().Forward(), Vector3::Right()), 1.0f, 1e-4f);

    EXPECT_EQ(pilot->currentState, State::Approach);
    const AIPlane::Personality& me = pilot->me;
    EXPECT_GE(me.aggression, 0.35f);
    EXPECT_LE(me.aggression, 0.85f);
    EXPECT_GE(me.caution, 0.15f);
    EXPECT_LE(me.caution, 0.75f);
    EXPECT_GE(me.skill, 0.5f);
    EXPECT_LE(me.skill, 0.95f);
    // More skill means a quicker reaction: 0.5 gives 0.25 s and 0.95 gives 0.16 s.
    EXPECT_FLOAT_EQ(pilot->reactionTime, 0.35f - 0.2f * me.skill);
    EXPECT_GE(pilot->speed, pilot->minSpeed);
    EXPECT_LE(pilot->speed, pilot->maxSpeed);
    // Current and wanted speed start equal, so a new pilot has no speed change to ease through.
    EXPECT_EQ(pilot->speed, pilot->targetSpeed);
  }
  // The routes are looked for only after a frame has run, since removal takes effect at the end of
  // a frame.
  Step();
  EXPECT_TRUE(world_.FindComponents<EnemyRoute>().empty());
}

TEST_F(AIPlaneTest, APlaneWithoutABodyIsNamedAndItsPilotDoesNothing) {
  Object& target = Target(Vector3(0, 500, 3000));
  Object& plane = world_.CreateObject("Bare");
  LogCapture capture;
  AIPlane* pilot = plane.AddComponent<AIPlane>();
  pilot->Init(kStart, Vector3(), &target);
  // A repeated Init must not repeat the messages, hence the counts of one below.
  pilot->Init(kStart, Vector3(), &target);
  EXPECT_EQ(capture.Count("[AIPlane] Bare has no RigidBody"), 1u);
  EXPECT_EQ(capture.Count("[AIPlane] Bare has no Enemy"), 1u);
  Step(10);
  // The timer would have advanced by 0.2 s over ten steps if the pilot had run. Flight toward the
  // target would show up in z.
  EXPECT_EQ(pilot->stateTimer, 0.0f);
  EXPECT_NEAR(plane.GetTransform().Position().z, 0.0f, 1e-6f);
}

TEST_F(AIPlaneTest, APilotSwitchedOffOrLeftWithoutAUsableTargetLeavesThePlaneAlone) {
  enum class Loss { kSwitchedOff, kTargetGone, kTargetNotFinite };
  for (Loss loss : {Loss::kSwitchedOff, Loss::kTargetGone, Loss::kTargetNotFinite}) {
    SCOPED_TRACE(static_cast<int>(loss));
    Object& target = Target(Vector3(0, 500, 3000));
    AIPlane& pilot = Pilot(kStart, &target);
    if (loss == Loss::kSwitchedOff) {
      pilot.SetEnabled(false);
    } else if (loss == Loss::kTargetGone) {
      world_.Destroy(&target);
    } else {
      // A NaN coordinate would spread through the steering into the plane's own velocity and
      // rotation, so such a target must be treated like none.
      target.GetTransform().SetPosition(Vector3(std::nanf(""), 0, 0));
    }
    // A destroyed target goes at the end of its frame; from the next frame on the plane is still.
    Step();
    // The first step may still have flown the plane, so pose, velocity, timer and state are put
    // back before the twenty steps that are measured.
    pilot.rb->Teleport(kStart, Quaternion::Identity());
    pilot.rb->SetVelocity(Vector3());
    pilot.stateTimer = 0.0f;
    pilot.currentState = State::Approach;
    Step(20);
    // Flying would have turned the nose and set the body going.
    EXPECT_NEAR(pilot.rb->Velocity().Length(), 0.0f, 1e-4f);
    EXPECT_LT(
        Quaternion::Angle(pilot.GetObject().GetTransform().Rotation(), Quaternion::Identity()),
        1e-3f);
    EXPECT_EQ(pilot.stateTimer, 0.0f);
    EXPECT_EQ(pilot.currentState, State::Approach);
    // In the kTargetGone case the target was already destroyed above, and its reference must not
    // be used again.
    if (loss != Loss::kTargetGone) {
      world_.Destroy(&target);
    }
    world_.Destroy(&pilot.GetObject());
    Step();
  }
}

// Where the target sits relative to a pilot at kStart facing +z.
Vector3 Bearing(float degrees_right, float distance) {
  // Degrees run from +z toward +x at the height of kStart: 0 is dead ahead, and Bearing(90, 450)
  // is 450 m to the right.
  const float r = degrees_right * 3.14159265f / 180.0f;
  return kStart + Vector3(std::sin(r), 0, std::cos(r)) * distance;
}

// Think is called directly with the sight result passed in, so no ray or world step can disturb a
// rule. The rows also fix priorities: closeness beats a long time unseen, so a search at 300 m
// turns into an evade, while an evade already under way is left alone by both rules.
TEST_F(AIPlaneTest, EachDecisionRuleEntersItsStateOnItsTrigger) {
  struct Case {
    const char* name;
    State from;
    float bearing;
    float distance;
    bool sight;
    float unseen;
    // A lower value widens the angle at which an attack starts: 25 degrees off the nose, 1 stays
    // in Approach and 0 attacks.
    float aggression;
    State to;
    // Equal limits mean the length is exact. For Reposition that is 2.625 s, and for rows ending
    // in 7 the preset length must survive; entering Attack does not plan a new one.
    float min_duration;
    float max_duration;
  };
  // Caution 0.5 puts the evade distance at 500 m; a duration of 7 is the state's own, kept.
  const Case cases[] = {
      {"unseen too long: search", State::Approach, 0, 2000, false, 4.5f, 1, State::Search, 2.5f, 4},
      {"unseen, not yet too long", State::Approach, 0, 2000, false, 3.5f, 1, State::Approach, 7, 7},
      {"an evade is not cut short by a search", State::Evade, 0, 2000, false, 9, 1, State::Evade, 7,
       7},
      {"a search does not restart", State::Search, 0, 2000, false, 9, 1, State::Search, 7, 7},
      {"close: evade", State::Approach, 90, 450, true, 0, 1, State::Evade, 1, 3},
      {"an attack at 250 m evades", State::Attack, 0, 250, true, 0, 1, State::Evade, 1, 3},
      {"a search closing in evades", State::Search, 0, 300, false, 9, 1, State::Evade, 1, 3},
      {"in sight on the nose: attack", State::Approach, 0, 2000, true, 0, 1, State::Attack, 7, 7},
      {"25 degrees off, timid pilot", State::Approach, 25, 2000, true, 0, 1, State::Approach, 7, 7},
      {"25 degrees off, aggressive pilot", State::Approach, 25, 2000, true, 0, 0, State::Attack, 7,
       7},
      {"on the nose but hidden", State::Approach, 0, 2000, false, 1, 1, State::Approach, 7, 7},
      {"attack on the nose goes on", State::Attack, 10, 2000, true, 0, 1, State::Attack, 7, 7},
      {"attack 60 degrees off: reposition", State::Attack, 60, 2000, true, 0, 1, State::Reposition,
       2.625f, 2.625f},
      {"attack 40 degrees off goes on", State::Attack, 40, 2000, true, 0, 1, State::Attack, 7, 7},
      {"an evade is not restarted by closeness", State::Evade, 0, 100, true, 0, 1, State::Evade, 7,
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& target = Target(Bearing(c.bearing, c.distance));
    AIPlane& pilot = Pilot(kStart, &target);
    pilot.me.aggression = c.aggression;
    pilot.currentState = c.from;
    pilot.stateDuration = 7;
    // A nonzero start tells a restart from no change: entering a state sets the timer to 0, while
    // staying leaves it at 1.
    pilot.stateTimer = 1;
    pilot.timeSinceSeen = c.unseen;
    pilot.Think(c.sight);
    EXPECT_EQ(pilot.currentState, c.to);
    EXPECT_GE(pilot.stateDuration, c.min_duration);
    EXPECT_LE(pilot.stateDuration, c.max_duration);
    EXPECT_EQ(pilot.stateTimer, c.to == c.from ? 1.0f : 0.0f);
    if (c.to == State::Evade && c.from != State::Evade) {
      // A break to one side of the line to the target, climbing.
      const Vector3 dir = pilot.avoidanceDirection;
      const Vector3 to_target = (target.GetTransform().Position() - kStart).Normalized();
      EXPECT_NEAR(dir.Length(), 1.0f, 1e-4f);
      // Ignoring height, the break is at a right angle to the line to the target. Either side is
      // accepted because only the dot product is checked.
      EXPECT_NEAR(Vector3::Dot(Vector3(dir.x, 0, dir.z), to_target), 0.0f, 1e-4f);
      EXPECT_GT(dir.y, 0.2f);
    }
    world_.Destroy(&target);
    world_.Destroy(&pilot.GetObject());
    // Destroyed objects leave at the end of a frame, so this step clears the world before the next
    // case.
    Step();
  }
}

TEST_F(AIPlaneTest, OnlyALessAggressivePilotWandersOffAFarTarget) {
  for (float aggression : {0.35f, 1.0f}) {
    SCOPED_TRACE(aggression);
    // In sight, far away and 90 degrees off the nose, the target triggers neither search, evade
    // nor attack. The random wander is then the only way out of Approach.
    Object& target = Target(Bearing(90, 2000));
    AIPlane& pilot = Pilot(kStart, &target);
    pilot.me.aggression = aggression;
    int thinks = 0;
    // The limit ends the loop for aggression 1, which is expected to stay in Approach through all
    // 2000 decisions.
    while (pilot.currentState == State::Approach && thinks < 2000) {
      pilot.Think(true);
      ++thinks;
    }
    if (aggression < 1.0f) {
      ASSERT_EQ(pilot.currentState, State::Wander);
      EXPECT_GE(pilot.stateDuration, 1.5f);
      EXPECT_LE(pilot.stateDuration, 3.5f);
      EXPECT_GE(pilot.avoidanceDirection.y, -0.1f);
      EXPECT_LE(pilot.avoidanceDirection.y, 0.25f);
      // About 1 in 30 decisions; far more than a few hundred would mean the chance is wrong.
      EXPECT_LT(thinks, 400);
    } else {
      EXPECT_EQ(pilot.currentState, State::Approach);
    }
    world_.Destroy(&target);
    world_.Destroy(&pilot.GetObject());
    Step();
  }
}

TEST_F(AIPlaneTest, TimedStatesEndInTheirNextStateAfterTheirPlannedLength) {
  struct Leg {
    State state;
    float duration;
  };
  struct Case {
    const char* name;
    Leg start;
    std::vector<Leg> then;
  };
  // Evade's follow-up lasts repositionTime (2.5 s), whatever the reposition rule would plan.
  const Case cases[] = {
      {"evade, reposition, approach",
       {State::Evade, 1.3f},
       {{State::Reposition, 2.5f}, {State::Approach, 0}}},
      {"reposition", {State::Reposition, 2.0f}, {{State::Approach, 0}}},
      {"search", {State::Search, 3.1f}, {{State::Approach, 0}}},
      {"wander", {State::Wander, 1.7f}, {{State::Approach, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& target = Target(Vector3(0, 500, 4000));
    AIPlane& pilot = Pilot(kStart, &target);
    pilot.currentState = c.start.state;
    pilot.stateDuration = c.start.duration;
    // Both the steering direction and the last known position lie straight ahead, so whichever one
    // a state follows, the plane holds its course and the distant target stays out of evade range.
    pilot.avoidanceDirection = Vector3::Forward();
    pilot.lastKnownPlayerPos = target.GetTransform().Position();
    float planned = c.start.duration;
    State now = c.start.state;
    for (const Leg& next : c.then) {
      int steps = 0;
      // Steps are counted afresh for each leg, since the timer restarts on a state change. The
      // limit of 1000 stops a state that does not end from hanging the test.
      while (pilot.currentState == now && steps < 1000) {
        Step();
        ++steps;
      }
      // Ends on the first step whose timer passes the planned length.
      EXPECT_NEAR(steps * kDt, planned, kDt * 1.01f);
      // Together with the check above this allows at most about one step of lateness and
      // practically no earliness: for 1.3 s, 65 or 66 steps.
      EXPECT_GT(steps * kDt, planned - 1e-4f);
      ASSERT_EQ(pilot.currentState, next.state);
      now = next.state;
      planned = next.duration;
      if (next.state != State::Approach) {
        EXPECT_FLOAT_EQ(pilot.stateDuration, next.duration);
      }
    }
    world_.Destroy(&target);
    world_.Destroy(&pilot.GetObject());
    Step();
  }
}

TEST_F(AIPlaneTest, BankedTurnsStayWithinTheBankLimitAndBankIntoTheTurn) {
  struct Case {
    float max_bank;
    Vector3 toward;
    float skill;
  };
  const Case cases[] = {
      {55, Vector3::Right(), 0.5f},
      {55, Vector3(-0.7f, 0, -0.7f), 0.95f},
      {20, Vector3::Left(), 0.5f},
      {35, Vector3(0.5f, 0.4f, 0.2f), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_bank);
    Object& target = Target(Vector3(0, 500, 6000));
    AIPlane& pilot = Pilot(kStart, &target);
    pilot.maxBankAngle = c.max_bank;
    pilot.me.skill = c.skill;
    pilot.currentState = State::Wander;
    // A length far beyond the 10 s flown keeps the pilot in Wander, which steers along
    // avoidanceDirection, so the turn has one fixed goal.
    pilot.stateDuration = 1e6f;
    const Vector3 toward = c.toward.Normalized();
    pilot.avoidanceDirection = toward;
    Transform& self = pilot.GetObject().GetTransform();
    // The fraction of the remaining angle turned per step. Skill scales turnSpeed from 0.8 at 0 to
    // 1.4 at 1; a skill of 0.5 gives 1.1.
    const float turn = kDt * pilot.turnSpeed * (0.8f + 0.6f * c.skill);
    const bool rightward = Vector3::SignedAngle(self.Forward(), toward, Vector3::Up()) > 0;
    float deepest = 0;
    for (int i = 0; i < 500; ++i) {
      const Vector3 before = self.Forward();
      Step();
      const Vector3 after = self.Forward();
      const float roll = AIPlane::GetRollAngleDegrees(self.Rotation());
      ASSERT_LE(std::fabs(roll), c.max_bank + 0.01f) << "step " << i;
      deepest = std::max(deepest, std::fabs(roll));
      // The nose covers at most its fraction of what is left of the turn each step.
      EXPECT_LE(Vector3::Angle(before, after), turn * Vector3::Angle(before, toward) + 0.05f);
      // The first steps are skipped while the bank builds up, and the last 30 degrees because the
      // wings level out again as the nose comes round.
      if (i > 10 && Vector3::Angle(after, toward) > 30.0f) {
        // The wing on the inside of the turn is down.
        EXPECT_EQ(Vector3::Dot(self.Up(), Vector3::Cross(Vector3::Up(), after)) > 0, rightward);
      }
    }
    // Guards against a flat turn, which would pass the upper limit without banking: for a limit of
    // 55 the roll must exceed 16.5 degrees at some point.
    EXPECT_GT(deepest, 0.3f * c.max_bank);
    EXPECT_LT(Vector3::Angle(self.Forward(), toward), 1.0f);
    EXPECT_LT(std::fabs(AIPlane::GetRollAngleDegrees(self.Rotation())), 1.0f);
    // Once round, the plane flies where it points at its eased speed.
    const Vector3 velocity = pilot.rb->Velocity();
    EXPECT_LT(Vector3::Angle(velocity, self.Forward()), 1.0f);
    EXPECT_NEAR(velocity.Length(), pilot.speed, 1.0f);
    world_.Destroy(&target);
    world_.Destroy(&pilot.GetObject());
    Step();
  }
}

TEST(AIPlaneRollTest, RollIsReadAcrossTheNoseWhateverThePitch) {
  struct Case {
    Vector3 euler;
    float roll;
  };
  // Pitch and yaw vary while the expected roll equals the z angle alone. At a pitch of -90 the
  // nose is parallel to world up, so there is no level direction to measure from, and the result
  // must be 0.
  const Case cases[] = {
      {{0, 0, 0}, 0},     {{-40, 0, 0}, 0},    {{60, 120, 0}, 0},     {{0, 0, 30}, 30},
      {{0, 0, -50}, -50}, {{-40, 70, 30}, 30}, {{35, -20, -80}, -80}, {{-90, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.euler.x);
    SCOPED_TRACE(c.euler.z);
    EXPECT_NEAR(AIPlane::GetRollAngleDegrees(Quaternion::Euler(c.euler)), c.roll, 0.05f);
  }
}

TEST_F(AIPlaneTest, TheHeightBandPushesBackAndOnlyTheFloorStartsAnEvade) {
  struct Case {
    float height;
    bool evading;
    // Signed vertical acceleration. The values fit 20 plus 2 per metre beyond 30 or 1000, capped
    // at 30: at 26 m that is 20 + 8 = 28, and at 1003 m it is 20 + 6 = 26 downward.
    float push;
    State state;
  };
  const Case cases[] = {
      {20, false, 30, State::Evade},       {26, false, 28, State::Evade},
      {20, true, 30, State::Evade},        {30.5f, false, 0, State::Approach},
      {999, false, 0, State::Approach},    {1003, false, -26, State::Approach},
      {1010, false, -30, State::Approach},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // No target: the step itself stays out of the way, so only the band acts.
    AIPlane& pilot = Pilot(Vector3(0, c.height, 0), nullptr);
    // With no initial velocity, and gravity switched off by Init, the vertical speed after one
    // physics step comes from the push alone.
    pilot.rb->SetVelocity(Vector3());
    pilot.currentState = c.evading ? State::Evade : State::Approach;
    pilot.stateDuration = 9;
    pilot.HandleHeightRestrictions();
    // Only physics is stepped, so the push is applied without running the pilot's own update. A
    // push of 30 gives 30 * 0.02 = 0.6 m/s.
    physics_.Step(kDt);
    EXPECT_NEAR(pilot.rb->Velocity().y, c.push * kDt, 1e-4f);
    EXPECT_EQ(pilot.currentState, c.state);
    if (c.state == State::Evade && !c.evading) {
      EXPECT_GE(pilot.stateDuration, 0.9f);
      EXPECT_LE(pilot.stateDuration, 1.4f);
      // Equal parts of forward and up, normalised: a 45 degree climb straight ahead.
      EXPECT_NEAR(pilot.avoidanceDirection.y, std::sqrt(0.5f), 1e-4f);
      EXPECT_NEAR(pilot.avoidanceDirection.z, std::sqrt(0.5f), 1e-4f);
    } else {
      // The ceiling pushes without changing the state, and an evade already running near the floor
      // keeps its planned length.
      EXPECT_EQ(pilot.stateDuration, 9.0f);
    }
    world_.Destroy(&pilot.GetObject());
    Step();
  }
}

TEST_F(AIPlaneTest, GroundOrSolidOnAnyOfTheFourRaysStartsAnEvadeEveryStep) {
  const Vector3 forward = Vector3::Forward();
  struct Case {
    const char* name;
    // Directions match the rays the pilot casts: ahead, about 17 degrees to either side, and about
    // 14 degrees above the nose.
    Vector3 ray;
    float distance;
    int layer;
    bool evades;
  };
  const Case cases[] = {
      {"ground ahead", forward, 70, 10, true},
      {"solid to the right", (forward + Vector3::Right() * 0.3f).Normalized(), 70, 13, true},
      {"ground to the left", (forward - Vector3::Right() * 0.3f).Normalized(), 70, 10, true},
      {"ground above the nose", (forward + Vector3::Up() * 0.25f).Normalized(), 70, 10, true},
      {"beyond the rays", forward, 95, 10, false},
      {"another enemy's layer", forward, 70, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The centre is set 2 m further out because the cube is 4 m wide, which puts its near face
    // about c.distance away along the ray.
    Block(kStart + c.ray * (c.distance + 2.0f), 4.0f, c.layer);
    Object& target = Target(Vector3(0, 500, 5000));
    AIPlane& pilot = Pilot(kStart, &target);
    pilot.me.caution = 0.2f;
    pilot.AvoidObstacles();
    ASSERT_EQ(pilot.currentState, c.evades ? State::Evade : State::Approach);
    if (c.evades) {
      EXPECT_GE(pilot.stateDuration, 1.2f);
      EXPECT_LE(pilot.stateDuration, 2.0f);
      EXPECT_NEAR(pilot.avoidanceDirection.y, std::sqrt(0.5f), 1e-4f);
      // A second hit must set the timer back to 0, so the evade lasts as long as the obstacle
      // stays in view. The closeness rule in Think differs: it does not restart a running evade.
      pilot.stateTimer = 0.5f;
      pilot.AvoidObstacles();
      EXPECT_EQ(pilot.stateTimer, 0.0f);
    }
    // Blocks left behind would be hit by the rays of the next case.
    for (Collider* block : world_.FindComponents<BoxCollider>()) {
      world_.Destroy(&block->GetObject());
    }
    world_.Destroy(&target);
    world_.Destroy(&pilot.GetObject());
    Step();
  }
}

TEST_F(AIPlaneTest, SpeedEasesTowardTheStatesWishWithinTheSpeedRange) {
  struct Case {
    float skill;
    float speed;
    float wish;
  };
  // Wishes of 500 and -20 test the clamp to the speed range, and a skill of 2 tests that skill
  // counts as at most 1.
  const Case cases[] = {{0.0f, 40, 80}, {0.5f, 70, 45}, {1.0f, 50, 500}, {2.0f, 79, -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    AIPlane& pilot = Pilot(kStart, nullptr);
    pilot.me.skill = c.skill;
    pilot.speed = c.speed;
    // The share of the gap closed per call, from 0.03 at skill 0 to 0.1 at skill 1. With skill 0,
    // speed 40 and a clamped wish of 80, the first call gives 40 + 40 * 0.03 = 41.2.
    const float ease = 0.03f + 0.07f * Clamp01(c.skill);
    for (int i = 0; i < 300; ++i) {
      // Set again on each pass, because a twitch overwrites targetSpeed and would otherwise last
      // beyond its one step.
      pilot.targetSpeed = c.wish;
      const float before = pilot.speed;
      pilot.SmoothSpeed();
      // A rare twitch may replace the wish for this one step; the easing follows what is asked.
      const float wish = Clamp(pilot.targetSpeed, pilot.minSpeed, pilot.maxSpeed);
      ASSERT_NEAR(pilot.speed, before + (wish - before) * ease, 1e-3f) << "step " << i;
      ASSERT_GE(pilot.speed, pilot.minSpeed - 1e-3f);
      ASSERT_LE(pilot.speed, pilot.maxSpeed + 1e-3f);
    }
    // The gap has shrunk to almost nothing after 300 calls; the tolerance of 2 leaves room for a
    // twitch near the end.
    EXPECT_NEAR(pilot.speed, Clamp(c.wish, pilot.minSpeed, pilot.maxSpeed), 2.0f);
    world_.Destroy(&pilot.GetObject());
    Step();
  }
}

TEST_F(AIPlaneTest, TheLeadLooksAheadOfAMovingTargetByABoundedTime) {
  struct Case {
    const char* name;
    float distance;
    std::optional<Vector3> velocity;
    float speed;
    float skill;
    // Seconds of look-ahead: distance over closing speed, with at least 10 m/s assumed, held
    // between 0.1 and 2 s and then scaled by 0.6 + 0.5 * skill. For 30 m at 80 m/s and skill 1
    // this is 0.375 * 1.1.
    float lead;
  };
  const Case cases[] = {
      {"no body: straight at it", 1000, std::nullopt, 60, 0.5f, 0},
      {"far: capped at 2 s", 1000, Vector3(50, 0, 0), 50, 0.5f, 2.0f * 0.85f},
      {"near: 0.375 s", 30, Vector3(50, 0, 0), 80, 1.0f, 0.375f * 1.1f},
      {"very near: at least 0.1 s", 2, Vector3(0, 40, 0), 80, 0.0f, 0.1f * 0.6f},
      {"slow closing counts as 10 m/s", 15, Vector3(-30, 0, 0), 1, 0.5f, 1.5f * 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& target = Target(kStart + Vector3(0, 0, c.distance));
    // The body has to exist before Pilot runs, because Init looks up the target's RigidBody and
    // the lead reads its velocity from there.
    if (c.velocity) {
      RigidBody* body = target.AddComponent<RigidBody>();
      body->use_gravity = false;
      body->SetVelocity(*c.velocity);
    }
    AIPlane& pilot = Pilot(kStart, &target);
    pilot.speed = c.speed;
    pilot.me.skill = c.skill;
    const Vector3 moved = c.velocity.value_or(Vector3()) * c.lead;
    // The aim is at the place the target will have reached: in the far case 50 m/s * 1.7 s = 85 m
    // to the side at 1000 m ahead.
    const Vector3 expected = (Vector3(0, 0, c.distance) + moved).Normalized();
    const Vector3 lead = pilot.GetLeadDirection();
    EXPECT_NEAR(lead.x, expected.x, 1e-4f);
    EXPECT_NEAR(lead.y, expected.y, 1e-4f);
    EXPECT_NEAR(lead.z, expected.z, 1e-4f);
    world_.Destroy(&target);
    world_.Destroy(&pilot.GetObject());
    Step();
  }
}

}  // namespace
}  // namespace kestrel::game
