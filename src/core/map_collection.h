#pragma once
// The map collection: the data asset (kind "MapCollection") that lists every map by its number,
// each with its ten campaign mission slots and its lighting per time of day and weather. Every
// field has a default; a collection without maps holds one "Default Map" once loaded, a map with
// fewer than ten mission slots is padded with default slots (with a warning), and the mission
// lookup never reads outside the arrays.

#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/core/data_asset.h"
#include "platform/math/vector.h"

namespace kestrel::game {

// One campaign mission slot of a map. Field names are those of the asset files.
struct MissionData {
  MissionData() = default;
  MissionData(Settings::TimeOfDay time_of_day, int enemy_count, bool rain)
      : timeOfDay(time_of_day), enemyCount(enemy_count), isRaining(rain) {}

  Settings::TimeOfDay timeOfDay = Settings::TimeOfDay::Day;
  int enemyCount = 0;
  // Snow on the arctic map.
  bool isRaining = false;
};

// One map: its mission slots and its lighting. Colours are linear 0..1 with alpha; the fog
// densities are authored but unused; rotations are Euler degrees.
struct MapData {
  static constexpr int kMissionSlots = Settings::kMissionsPerMap;

  MapData() : MapData(std::string()) {}
  explicit MapData(std::string map_name);

  std::string mapName;
  std::vector<MissionData> missions;
  Color ambient_color_day{0.4980392f, 0.5137255f, 0.5450981f, 1.0f};
  Color ambient_color_sunset{0.8490566f, 0.5878382f, 0.2683339f, 1.0f};
  Color ambient_color_night{0.09803922f, 0.1529412f, 0.254902f, 1.0f};
  Color ambient_color_rain{0.7735849f, 0.7735849f, 0.7735849f, 1.0f};
  Color sun_color_day{1.0f, 0.9803922f, 0.9294118f, 1.0f};
  Color sun_color_sunset{0.9150943f, 0.6799022f, 0.4359647f, 1.0f};
  Color sun_color_night{0.6078432f, 0.7607843f, 0.8392157f, 1.0f};
  Color sun_color_rain{0.6156863f, 0.6156863f, 0.6156863f, 1.0f};
  Color fog_color_day{0.9215686f, 0.9960784f, 0.9960784f, 1.0f};
  Color fog_color_sunset{0.9960784f, 0.8823529f, 0.5450981f, 1.0f};
  Color fog_color_night{0.1803922f, 0.227451f, 0.3058824f, 1.0f};
  Color fog_color_rain{0.454902f, 0.4784314f, 0.5568628f, 1.0f};
  Color fog_color_rain_night{0.09411765f, 0.1215686f, 0.1764706f, 1.0f};
  float fog_day = 0.0001f;
  float fog_sunset = 0.0002f;
  float fog_night = 0.0003f;
  float fog_rain = 0.0005f;
  float fog_rain_night = 0.0005f;
  bool needsReflection_probe = false;
  Vector3 sun_day_rotation{50.0f, 147.6f, 30.7f};
  Vector3 sun_sunset_rotation{50.0f, 147.6f, 30.7f};
};

class MapCollection : public DataAsset {
 public:
  static constexpr const char* kKind = "MapCollection";

  // Reads "maps"; a map with a field of the wrong type makes the whole asset unusable.
  bool Load(const nlohmann::json& json, DataAssetContext& context) override;
  // A missing or empty list becomes one MapData("Default Map").
  void OnLoaded() override;

  // maps[map], or maps[0] with a warning when `map` is out of range (a built-in default map
  // when the list is empty).
  const MapData& MapAt(int map) const;
  // maps[map].missions[mission]; an index out of range falls back to entry 0 (or a default
  // slot when there is none) with one warning.
  const MissionData& MissionAt(int map, int mission) const;

  std::vector<MapData> maps;
};

}  // namespace kestrel::game
