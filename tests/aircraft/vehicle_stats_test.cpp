#include <array>
#include <cmath>

#include "core/profile_keys.h"
#include "platform/core/log.h"
#include "vehicle_test_support.h"

namespace kestrel::game::testing {
namespace {

constexpr std::array<const char*, 7> kStems = {
    "tuning_wings_",    "tuning_fuselage_",   "tuning_cockpit_", "tuning_engine_",
    "tuning_missiles_", "tuning_machinegun_", "tuning_flares_"};

// Every level of part p adds 10^p to every stat, so each decimal digit of a stat's bonus counts
// the levels of one part that were summed into it.
std::shared_ptr<VehicleTuningParts> DigitTuning() {
  auto tuning = std::make_shared<VehicleTuningParts>();
  float step = 1.0f;
  for (VehiclePart* part : tuning->Parts()) {
    for (TuningLevel& level : part->tuningLevels) {
      level.increaseTuning_speed = step;
      level.increaseTuning_agility = step;
      level.increaseTuning_power = step;
      level.increaseTuning_armor = step;
      level.increaseTuning_overall = step;
    }
    step *= 10.0f;
  }
  return tuning;
}

class VehicleStatsTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    vehicle_->vehicleTuningParts = DigitTuning();
  }
  void SetLevels(const std::array<int, 7>& levels) {
    for (size_t i = 0; i < levels.size(); ++i) {
      SetLevel(kStems[i], levels[i]);
    }
  }
};

TEST_F(VehicleStatsTest, EachStatSumsTheBoughtLevelsOfItsOwnParts) {
  struct Case {
    std::array<int, 7> levels;  // wings, fuselage, cockpit, engine, missiles, machinegun, flares
    float flight_bonus;         // speed, agility and armour
    float power_bonus;
    float overall_bonus;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
      // Wings entry 0 and engine entries 0 and 1.
      {{1, 0, 0, 2, 0, 0, 0}, 2001, 0, 0.5f * 2001},
      // Flares feed power but never the overall rating.
      {{0, 0, 0, 0, 1, 2, 3}, 0, 3210000, 0.5f * 210000},
      {{0, 0, 0, 0, 0, 0, 5}, 0, 5000000, 0},
      {{5, 5, 5, 5, 5, 5, 5}, 5555, 5550000, 0.5f * 555555},
      {{2, 4, 1, 3, 0, 0, 0}, 3142, 0, 0.5f * 3142},
  };
  for (const Case& c : cases) {
    SetLevels(c.levels);
    SCOPED_TRACE(::testing::PrintToString(c.levels));
    EXPECT_EQ(vehicle_->InfoSpeed(), 1500.0f + c.flight_bonus);
    EXPECT_EQ(vehicle_->InfoAgility(), 400.0f + c.flight_bonus);
    EXPECT_EQ(vehicle_->InfoArmor(), 390.0f + c.flight_bonus);
    EXPECT_EQ(vehicle_->InfoPower(), 420.0f + c.power_bonus);
    EXPECT_EQ(vehicle_->InfoOverall(), 400.0f + c.overall_bonus);
  }
}

TEST_F(VehicleStatsTest, StatsFollowTheProfileWithoutCaching) {
  EXPECT_EQ(vehicle_->InfoSpeed(), 1500.0f);
  SetLevel("tuning_engine_", 1);
  EXPECT_EQ(vehicle_->InfoSpeed(), 2500.0f);
  // Another plane's levels are its own.
  store.SetInt("tuning_engine_4", 5);
  EXPECT_EQ(vehicle_->InfoSpeed(), 2500.0f);
}

TEST_F(VehicleStatsTest, StoredLevelsOutsideTheTableCountAsTheNearestLevel) {
  LogCapture capture;
  SetLevel("tuning_engine_", 9);
  EXPECT_EQ(vehicle_->GetMyEngineLevel(), 5);
  EXPECT_EQ(vehicle_->InfoSpeed(), 1500.0f + 5000.0f);
  EXPECT_EQ(vehicle_->InfoArmor(), 390.0f + 5000.0f);
  // One line for the bad value, however often the stats are read.
  EXPECT_EQ(capture.Count("tuning_engine_3 holds level 9"), 1u);

  SetLevel("tuning_engine_", -1);
  SetLevel("tuning_flares_", -1);
  EXPECT_EQ(vehicle_->GetMyEngineLevel(), 0);
  EXPECT_EQ(vehicle_->GetMyFlaresLevel(), 0);
  EXPECT_EQ(vehicle_->InfoSpeed(), 1500.0f);
  EXPECT_EQ(vehicle_->InfoPower(), 420.0f);
  EXPECT_EQ(capture.Count("tuning_flares_3 holds level -1"), 1u);

  // A part with a shorter table clamps to its own length.
  vehicle_->vehicleTuningParts->missiles.tuningLevels.resize(2);
  SetLevel("tuning_missiles_", 4);
  EXPECT_EQ(vehicle_->GetMyMissilesLevel(), 2);
  EXPECT_EQ(vehicle_->InfoPower(), 420.0f + 20000.0f);
}

