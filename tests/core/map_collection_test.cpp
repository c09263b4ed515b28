/*
 * Feeds JSON built in memory to MapCollection and checks what a load fills in, warns about or
 * refuses, and how lookups by map and mission number fall back. Successful loads go through a
 * helper that runs Load and then OnLoaded, while the failure cases call Load alone.
 * RecordingContext keeps the field path of each report, so tests compare exact lists, and it also
 * logs the report, which is how LogCapture can see the message text. The lookup test skips Load
 * and lets OnLoaded supply the default map that it then edits.
 */
#include "core/map_collection.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core_test_support.h"

namespace kestrel::game {
namespace {

using nlohmann::json;
using testing::RecordingContext;

// Loads the way the resource cache does: Load, then OnLoaded only when Load succeeded.
bool LoadCollection(const json& data, MapCollection& collection, RecordingContext& context) {
  if (!collection.Load(data, context)) {
    return false;
  }
  collection.OnLoaded();
  return true;
}

TEST(MapCollectionTest, CollectionWithoutMapsHoldsOneDefaultMap) {
  // A missing list and an empty one must give the same result. The empty one is spelled
  // json::array() because bare braces would not produce a JSON array.
  for (const json& data : {json{{"kind", "MapCollection"}},
                           json{{"kind", "MapCollection"}, {"maps", json::array()}}}) {
    MapCollection collection;
    RecordingContext context;
    ASSERT_TRUE(LoadCollection(data, collection, context)) << data.dump();
    // Leaving the maps out is accepted silently; only a list of the wrong type is an error.
    EXPECT_TRUE(context.warnings.empty());
    ASSERT_EQ(collection.maps.size(), 1u);
    const MapData& map = collection.maps[0];
    EXPECT_EQ(map.mapName, "Default Map");
    ASSERT_EQ(map.missions.size(), 10u);
    for (const MissionData& mission : map.missions) {
      EXPECT_EQ(mission.timeOfDay, Settings::TimeOfDay::Day);
      EXPECT_FALSE(mission.isRaining);
      EXPECT_EQ(mission.enemyCount, 0);
    }
    EXPECT_FLOAT_EQ(map.ambient_color_day.g, 0.5137255f);
    EXPECT_FLOAT_EQ(map.fog_color_rain_night.b, 0.1764706f);
    EXPECT_FLOAT_EQ(map.sun_day_rotation.y, 147.6f);
  }
}

TEST(MapCollectionTest, LoadsAuthoredFieldsAndPadsShortMissionLists) {
  json missions = json::array();
  // Seven missions, three short of ten. Times cycle Day, Sunset, Night, the enemy count equals the
  // index and only mission 4 is rainy, so a shifted or swapped slot shows up in the checks below.
  for (int i = 0; i < 7; ++i) {
    missions.push_back({{"timeOfDay", i % 3}, {"enemyCount", i}, {"isRaining", i == 4}});
  }
  // Colours appear in both accepted forms, an array of three numbers and an object with named
  // channels. Fields left out on purpose, such as fog_night, show that defaults survive beside
  // authored neighbours.
  const json data = {{"kind", "MapCollection"},
                     {"maps",
                      {{{"mapName", "Islands"},
                        {"missions", missions},
                        {"sun_color_night", {0.1, 0.2, 0.3}},
                        {"fog_color_day", {{"r", 0.5}, {"g", 0.6}, {"b", 0.7}, {"a", 0.8}}},
                        {"fog_sunset", 0.004},
                        {"needsReflection_probe", true},
                        {"sun_sunset_rotation", {10, 200, -5}}},
                       {{"mapName", "Desert"}}}}};
  MapCollection collection;
  RecordingContext context("Data/maps.asset.json");
  LogCapture capture;
  ASSERT_TRUE(LoadCollection(data, collection, context));

  ASSERT_EQ(collection.maps.size(), 2u);
  const MapData& islands = collection.maps[0];
  EXPECT_EQ(islands.mapName, "Islands");
  ASSERT_EQ(islands.missions.size(), 10u);
  EXPECT_EQ(islands.missions[2].timeOfDay, Settings::TimeOfDay::Night);
  EXPECT_EQ(islands.missions[6].enemyCount, 6);
  EXPECT_TRUE(islands.missions[4].isRaining);
  // Slots 7 to 9 were not authored, so slot 9 has the default day and dry weather.
  EXPECT_EQ(islands.missions[9].timeOfDay, Settings::TimeOfDay::Day);
  EXPECT_FALSE(islands.missions[9].isRaining);
  EXPECT_FLOAT_EQ(islands.sun_color_night.b, 0.3f);
  // Three numbers give no alpha, which then stays at 1.
  EXPECT_FLOAT_EQ(islands.sun_color_night.a, 1.0f);
  EXPECT_FLOAT_EQ(islands.fog_color_day.a, 0.8f);
  EXPECT_FLOAT_EQ(islands.fog_sunset, 0.004f);
  EXPECT_FLOAT_EQ(islands.fog_night, 0.0003f);
  EXPECT_TRUE(islands.needsReflection_probe);
  EXPECT_EQ(islands.sun_sunset_rotation, Vector3(10.0f, 200.0f, -5.0f));
  EXPECT_FLOAT_EQ(islands.ambient_color_sunset.r, 0.8490566f);
  // A map that leaves its missions out keeps the ten default slots, without a warning.
  EXPECT_EQ(collection.maps[1].missions.size(), 10u);

  // Three slots were added but one warning is expected, and the second map adds none. The
  // comparison with a whole list also rules out other warnings.
  ASSERT_EQ(context.warnings, std::vector<std::string>{"maps[0].missions"});
  EXPECT_EQ(capture.Count("Data/maps.asset.json: field \"maps[0].missions\": holds 7 of 10"), 1u);
}

TEST(MapCollectionTest, WrongTypesFailTheLoadNamingTheField) {
  struct Case {
    const char* data;
    const char* field;
  };
  // Each row has one bad value, and its path must count list positions from 0. The large numbers
  // are valid JSON but do not fit their fields: 1e300 and 1e39 exceed the float range of about
  // 3.4e38, and 5000000000 exceeds a 32-bit int. A 1 is not taken as true, nor 2.5 as a whole
  // count.
  const Case cases[] = {
      {R"([])", "(top level)"},
      {R"({"maps": {}})", "maps"},
      {R"({"maps": [{"mapName": "Islands"}, 3]})", "maps[1]"},
      {R"({"maps": [{"mapName": 7}]})", "maps[0].mapName"},
      {R"({"maps": [{"fog_day": "thick"}]})", "maps[0].fog_day"},
      {R"({"maps": [{"fog_night": 1e300}]})", "maps[0].fog_night"},
      {R"({"maps": [{"ambient_color_day": [1, 1, 1e39]}]})", "maps[0].ambient_color_day"},
      {R"({"maps": [{"sun_color_day": [1, 1]}]})", "maps[0].sun_color_day"},
      {R"({"maps": [{"fog_color_rain": [1, "x", 1]}]})", "maps[0].fog_color_rain"},
      {R"({"maps": [{"sun_day_rotation": {"x": 1}}]})", "maps[0].sun_day_rotation"},
      {R"({"maps": [{"needsReflection_probe": 1}]})", "maps[0].needsReflection_probe"},
      {R"({"maps": [{}, {"missions": [{"timeOfDay": "Night"}]}]})",
       "maps[1].missions[0].timeOfDay"},
      {R"({"maps": [{"missions": [{}, {"enemyCount": 2.5}]}]})", "maps[0].missions[1].enemyCount"},
      {R"({"maps": [{"missions": [{"enemyCount": 5000000000}]}]})",
       "maps[0].missions[0].enemyCount"},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    MapCollection collection;
    RecordingContext context;
    EXPECT_FALSE(collection.Load(json::parse(c.data), context)) << c.data;
    // The full list is compared, so a load that reports a second error for the same input fails
    // here too.
    EXPECT_EQ(context.errors, std::vector<std::string>{c.field}) << c.data;
  }
}

TEST(MapCollectionTest, OutOfRangeTimeOfDayAndUnknownFieldsWarnAndKeepDefaults) {
  json missions = json::array();
  // All ten missions are present, so no padding warning joins the expected list. Only mission 3
  // has a number outside the enum; the others are 1, Sunset.
  for (int i = 0; i < 10; ++i) {
    missions.push_back({{"timeOfDay", i == 3 ? 7 : 1}});
  }
  const json data = {{"kind", "MapCollection"},
                     {"maps", {{{"missions", missions}, {"sun_colour_day", {1, 0, 0}}}}}};
  MapCollection collection;
  RecordingContext context;
  LogCapture capture;
  ASSERT_TRUE(LoadCollection(data, collection, context));
  EXPECT_EQ(collection.maps[0].missions[3].timeOfDay, Settings::TimeOfDay::Day);
  EXPECT_EQ(collection.maps[0].missions[4].timeOfDay, Settings::TimeOfDay::Sunset);
  // Order matters in this comparison: the unknown field of the map comes before the warning from
  // inside its missions.
  EXPECT_EQ(context.warnings,
            (std::vector<std::string>{"maps[0].sun_colour_day", "maps[0].missions[3].timeOfDay"}));
}

TEST(MapCollectionTest, MissionLookupFallsBackWithOneWarning) {
  MapCollection collection;
  collection.OnLoaded();
  // Neither edited slot keeps the default Day, so the time of day returned tells which slot
  // answered.
  collection.maps[0].missions[0] = MissionData(Settings::TimeOfDay::Night, 4, true);
  collection.maps[0].missions[5] = MissionData(Settings::TimeOfDay::Sunset, 2, false);

  struct Case {
    int map;
    int mission;
    Settings::TimeOfDay expected;
    size_t warnings;
  };
  // A bad map number falls back to map 0 but keeps the mission, so 3/5 gives Sunset from slot 5. A
  // bad mission number falls back to slot 0, so 0/10 gives Night. With both wrong, as in 99/99,
  // there is still only one warning.
  const Case cases[] = {
      {0, 5, Settings::TimeOfDay::Sunset, 0}, {3, 5, Settings::TimeOfDay::Sunset, 1},
      {-5, 0, Settings::TimeOfDay::Night, 1}, {0, 10, Settings::TimeOfDay::Night, 1},
      {0, -1, Settings::TimeOfDay::Night, 1}, {99, 99, Settings::TimeOfDay::Night, 1},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    const MissionData& mission = collection.MissionAt(c.map, c.mission);
    EXPECT_EQ(mission.timeOfDay, c.expected) << c.map << "/" << c.mission;
    EXPECT_EQ(capture.Count("[MapCollection]", LogLevel::kWarning), c.warnings)
        << c.map << "/" << c.mission;
  }

  // A collection that was never loaded, or a map with its slots removed, still answers.
  MapCollection empty;
  LogCapture capture;
  EXPECT_EQ(empty.MissionAt(0, 0).timeOfDay, Settings::TimeOfDay::Day);
  EXPECT_EQ(empty.MapAt(2).mapName, "Default Map");
  // Slot 0 was set to rain above, so a dry answer proves that it comes from a default mission and
  // not from the removed slot.
  collection.maps[0].missions.clear();
  EXPECT_FALSE(collection.MissionAt(0, 0).isRaining);
  // One warning for each of the three lookups since this capture began.
  EXPECT_EQ(capture.CountLevel(LogLevel::kWarning), 3u);
}

}  // namespace
}  // namespace kestrel::game
