// Flight trials of every shipped plane: each template is loaded through the resource cache, set
// up by its aircraft record as the player's plane and flown from an air start at 1500 m with the
// thumb stick at the middle graphics tier's step. The measured figures must follow what the
// garage advertises (speed and agility) and stay in arcade ranges; the table is kept in the
// test output and printed so it can be quoted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "aircraft/aircraft_kinds.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_kinds.h"
#include "aircraft/vehicle.h"
#include "core/core_data_assets.h"
#include "core/settings.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "support/flight_fixture.h"
#include "support/plane_kinds.h"

namespace kestrel::game {
namespace {

constexpr int kPlanes = 15;
constexpr double kStep = 0.025;
constexpr float kStartHeight = 1500.0f;
constexpr int kSimpleScheme = 0;
constexpr int kAdvancedScheme = 1;
constexpr int kThumbStick = 0;
// Pushing the stick forward (positive pitch input) lowers the nose.
constexpr float kPullUp = -1.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// What one plane did in its trials.
struct Figures {
  int plane = 0;
  float advertised_speed = 0.0f;
  float advertised_agility = 0.0f;
  // Displayed speed after the level run, and when it first passed 95% of the advertised speed.
  float top_speed = 0.0f;
  float seconds_to_95 = -1.0f;
  // Height gained per second over the first two seconds of a full pull-up from a level run at
  // top speed.
  float climb_rate = 0.0f;
  float roll_limit = 0.0f;
  float peak_roll_rate = 0.0f;
  float seconds_to_90_roll = -1.0f;
  float seconds_to_180 = -1.0f;
};

// Signed heading of the nose about the vertical, degrees.
float Heading(const Transform& transform) {
  const Vector3 nose = transform.Forward();
  return std::atan2(nose.x, nose.z) * kRadToDeg;
}

float HeadingChange(float from, float to) {
  float change = to - from;
  while (change > 180.0f) {
    change -= 360.0f;
  }
  while (change < -180.0f) {
    change += 360.0f;
  }
  return change;
}

class FlightTrialsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kestrel::testing::RegisterPlaneKinds(); }

  FlightTrialsTest() { Resources::SetRoot(KESTREL_ASSET_DIR); }
  ~FlightTrialsTest() override {
    template_.reset();
    Resources::Clear();
    sky_.reset();
  }

  // Plane `n` set up by its record as the player's plane in the given control scheme, level and
  // heading +z at the start height with the air-start speed.
  FlightController* Launch(int n, int scheme) {
    // Templates belong to the world they were loaded in.
    template_.reset();
    Resources::Clear();
    // A fresh world per flight, so no trial disturbs the next; the old one goes first.
    sky_.reset();
    sky_ = std::make_unique<kestrel::testing::FlightSky>(kStep);
    Settings::SetControls(scheme);
    Settings::SetControlsMobile(kThumbStick);
    const std::string path = "Planes/plane" + std::to_string(n);
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    if (!file || !file->Root()) {
      ADD_FAILURE() << path << " does not load";
      return nullptr;
    }
    template_ = file;
    LogCapture capture;
    plane_ = file->Instantiate(Vector3(0.0f, kStartHeight, 0.0f), Quaternion::Identity());
    vehicle_ = plane_ != nullptr ? plane_->GetComponent<Vehicle>() : nullptr;
    if (vehicle_ == nullptr) {
      ADD_FAILURE() << path << " has no Vehicle";
      return nullptr;
    }
    vehicle_->weaponController = plane_->AddComponent<kestrel::testing::FakeWeapons>();
    sky_->Link(*vehicle_);
    vehicle_->Init(0);
    for (const LogLine& line : capture.Lines()) {
      if (line.level >= LogLevel::kWarning) {
        ADD_FAILURE() << path << ": " << line.text;
      }
    }
    FlightController* flight = plane_->GetComponent<FlightController>();
    body_ = flight->rb.Get();
    if (body_ == nullptr) {
      ADD_FAILURE() << path << " flies without a rigid body";
      return nullptr;
    }
    return flight;
  }

  void Fly(int steps) { sky_->stepper.Step(steps, kStep); }
  float Seconds(int steps) const { return static_cast<float>(steps * kStep); }
  Vector3 LocalAngularVelocity() const {
    return plane_->GetTransform().Rotation().Inverse() * body_->AngularVelocity();
  }

