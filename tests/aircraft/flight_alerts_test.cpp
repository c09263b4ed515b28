// The flight model's alerts over game time: low altitude every 2 s, low speed after 5 s once
// armed, the ceiling and the map border failing a mission once, the shared warning sound, and the
// evasive loop of the visible body.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "aircraft/flight_controller.h"
#include "aircraft/flight_kinds.h"
#include "core/settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "support/flight_fixture.h"

namespace kestrel::game {
namespace {

// Holds a coasting plane at a chosen speed and height for a stretch of game time and checks which
// alerts the flight model sends to the host, and when. The fixture's Fly method sets position and
// velocity again before each 0.02 s step, so neither physics nor the flight model can carry the
// plane out of the tested condition. Time adds up over successive Fly calls, and many checks sit
// just before and just after a limit. Further fixtures add a warning sound and a body that can
// turn through the evasive loop.
constexpr double kStep = 0.02;
constexpr int kGroundLayer = 10;

class AlertFixture : public ::testing::Test, public kestrel::testing::FlightSky {
 protected:
  // The ground layer and speeds are set before Init. With minSpeed at 100, the low speed alert
  // shows at 105 km/h and is gone at 111.
  AlertFixture() : FlightSky(kStep) {
    flight = &MakeCube();
    flight->maxSpeed = 0.0f;  // coast: no thrust, no basic force
    flight->minSpeed = 100.0f;
    flight->throttleInput = 0.2f;
    flight->groundCheck_layers = LayerBit(kGroundLayer);
    flight->Init();
  }

  // Counts the times the alert was switched on, not the frames it was visible, so a lasting alert
  // still counts as one.
  int LowSpeedShown() const {
    return static_cast<int>(std::count(host.low_speed.begin(), host.low_speed.end(), true));
  }

  // Frames of one step each, holding the plane at a speed and height.
  void Fly(double seconds, float speed_kmh, float height) {
    // Rounding matters because a quotient such as 4.9 / 0.02 may come out just under 245, and
    // cutting it off would lose a step.
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) {
      Transform& transform = flight->GetObject().GetTransform();
      transform.SetPosition(Vector3(0.0f, height, 0.0f));
      body->SetVelocity(Vector3(0.0f, 0.0f, speed_kmh / 3.6f));
      stepper.Step(1, kStep);
    }
  }

