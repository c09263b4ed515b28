/*
 * Checks vehicle tuning data from its built-in defaults through to a loaded asset. The first three
 * tests work on objects built in memory: default levels, profile keys, and the bonus summed up to
 * a stored level. The loading tests hand parsed JSON and a RecordingContext to Load, then compare
 * the resulting parts with the warnings or errors gathered in the context and, for short lists,
 * with the captured log. The last test creates assets by kind name, which needs
 * RegisterCoreDataAssets to have run first.
 */
#include "core/vehicle_tuning_parts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "core/core_data_assets.h"
#include "core/map_collection.h"
#include "core/profile_keys.h"
#include "core_test_support.h"

namespace kestrel::game {
namespace {

using nlohmann::json;
using testing::RecordingContext;

TEST(VehicleTuningPartsTest, EmptyAssetHoldsTheSevenDefaultParts) {
  const TuningLevel alone;
  EXPECT_EQ(alone.level, 0);
  EXPECT_EQ(alone.price, 0);
  EXPECT_EQ(alone.currencyType, CurrencyType::Coins);
  EXPECT_EQ(alone.increaseTuning_overall, 0.0f);

  const VehicleTuningParts parts;
  // The order matters: Parts() must return the parts in this sequence, because names are matched
  // by index here and the key stems are matched the same way in the next test.
  const char* names[] = {"Wings",    "Fuselage",   "Cockpit", "Engine",
                         "Missiles", "Machinegun", "Flares"};
  const auto all = parts.Parts();
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->partName, names[i]);
    ASSERT_EQ(all[i]->tuningLevels.size(), 5u) << names[i];
    for (int position = 0; position < 5; ++position) {
      const TuningLevel& level = all[i]->tuningLevels[static_cast<size_t>(position)];
      EXPECT_EQ(level.level, position + 1);
      // Levels count from 1 but prices from position 0, so the first level is free and the fifth
      // costs 400.
      EXPECT_EQ(level.price, 100 * position);
      EXPECT_EQ(level.currencyType, CurrencyType::Coins);
      EXPECT_EQ(level.increaseTuning_speed, 100.0f);
      EXPECT_EQ(level.increaseTuning_agility, 100.0f);
      EXPECT_EQ(level.increaseTuning_power, 100.0f);
      EXPECT_EQ(level.increaseTuning_armor, 100.0f);
      EXPECT_EQ(level.increaseTuning_overall, 100.0f);
    }
  }
}

TEST(VehicleTuningPartsTest, LevelKeysFollowThePartNames) {
  const VehicleTuningParts parts;
  // The key comes from the lowercased part name, not from the field name: the field machineguns
  // gives "machinegun". The number is appended as it is, so 14 and 0 work although a part has five
  // levels.
  EXPECT_EQ(parts.machineguns.LevelKey(3), "tuning_machinegun_3");
  EXPECT_EQ(parts.engine.LevelKey(3), "tuning_engine_3");
  EXPECT_EQ(parts.flares.LevelKey(14), "tuning_flares_14");
  EXPECT_EQ(VehiclePart("MachineGun").LevelKey(0), "tuning_machinegun_0");

  // The keys the garage writes directly: one per part and plane, never shared.
  const IntKey stems[] = {ProfileKeys::kTuningWings,    ProfileKeys::kTuningFuselage,
                          ProfileKeys::kTuningCockpit,  ProfileKeys::kTuningEngine,
                          ProfileKeys::kTuningMissiles, ProfileKeys::kTuningMachinegun,
                          ProfileKeys::kTuningFlares};
  std::set<std::string> keys;
  const auto all = parts.Parts();
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->LevelKey(5), IndexedKey(stems[i].name, 5));
    keys.insert(all[i]->LevelKey(5));
  }
  EXPECT_EQ(keys.size(), 7u);
}

// Speeds are powers of two (1, 2, 4, 8, 16), so a sum shows exactly which levels were added: a
// stored level of 3 gives 1 + 2 + 4 = 7, and 9 is cut to 5 and gives 31.
TEST(VehicleTuningPartsTest, BonusSumClampsTheStoredLevel) {
  VehiclePart part("Engine");
  for (size_t i = 0; i < part.tuningLevels.size(); ++i) {
    part.tuningLevels[i].increaseTuning_speed = static_cast<float>(1 << i);
    part.tuningLevels[i].increaseTuning_armor = 10.0f;
  }
  struct Case {
    int stored;
    float speed;
    float armor;
  };
  const Case cases[] = {{-1, 0.0f, 0.0f}, {0, 0.0f, 0.0f},   {1, 1.0f, 10.0f},
                        {3, 7.0f, 30.0f}, {5, 31.0f, 50.0f}, {9, 31.0f, 50.0f}};
  for (const Case& c : cases) {
    const TuningBonus bonus = part.BonusUpTo(c.stored);
    EXPECT_EQ(bonus.speed, c.speed) << c.stored;
    EXPECT_EQ(bonus.armor, c.armor) << c.stored;
    // Agility keeps its default of 100 per level, so it checks ClampLevel against the sum: stored
    // -1 gives 0 and stored 9 gives 500.
    EXPECT_EQ(bonus.agility, 100.0f * static_cast<float>(part.ClampLevel(c.stored))) << c.stored;
  }
  EXPECT_EQ(VehiclePart("Wings").ClampLevel(9), 5);
  // With an empty list there is nothing to add, so a stored level of 4 must give zero and not read
  // past the end.
  VehiclePart no_levels("None");
  no_levels.tuningLevels.clear();
  EXPECT_EQ(no_levels.BonusUpTo(4).overall, 0.0f);
}