TEST_F(VehicleStatsTest, APlaneWithoutTuningPartsShowsItsBaseStats) {
  vehicle_->vehicleTuningParts.reset();
  SetLevels({5, 5, 5, 5, 5, 5, 5});
  LogCapture capture;
  EXPECT_EQ(vehicle_->InfoSpeed(), 1500.0f);
  EXPECT_EQ(vehicle_->InfoPower(), 420.0f);
  EXPECT_EQ(vehicle_->InfoOverall(), 400.0f);
  EXPECT_EQ(capture.Count("has no tuning parts"), 1u);
  // Levels are still read, against the default table length.
  EXPECT_EQ(vehicle_->GetMyWingsLevel(), 5);
}

TEST_F(VehicleStatsTest, FlownInitWithNoUpgradesLeavesTheFlightModelAtItsBase) {
  Object& shadow = world.CreateObject("Shadow");
  vehicle_->ShadowShowroom = shadow.Handle();
  vehicle_->Init(Vehicle::kModeFlown);
  EXPECT_EQ(flight_->maxSpeed, 500.0f);
  for (float multiplier : {flight_->pitchMultiplier, flight_->rollMultiplier,
                           flight_->yawMultiplier, flight_->brakeMultiplier}) {
    EXPECT_EQ(multiplier, 1.0f);
  }
  // The flight model was set up: it took charge of the body.
  EXPECT_FALSE(body_->use_gravity);
  EXPECT_EQ(weapons_->health, 100.0f);
  EXPECT_EQ(weapons_->init_health, 100.0f);
  EXPECT_EQ(weapons_->init_calls, 1);
  EXPECT_EQ(weapons_->loadout.tot_missiles, 100);
  EXPECT_EQ(weapons_->loadout.tot_flares, 4);
  stepper.Step();
  EXPECT_EQ(world.Find("Shadow"), nullptr);
}

TEST_F(VehicleStatsTest, FlownInitAppliesTheBoughtLevels) {
  auto tuning = std::make_shared<VehicleTuningParts>();  // 100 of every bonus per level
  vehicle_->vehicleTuningParts = tuning;
  SetLevels({1, 0, 0, 2, 2, 0, 3});
  vehicle_->Init(Vehicle::kModeFlown);
  // Speed 1800 shows as a top speed of 1800, so the model's cap is a third of it.
  EXPECT_FLOAT_EQ(flight_->maxSpeed, 600.0f);
  EXPECT_FLOAT_EQ(flight_->pitchMultiplier, 700.0f / 400.0f);
  EXPECT_FLOAT_EQ(flight_->brakeMultiplier, 700.0f / 400.0f);
  EXPECT_FLOAT_EQ(weapons_->health, 100.0f * 690.0f / 390.0f);
  EXPECT_EQ(weapons_->init_health, weapons_->health);
  EXPECT_FLOAT_EQ(weapons_->loadout.realLockingDistance, 1200.0f);
  EXPECT_FLOAT_EQ(weapons_->loadout.missiles_launch_interval, 2.0f - 0.8f);
  EXPECT_EQ(weapons_->loadout.tot_missiles, 300);
  EXPECT_EQ(weapons_->loadout.tot_flares, 7);
  EXPECT_FLOAT_EQ(weapons_->loadout.flares_cooldown_seconds, 7.0f);
}

TEST_F(VehicleStatsTest, ZeroBaseArmourDoesNotDivideByZero) {
  vehicle_->info_armor = 0.0f;
  vehicle_->info_agility = 0.0f;
  LogCapture capture;
  vehicle_->Init(Vehicle::kModeFlown);
  EXPECT_EQ(weapons_->health, 100.0f);
  EXPECT_EQ(flight_->yawMultiplier, 1.0f);
  EXPECT_TRUE(std::isfinite(flight_->maxSpeed));
  EXPECT_EQ(capture.Count("has base armour 0"), 1u);
}

}  // namespace
}  // namespace kestrel::game::testing