  FlightController* flight = nullptr;
};

TEST_F(AlertFixture, LowSpeedAlertOnlyAfterTheFirstFastFlight) {
  // Ten slow seconds are twice the delay and still give no alert: a plane that has not yet flown
  // fast is not warned.
  Fly(10.0, 50.0f, 500.0f);
  EXPECT_EQ(LowSpeedShown(), 0);

  Fly(0.1, 250.0f, 500.0f);
  // The delay is bracketed: 4.9 s of slow flight is silent, and 0.2 s more makes 5.1 s and shows
  // the alert. Three further seconds do not show it again.
  Fly(4.9, 105.0f, 500.0f);
  EXPECT_EQ(LowSpeedShown(), 0);
  Fly(0.2, 105.0f, 500.0f);
  EXPECT_EQ(LowSpeedShown(), 1);
  Fly(3.0, 105.0f, 500.0f);
  EXPECT_EQ(LowSpeedShown(), 1);
  EXPECT_TRUE(host.Last(host.low_speed));

  Fly(0.1, 111.0f, 500.0f);
  EXPECT_FALSE(host.Last(host.low_speed));
}

struct CeilingCase {
  const char* name;
  Settings::GameModes mode;
  int failures;
};

TEST_F(AlertFixture, CeilingFailsAMissionOnceOutsideBattles) {
  const CeilingCase cases[] = {
      {"campaign", Settings::GameModes::Campaign, 1},
      {"survival", Settings::GameModes::Survival, 1},
      {"battle only warns", Settings::GameModes::Multiplayer, 0},
  };
  for (const CeilingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Settings::gameMode = c.mode;
    // The job log and the end flag are cleared so that each mode starts as a new mission; a
    // mission that has already ended would not fail again.
    host.job_complete.clear();
    host.win_or_fail = false;
    // The warning does not come with the first frames: it is off after 0.1 s above the ceiling and
    // on after 0.2 s.
    Fly(0.1, 300.0f, 3600.0f);
    EXPECT_FALSE(host.Last(host.high_altitude));
    Fly(0.1, 300.0f, 3600.0f);
    EXPECT_TRUE(host.Last(host.high_altitude));
    // The total above the ceiling is now 11.8 s, still without a failure. The next 8 s bring it to
    // 19.8 s, past the limit in campaign and survival.
    Fly(11.6, 300.0f, 3600.0f);
    EXPECT_EQ(host.Failures(), 0);
    Fly(8.0, 300.0f, 3600.0f);
    EXPECT_EQ(host.Failures(), c.failures);
    // Dropping below the ceiling clears the alert, so the next mode starts without it.
    Fly(0.1, 300.0f, 3400.0f);
    EXPECT_FALSE(host.Last(host.high_altitude));
  }
  EXPECT_GT(host.high_altitude_voice, 0);
}

TEST_F(AlertFixture, MapBorderFailsOnceAndLeavingEarlyResets) {
  Object& border = world.CreateObject("border");
  border.SetTag("outofmap");
  auto* volume = border.AddComponent<BoxCollider>();
  volume->size = Vector3(100.0f, 100.0f, 100.0f);
  // As a trigger the box reports the plane inside it without pushing it. The plane is held at the
  // centre, 50 m from each face.
  volume->is_trigger = true;
  border.GetTransform().SetPosition(Vector3(0.0f, 500.0f, 0.0f));

  Fly(14.0, 300.0f, 500.0f);
  EXPECT_TRUE(host.Last(host.out_of_map));
  // Moving the box away ends the contact while the plane keeps its height, so no other alert gets
  // mixed in.
  border.GetTransform().SetPosition(Vector3(0.0f, 5000.0f, 0.0f));
  Fly(0.1, 300.0f, 500.0f);
  EXPECT_FALSE(host.Last(host.out_of_map));
  border.GetTransform().SetPosition(Vector3(0.0f, 500.0f, 0.0f));
  // If leaving had not reset the count, the two stays would make 28 s and the mission would have
  // failed. Twenty unbroken seconds are enough for that, as the next step shows.
  Fly(14.0, 300.0f, 500.0f);
  EXPECT_EQ(host.Failures(), 0);
  Fly(6.0, 300.0f, 500.0f);
  EXPECT_EQ(host.Failures(), 1);
  // A crash later in the same mission cannot end it a second time.
  Fly(20.0, 300.0f, 500.0f);
  EXPECT_EQ(host.Failures(), 1);
}

TEST_F(AlertFixture, LowAltitudeIsCheckedEveryTwoSeconds) {
  Object& ground = world.CreateObject("ground");
  ground.SetLayer(kGroundLayer);
  ground.AddComponent<BoxCollider>()->size = Vector3(1000.0f, 1.0f, 1000.0f);
  ground.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 0.0f));

  // The plane is at 5 m from the start, yet nothing is reported before the first check at 2 s. The
  // second check at 4 s reports false at 50 m, so results are sent in both directions.
  Fly(1.9, 300.0f, 5.0f);
  EXPECT_TRUE(host.low_altitude.empty());
  Fly(0.2, 300.0f, 5.0f);
  EXPECT_EQ(host.low_altitude, std::vector<bool>{true});
  Fly(2.0, 300.0f, 50.0f);
  EXPECT_EQ(host.low_altitude, (std::vector<bool>{true, false}));
}

class WarningSoundTest : public AlertFixture {
 protected:
  WarningSoundTest() {
    AudioDevice::Open(AudioOutput::kSilent);
    warning = flight->GetObject().AddComponent<AudioSource>();
    // 4410 samples at 44100 a second last 0.1 s. The clip has to loop, or it would run out long
    // before the checks ask whether it is still playing.
    warning->SetClip(AudioClip::FromPcm("warning", std::vector<std::int16_t>(4410, 0), 1, 44100));
    warning->SetLoop(true);
    flight->audio_low_altitude = warning;
    Object& ground = world.CreateObject("ground");
    ground.SetLayer(kGroundLayer);
    ground.AddComponent<BoxCollider>()->size = Vector3(1000.0f, 1.0f, 1000.0f);
  }
  ~WarningSoundTest() override { AudioDevice::Close(); }
  AudioSource* warning = nullptr;
};

