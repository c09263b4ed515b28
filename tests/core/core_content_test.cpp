// The shipped map collection and tuning tables, and short or broken files, loaded the way the
// game loads them: through the resource cache.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/core_data_assets.h"
#include "core/map_collection.h"
#include "core/vehicle_tuning_parts.h"
#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace kestrel::game {
namespace {

// The tuning test builds its paths from this count, plane0 to plane14. A plane numbered 15 or
// higher would go unchecked until the count is raised.
constexpr int kPlanes = 15;

class CoreContentTest : public ::testing::Test {
 protected:
  // Runs before each test, so the root is back on the shipped assets even after a test that
  // pointed it at the fixtures.
  void SetUp() override {
    RegisterCoreDataAssets();
    Resources::SetRoot(KESTREL_ASSET_DIR);
  }
  void TearDown() override { Resources::Clear(); }
};

// Both ends count as inside, so 0 and 1 pass. A NaN channel fails its comparisons and makes the
// result false.
bool InUnitRange(const Color& c) {
  return c.r >= 0.0f && c.r <= 1.0f && c.g >= 0.0f && c.g <= 1.0f && c.b >= 0.0f && c.b <= 1.0f &&
         c.a >= 0.0f && c.a <= 1.0f;
}

TEST_F(CoreContentTest, MapCollectionLoadsCleanlyWithVariedMissions) {
  // Capturing has to start before the load; started later, the two zero counts below would hold
  // whatever the loader reported.
  LogCapture capture;
  std::shared_ptr<MapCollection> collection = Resources::Load<MapCollection>("data/MapCollection");
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(capture.CountLevel(LogLevel::kWarning), 0u);
  EXPECT_EQ(capture.CountLevel(LogLevel::kError), 0u);

  // An assertion rather than an expectation, because the loop below indexes maps 0 to 5 and must
  // not run on a shorter list.
  ASSERT_EQ(collection->maps.size(), 6u);
  const char* names[] = {"Islands", "Desert", "Mountains", "Arctic"};
  for (int map = 0; map < 6; ++map) {
    const MapData& data = collection->maps[static_cast<size_t>(map)];
    // Only the first four names are pinned. Maps 4 and 5 may be called anything but must pass the
    // remaining checks.
    if (map < 4) {
      EXPECT_EQ(data.mapName, names[map]);
    }
    ASSERT_EQ(data.missions.size(), 10u) << data.mapName;
    std::set<Settings::TimeOfDay> times;
    int rainy = 0;
    for (const MissionData& mission : data.missions) {
      times.insert(mission.timeOfDay);
      rainy += mission.isRaining ? 1 : 0;
    }
    // The set drops repeats, so a size of 3 means that three different times of day occur among
    // the ten missions.
    EXPECT_EQ(times.size(), 3u) << data.mapName;
    // Together with the next check this asks for 1 to 9 rainy missions: a map may be neither
    // always dry nor always wet.
    EXPECT_GT(rainy, 0) << data.mapName;
    EXPECT_LT(rainy, 10) << data.mapName;
    for (const Color* color :
         {&data.ambient_color_day, &data.ambient_color_sunset, &data.ambient_color_night,
          &data.ambient_color_rain, &data.sun_color_day, &data.sun_color_sunset,
          &data.sun_color_night, &data.sun_color_rain, &data.fog_color_day, &data.fog_color_sunset,
          &data.fog_color_night, &data.fog_color_rain, &data.fog_color_rain_night}) {
      EXPECT_TRUE(InUnitRange(*color)) << data.mapName;
    }
  }
}

// Stats add the levels below the bought one while the garage previews the next level, so every
// level of a part must carry the same bonuses for the preview to be what a purchase applies.
TEST_F(CoreContentTest, TuningTablesLoadCleanlyWithEqualBonusesAndRisingPrices) {
  const char* names[] = {"Wings",    "Fuselage",   "Cockpit", "Engine",
                         "Missiles", "Machinegun", "Flares"};
  // Holds the tables of the plane before this one. It is empty for plane 0, which therefore has no
  // cheaper plane to be compared with.
  std::shared_ptr<VehicleTuningParts> previous;
  for (int plane = 0; plane < kPlanes; ++plane) {
    const std::string path = "data/Tuning/plane" + std::to_string(plane);
    // A new capture for each plane, so a warning is counted against the file that caused it and
    // not against later ones.
    LogCapture capture;
    std::shared_ptr<VehicleTuningParts> tuning = Resources::Load<VehicleTuningParts>(path);
    ASSERT_NE(tuning, nullptr) << path;
    EXPECT_EQ(capture.CountLevel(LogLevel::kWarning), 0u) << path;
    EXPECT_EQ(capture.CountLevel(LogLevel::kError), 0u) << path;

    // The order of the parts is part of the check: position p must be the same part in every
    // plane, or the price comparison between planes would mix, say, wings with engines.
    const auto parts = tuning->Parts();
    for (size_t p = 0; p < parts.size(); ++p) {
      const VehiclePart& part = *parts[p];
      SCOPED_TRACE(path + " " + part.partName);
      EXPECT_EQ(part.partName, names[p]);
      ASSERT_EQ(part.tuningLevels.size(), 5u);
      const TuningLevel& first = part.tuningLevels[0];
      EXPECT_EQ(first.price, 0);
      for (size_t i = 0; i < part.tuningLevels.size(); ++i) {
        const TuningLevel& level = part.tuningLevels[i];
        // Level numbers start at 1 while the index starts at 0, so index 4 holds level 5.
        EXPECT_EQ(level.level, static_cast<int>(i) + 1);
        EXPECT_EQ(level.increaseTuning_speed, first.increaseTuning_speed);
        EXPECT_EQ(level.increaseTuning_agility, first.increaseTuning_agility);
        EXPECT_EQ(level.increaseTuning_power, first.increaseTuning_power);
        EXPECT_EQ(level.increaseTuning_armor, first.increaseTuning_armor);
        EXPECT_EQ(level.increaseTuning_overall, first.increaseTuning_overall);
        // Prices in different currencies cannot be compared: 1900 in one followed by 300 in
        // another is fine, but within one currency it fails. Index 1 is left out because its
        // predecessor is the free level.
        if (i >= 2 && part.tuningLevels[i - 1].currencyType == level.currencyType) {
          EXPECT_GT(level.price, part.tuningLevels[i - 1].price) << "level " << i;
        }
        // Index 0 is skipped because it costs 0 on every plane, and a strict rise from 0 to 0
        // would fail.
        if (previous && i > 0) {
          const TuningLevel& cheaper = previous->Parts()[p]->tuningLevels[i];
          EXPECT_EQ(cheaper.currencyType, level.currencyType) << "level " << i;
          EXPECT_GT(level.price, cheaper.price) << "level " << i;
        }
      }
      EXPECT_GT(first.increaseTuning_overall, 0.0f);
    }
    previous = tuning;
  }
}

TEST_F(CoreContentTest, ShortFilesLoadPaddedAndNameFileAndField) {
  Resources::SetRoot(KESTREL_TEST_FIXTURES);
  LogCapture capture;
  std::shared_ptr<MapCollection> maps = Resources::Load<MapCollection>("short_maps");
  ASSERT_NE(maps, nullptr);
  ASSERT_EQ(maps->maps[0].missions.size(), 10u);
  EXPECT_EQ(maps->maps[0].missions[0].timeOfDay, Settings::TimeOfDay::Night);
  // Slot 9 lies in the padded end of the list, so it shows the default time of day.
  EXPECT_EQ(maps->MissionAt(0, 9).timeOfDay, Settings::TimeOfDay::Day);
  // One warning covers the whole list, however many slots were filled in.
  EXPECT_EQ(capture.Count("short_maps.asset.json: field \"maps[0].missions\"", LogLevel::kWarning),
            1u);

  std::shared_ptr<VehicleTuningParts> tuning = Resources::Load<VehicleTuningParts>("short_tuning");
  ASSERT_NE(tuning, nullptr);
  ASSERT_EQ(tuning->engine.tuningLevels.size(), 5u);
  EXPECT_EQ(tuning->engine.tuningLevels[2].price, 1900);
  EXPECT_EQ(tuning->engine.tuningLevels[3].price, 300);
  // Level 9 is past the five that exist; the call must still give a usable sum.
  EXPECT_EQ(tuning->engine.BonusUpTo(9).speed, 215.0f);
  EXPECT_EQ(
      capture.Count("short_tuning.asset.json: field \"engine.tuningLevels\"", LogLevel::kWarning),
      1u);

  // A bad field yields null and not a half-filled collection. The capture has been running since
  // the first load, so the count is narrowed by file and field.
  EXPECT_EQ(Resources::Load<MapCollection>("broken_maps"), nullptr);
  EXPECT_EQ(capture.Count("broken_maps.asset.json: field \"maps[0].fog_day\"", LogLevel::kError),
            1u);
}

}  // namespace
}  // namespace kestrel::game