  // Full throttle, stick centred: the displayed speed after a 30 s level run, and when it passed
  // 95% of the advertised speed.
  void TopSpeed(int n, Figures& figures) {
    FlightController* flight = Launch(n, kSimpleScheme);
    ASSERT_NE(flight, nullptr);
    figures.advertised_speed = vehicle_->InfoSpeed();
    figures.advertised_agility = vehicle_->InfoAgility();
    flight->throttleInput = 1.0f;
    for (int step = 1; step <= kLevelRunSteps; ++step) {
      Fly(1);
      if (figures.seconds_to_95 < 0.0f && flight->Speed() >= 0.95f * figures.advertised_speed) {
        figures.seconds_to_95 = Seconds(step);
      }
    }
    figures.top_speed = flight->Speed();
  }

  // Full throttle and full pull-up from a level run at top speed, advanced scheme.
  void Climb(int n, Figures& figures) {
    FlightController* flight = Launch(n, kAdvancedScheme);
    ASSERT_NE(flight, nullptr);
    flight->throttleInput = 1.0f;
    Fly(kLevelRunSteps);
    const float start = plane_->GetTransform().Position().y;
    flight->pitchInput = kPullUp;
    Fly(kClimbSteps);
    figures.climb_rate = (plane_->GetTransform().Position().y - start) / Seconds(kClimbSteps);
  }

  // Full roll from level flight, advanced scheme: the body's roll rate against its limit.
  void Roll(int n, Figures& figures) {
    FlightController* flight = Launch(n, kAdvancedScheme);
    ASSERT_NE(flight, nullptr);
    figures.roll_limit = flight->maxAngularVelocity_z;
    flight->throttleInput = 1.0f;
    flight->rollInput = 1.0f;
    for (int step = 1; step <= kRollSteps; ++step) {
      Fly(1);
      const float rate = std::abs(LocalAngularVelocity().z);
      figures.peak_roll_rate = std::max(figures.peak_roll_rate, rate);
      if (figures.seconds_to_90_roll < 0.0f && rate >= 0.9f * figures.roll_limit) {
        figures.seconds_to_90_roll = Seconds(step);
      }
    }
  }

  // Full stick to one side in the simple scheme, which turns the nose about the vertical.
  void Turn(int n, Figures& figures) {
    FlightController* flight = Launch(n, kSimpleScheme);
    ASSERT_NE(flight, nullptr);
    flight->throttleInput = 1.0f;
    flight->rollInput = 1.0f;
    float last = Heading(plane_->GetTransform());
    float turned = 0.0f;
    for (int step = 1; step <= kTurnLimitSteps; ++step) {
      Fly(1);
      const float heading = Heading(plane_->GetTransform());
      turned += HeadingChange(last, heading);
      last = heading;
      if (std::abs(turned) >= 180.0f) {
        figures.seconds_to_180 = Seconds(step);
        return;
      }
    }
  }

  static constexpr int kLevelRunSteps = 1200;
  static constexpr int kClimbSteps = 80;
  static constexpr int kRollSteps = 80;
  static constexpr int kTurnLimitSteps = 1200;

  std::unique_ptr<kestrel::testing::FlightSky> sky_;
  std::shared_ptr<TemplateFile> template_;
  Object* plane_ = nullptr;
  Vehicle* vehicle_ = nullptr;
  RigidBody* body_ = nullptr;
};

double Rounded(float value) {
  return std::round(static_cast<double>(value) * 1000.0) / 1000.0;
}

nlohmann::ordered_json ToJson(const Figures& f) {
  return {{"plane", f.plane},
          {"advertised_speed", Rounded(f.advertised_speed)},
          {"advertised_agility", Rounded(f.advertised_agility)},
          {"top_speed", Rounded(f.top_speed)},
          {"seconds_to_95_percent_speed", Rounded(f.seconds_to_95)},
          {"climb_rate", Rounded(f.climb_rate)},
          {"roll_limit", Rounded(f.roll_limit)},
          {"peak_roll_rate", Rounded(f.peak_roll_rate)},
          {"seconds_to_90_percent_roll", Rounded(f.seconds_to_90_roll)},
          {"seconds_to_turn_180", Rounded(f.seconds_to_180)}};
}