TEST_F(WarningSoundTest, OneSoundServesBothAltitudeAlerts) {
  Fly(2.1, 300.0f, 5.0f);
  EXPECT_TRUE(warning->IsPlaying()) << "low";
  // The next low-altitude check is 2 s away; the ceiling keeps the sound on in the meantime.
  Fly(1.0, 300.0f, 3600.0f);
  EXPECT_TRUE(warning->IsPlaying()) << "high";
  // 2.1 s below the ceiling is long enough to include a low-altitude check at 500 m, so both
  // reasons for the sound have gone.
  Fly(2.1, 300.0f, 500.0f);
  EXPECT_FALSE(warning->IsPlaying()) << "neither";

  // The flag silences both alerts: the plane is taken through the same low and high flights that
  // played the sound before.
  flight->stopSounds = true;
  Fly(2.1, 300.0f, 5.0f);
  EXPECT_FALSE(warning->IsPlaying());
  Fly(1.0, 300.0f, 3600.0f);
  EXPECT_FALSE(warning->IsPlaying());
}

class PostStallTest : public AlertFixture {
 protected:
  // The pivot is a child of the plane, so the loop can turn the visible body while the plane keeps
  // its heading. The tests measure the angle between the two.
  PostStallTest() {
    Object& pivot = world.CreateObject("body");
    pivot.SetParent(&flight->GetObject(), false);
    flight->body_pivot = &pivot;
    flight->enemyMissileDistanceAlert = 300.0f;
    flight->maxSpeed = 400.0f;
  }
};

TEST_F(PostStallTest, OneLoopInTwoSecondsAndAtMostOneStartPerSecond) {
  Fly(1.1, 300.0f, 500.0f);
  flight->PostStallManouver(true);
  EXPECT_TRUE(flight->PostStallRunning());
  Fly(1.0, 300.0f, 500.0f);
  // Half way through the ease the body points backwards: 180 degrees round.
  EXPECT_NEAR(Quaternion::Angle(flight->body_pivot.Get()->GetTransform().Rotation(),
                                flight->GetObject().GetTransform().Rotation()),
              180.0f, 1.0f);
  flight->PostStallManouver(true);  // too soon: keeps the loop going, does not restart it
  // 2.04 s after the first start the loop has finished. Had the second call restarted it, it would
  // be only about half done.
  Fly(1.04, 300.0f, 500.0f);
  EXPECT_FALSE(flight->PostStallRunning());
  EXPECT_NEAR(Quaternion::Angle(flight->body_pivot.Get()->GetTransform().Rotation(),
                                flight->GetObject().GetTransform().Rotation()),
              0.0f, 0.1f);
}

// The limit applies to the displayed speed, not to km/h: 400 km/h with maxSpeed at 400 already
// shows at least 1000.
TEST_F(PostStallTest, StartsOnlyBelowTheDisplayedThousand) {
  Fly(1.1, 400.0f, 500.0f);
  ASSERT_GE(flight->Speed(), 1000.0f);
  flight->PostStallManouver(true);
  EXPECT_FALSE(flight->PostStallRunning());
  flight->maxSpeed = 1000.0f;
  // One step lets the displayed speed follow the new values. The start then succeeds 0.02 s after
  // the refusal, so a refused call does not use up the one start per second.
  Fly(0.02, 300.0f, 500.0f);
  flight->PostStallManouver(true);
  EXPECT_TRUE(flight->PostStallRunning());
  flight->PostStallManouver(false);
  EXPECT_FALSE(flight->PostStallRunning());
}

// The plane is held at z = 0, so the missiles are 100 m and 900 m away against an alert distance
// of 300 m. A missile must be near and still tracking to lose its lock.
TEST_F(PostStallTest, BreaksTheLockOfNearMissilesStillTracking) {
  auto missile = [this](const char* name, float z, bool stopped) {
    auto* made = world.CreateObject(name).AddComponent<kestrel::testing::FakeMissile>();
    made->position = Vector3(0.0f, 500.0f, z);
    made->stopped = stopped;
    return made;
  };
  kestrel::testing::FakeMissile& near_tracking = *missile("near tracking", 100.0f, false);
  kestrel::testing::FakeMissile& near_lost = *missile("near lost", 100.0f, true);
  kestrel::testing::FakeMissile& far_tracking = *missile("far tracking", 900.0f, false);
  kestrel::testing::FakeMissile* gone = missile("gone", 100.0f, false);
  host.missiles = {&near_tracking, &near_lost, gone, &far_tracking};
  // The entry stays in the host's list after its object is destroyed, so the loop over the
  // missiles has to pass over it.
  Destroy(&gone->GetObject());
  Fly(0.02, 300.0f, 500.0f);
  Fly(1.1, 300.0f, 500.0f);
  flight->PostStallManouver(true);
  EXPECT_TRUE(near_tracking.cleared);
  EXPECT_FALSE(near_lost.cleared);
  EXPECT_FALSE(far_tracking.cleared);
}

}  // namespace
}  // namespace kestrel::game