TEST(VehicleTuningPartsTest, LoadsLevelsAndPadsShortLists) {
  const json data = json::parse(R"({
    "kind": "VehicleTuningParts",
    "wings": {"partName": "Wings", "tuningLevels": [
      {"level": 1, "price": 0, "currencyType": 1, "increaseTuning_speed": 12},
      {"level": 2, "price": 750, "currencyType": 1, "increaseTuning_speed": 12},
      {"level": 3, "price": 40, "currencyType": 0, "increaseTuning_speed": 12.5}]},
    "flares": {"tuningLevels": []}
  })");
  VehicleTuningParts parts;
  RecordingContext context("Tuning/plane3.asset.json");
  LogCapture capture;
  ASSERT_TRUE(parts.Load(data, context));

  ASSERT_EQ(parts.wings.tuningLevels.size(), 5u);
  EXPECT_EQ(parts.wings.tuningLevels[1].price, 750);
  EXPECT_EQ(parts.wings.tuningLevels[1].currencyType, CurrencyType::Credits);
  EXPECT_EQ(parts.wings.tuningLevels[2].increaseTuning_speed, 12.5f);
  // A field left out of a loaded entry becomes 0, while the levels added as padding keep their
  // defaults of 100. The two kinds of gap are filled differently.
  EXPECT_EQ(parts.wings.tuningLevels[2].increaseTuning_power, 0.0f);
  // Padding continues the default series by position: the fourth entry gets level 4 and the fifth
  // gets price 4 * 100 = 400.
  EXPECT_EQ(parts.wings.tuningLevels[3].level, 4);
  EXPECT_EQ(parts.wings.tuningLevels[4].price, 400);
  EXPECT_EQ(parts.wings.tuningLevels[4].increaseTuning_speed, 100.0f);
  EXPECT_EQ(parts.flares.partName, "Flares");
  EXPECT_EQ(parts.flares.tuningLevels.size(), 5u);
  // A part missing from the data keeps its five defaults and causes no warning, unlike the empty
  // list given for flares.
  EXPECT_EQ(parts.engine.tuningLevels.size(), 5u);

  EXPECT_EQ(context.warnings,
            (std::vector<std::string>{"wings.tuningLevels", "flares.tuningLevels"}));
  EXPECT_EQ(capture.Count("Tuning/plane3.asset.json: field \"wings.tuningLevels\": holds 3 of 5"),
            1u);
}

TEST(VehicleTuningPartsTest, WrongTypesFailTheLoadAndKeepTheOldValues) {
  struct Case {
    const char* data;
    const char* field;
  };
  const Case cases[] = {
      {R"("plane")", "(top level)"},
      {R"({"engine": [1, 2]})", "engine"},
      {R"({"engine": {"partName": false}})", "engine.partName"},
      {R"({"engine": {"tuningLevels": {}}})", "engine.tuningLevels"},
      {R"({"engine": {"tuningLevels": [{"price": "cheap"}]}})", "engine.tuningLevels[0].price"},
      {R"({"machineguns": {"tuningLevels": [{}, {"increaseTuning_power": null}]}})",
       "machineguns.tuningLevels[1].increaseTuning_power"},
      {R"({"flares": {"tuningLevels": [{"currencyType": "Coins"}]}})",
       "flares.tuningLevels[0].currencyType"},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    VehicleTuningParts parts;
    // The default price here is 0, so 77 reveals a failed load that reset or partly overwrote the
    // engine before it hit the bad field.
    parts.engine.tuningLevels[0].price = 77;
    RecordingContext context;
    EXPECT_FALSE(parts.Load(json::parse(c.data), context)) << c.data;
    EXPECT_EQ(context.errors, std::vector<std::string>{c.field}) << c.data;
    EXPECT_EQ(parts.engine.tuningLevels[0].price, 77) << c.data;
  }

  VehicleTuningParts parts;
  RecordingContext context;
  LogCapture capture;
  // These faults only warn: an unknown key is skipped, and a numeric currency outside the enum
  // falls back to Coins. The cockpit list has all five entries so that no short-list warning joins
  // the expected ones.
  ASSERT_TRUE(parts.Load(json::parse(R"({"cockpit": {"tuningLevels": [{"currencyType": 5},
      {}, {}, {}, {}]}, "rudder": {}})"),
                         context));
  EXPECT_EQ(parts.cockpit.tuningLevels[0].currencyType, CurrencyType::Coins);
  EXPECT_EQ(context.warnings,
            (std::vector<std::string>{"rudder", "cockpit.tuningLevels[0].currencyType"}));
}

TEST(VehicleTuningPartsTest, RegistersBothKindsOnceAndAgain) {
  // Registering twice must be harmless, and both kinds must still be creatable afterwards.
  RegisterCoreDataAssets();
  RegisterCoreDataAssets();
  std::unique_ptr<DataAsset> maps = DataAssetKinds::Create("MapCollection");
  std::unique_ptr<DataAsset> tuning = DataAssetKinds::Create("VehicleTuningParts");
  EXPECT_NE(dynamic_cast<MapCollection*>(maps.get()), nullptr);
  EXPECT_NE(dynamic_cast<VehicleTuningParts*>(tuning.get()), nullptr);
}

}  // namespace
}  // namespace kestrel::game