// Planes in rising order of an advertised stat.
std::vector<Figures> SortedBy(std::vector<Figures> table, float Figures::*stat) {
  std::sort(table.begin(), table.end(),
            [stat](const Figures& a, const Figures& b) { return a.*stat < b.*stat; });
  return table;
}

TEST_F(FlightTrialsTest, EveryPlaneFliesItsAdvertisedNumbersInArcadeRanges) {
  std::vector<Figures> table;
  for (int n = 0; n < kPlanes; ++n) {
    SCOPED_TRACE("plane " + std::to_string(n));
    Figures figures;
    figures.plane = n;
    TopSpeed(n, figures);
    Climb(n, figures);
    Roll(n, figures);
    Turn(n, figures);
    table.push_back(figures);
  }

  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Figures& f : table) {
    out.push_back(ToJson(f));
    std::printf(
        "plane %2d  speed %4.0f of %4.0f, 95%% in %4.2f s  climb %5.1f m/s  roll %4.2f rad/s "
        "(limit %4.2f), 90%% in %4.2f s  180 turn %4.2f s  agility %3.0f\n",
        f.plane, f.top_speed, f.advertised_speed, f.seconds_to_95, f.climb_rate, f.peak_roll_rate,
        f.roll_limit, f.seconds_to_90_roll, f.seconds_to_180, f.advertised_agility);
  }
  std::ofstream(std::string(KESTREL_TEST_OUTPUT) + "/flight_trials.json") << out.dump(1) << "\n";

  for (const Figures& f : table) {
    SCOPED_TRACE("plane " + std::to_string(f.plane));
    // The display caps at the advertised speed, so reaching it shows exactly that number.
    EXPECT_NEAR(f.top_speed, f.advertised_speed, 0.005f * f.advertised_speed);
    EXPECT_GT(f.seconds_to_95, 1.0f);
    EXPECT_LT(f.seconds_to_95, 12.0f);
    EXPECT_GT(f.climb_rate, 20.0f);
    EXPECT_LT(f.climb_rate, 150.0f);
    // The flight model limits the rate before the step's torque acts, so the roll carries a
    // little past its limit, never far.
    EXPECT_GE(f.peak_roll_rate, f.roll_limit);
    EXPECT_LT(f.peak_roll_rate, 1.3f * f.roll_limit);
    EXPECT_GT(f.seconds_to_90_roll, 0.0f);
    EXPECT_LT(f.seconds_to_90_roll, 0.5f);
    EXPECT_GT(f.seconds_to_180, 3.0f);
    EXPECT_LT(f.seconds_to_180, 12.0f);
  }

  const std::vector<Figures> by_speed = SortedBy(table, &Figures::advertised_speed);
  for (size_t i = 1; i < by_speed.size(); ++i) {
    const Figures& slower = by_speed[i - 1];
    const Figures& faster = by_speed[i];
    SCOPED_TRACE("plane " + std::to_string(faster.plane) + " against plane " +
                 std::to_string(slower.plane));
    if (faster.advertised_speed > slower.advertised_speed) {
      EXPECT_GT(faster.top_speed, slower.top_speed);
    }
  }
  // Shapes differ, so the roll's last-step carry and the step it crosses 90% on vary a little.
  const std::vector<Figures> by_agility = SortedBy(table, &Figures::advertised_agility);
  for (size_t i = 1; i < by_agility.size(); ++i) {
    const Figures& clumsier = by_agility[i - 1];
    const Figures& nimbler = by_agility[i];
    SCOPED_TRACE("plane " + std::to_string(nimbler.plane) + " against plane " +
                 std::to_string(clumsier.plane));
    if (nimbler.advertised_agility > clumsier.advertised_agility) {
      EXPECT_LE(nimbler.seconds_to_180, 1.02f * clumsier.seconds_to_180);
      EXPECT_GE(nimbler.peak_roll_rate, 0.95f * clumsier.peak_roll_rate);
      EXPECT_LE(nimbler.seconds_to_90_roll, clumsier.seconds_to_90_roll + 0.1f);
    }
  }
}

}  // namespace
}  // namespace kestrel::game
