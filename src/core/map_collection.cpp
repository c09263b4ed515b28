/*
 * Loads the list of maps and their mission slots from JSON, then serves them by index. Load goes
 * down through LoadMap, LoadMissions and LoadMission, each making its own AssetFields with a
 * longer path, and the first error stops the whole load. The lookups do not fail on a bad index:
 * they log a warning and hand back a substitute, down to built-in defaults when there are no maps
 * at all.
 */
#include "core/map_collection.h"

#include "core/asset_fields.h"
#include "platform/core/log.h"

namespace kestrel::game {
namespace {

// Bound for the timeOfDay enum: stored values 0 to 2 are accepted, others give a warning and keep
// the default. It has to grow along with the enum.
constexpr int kTimesOfDay = 3;

bool LoadMission(const nlohmann::json& json, const std::string& path, DataAssetContext& context,
                 MissionData& mission) {
  AssetFields fields(json, path, context);
  if (!fields.IsObject()) {
    return false;
  }
  // Runs before the reads, so misspelt names are reported even when a later field fails and ends
  // the load.
  fields.WarnUnknown({"timeOfDay", "enemyCount", "isRaining"});
  return fields.Enum("timeOfDay", mission.timeOfDay, kTimesOfDay) &&
         fields.Int("enemyCount", mission.enemyCount) &&
         fields.Bool("isRaining", mission.isRaining);
}

bool LoadMissions(AssetFields& fields, MapData& map) {
  bool ok = true;
  const nlohmann::json* list = fields.Array("missions", ok);
  // Null covers two cases: an absent list, where `ok` is still true and the map keeps the missions
  // it was constructed with, and a wrong type, where `ok` is false.
  if (list == nullptr) {
    return ok;
  }
  const std::string path = fields.FieldPath("missions");
  // Replaces what the map held with one default slot per entry, so fields left out of an entry
  // take the MissionData defaults.
  map.missions.assign(list->size(), MissionData());
  for (size_t i = 0; i < list->size(); ++i) {
    if (!LoadMission((*list)[i], AssetFields::ElementPath(path, i), fields.Context(),
                     map.missions[i])) {
      return false;
    }
  }
  // Only short lists are changed, an empty one included; a list longer than kMissionSlots keeps
  // all its entries.
  if (map.missions.size() < static_cast<size_t>(MapData::kMissionSlots)) {
    fields.Context().Warning(path, "holds " + std::to_string(map.missions.size()) + " of " +
                                       std::to_string(MapData::kMissionSlots) +
                                       " mission slots; padded with default slots");
    map.missions.resize(MapData::kMissionSlots);
  }
  return true;
}

bool LoadMap(const nlohmann::json& json, const std::string& path, DataAssetContext& context,
             MapData& map) {
  AssetFields fields(json, path, context);
  if (!fields.IsObject()) {
    return false;
  }
  // This list has to match the reads below: a field that is read but not named here would be
  // reported as ignored although its value is used.
  fields.WarnUnknown({"mapName",
                      "missions",
                      "ambient_color_day",
                      "ambient_color_sunset",
                      "ambient_color_night",
                      "ambient_color_rain",
                      "sun_color_day",
                      "sun_color_sunset",
                      "sun_color_night",
                      "sun_color_rain",
                      "fog_color_day",
                      "fog_color_sunset",
                      "fog_color_night",
                      "fog_color_rain",
                      "fog_color_rain_night",
                      "fog_day",
                      "fog_sunset",
                      "fog_night",
                      "fog_rain",
                      "fog_rain_night",
                      "needsReflection_probe",
                      "sun_day_rotation",
                      "sun_sunset_rotation"});
  // The chain stops at the first read that fails, so one load reports at most one field error for
  // a map.
  return fields.String("mapName", map.mapName) && LoadMissions(fields, map) &&
         fields.ColorField("ambient_color_day", map.ambient_color_day) &&
         fields.ColorField("ambient_color_sunset", map.ambient_color_sunset) &&
         fields.ColorField("ambient_color_night", map.ambient_color_night) &&
         fields.ColorField("ambient_color_rain", map.ambient_color_rain) &&
         fields.ColorField("sun_color_day", map.sun_color_day) &&
         fields.ColorField("sun_color_sunset", map.sun_color_sunset) &&
         fields.ColorField("sun_color_night", map.sun_color_night) &&
         fields.ColorField("sun_color_rain", map.sun_color_rain) &&
         fields.ColorField("fog_color_day", map.fog_color_day) &&
         fields.ColorField("fog_color_sunset", map.fog_color_sunset) &&
         fields.ColorField("fog_color_night", map.fog_color_night) &&
         fields.ColorField("fog_color_rain", map.fog_color_rain) &&
         fields.ColorField("fog_color_rain_night", map.fog_color_rain_night) &&
         fields.Float("fog_day", map.fog_day) && fields.Float("fog_sunset", map.fog_sunset) &&
         fields.Float("fog_night", map.fog_night) && fields.Float("fog_rain", map.fog_rain) &&
         fields.Float("fog_rain_night", map.fog_rain_night) &&
         fields.Bool("needsReflection_probe", map.needsReflection_probe) &&
         fields.Vector3Field("sun_day_rotation", map.sun_day_rotation) &&
         fields.Vector3Field("sun_sunset_rotation", map.sun_sunset_rotation);
}

// A function-local static lives until the program ends, so the lookups can return a reference to
// it even when the collection is empty.
const MapData& FallbackMap() {
  static const MapData map("Default Map");
  return map;
}

const MissionData& FallbackMission() {
  static const MissionData mission;
  return mission;
}

}  // namespace

MapData::MapData(std::string map_name)
    : mapName(std::move(map_name)), missions(kMissionSlots, MissionData()) {}

// A bad entry leaves the maps from before the call in place, because entries are read into a
// separate vector that is moved over at the end. A "maps" field that is absent or not an array
// clears them instead; absent counts as success, a wrong type as failure.
bool MapCollection::Load(const nlohmann::json& json, DataAssetContext& context) {
  AssetFields fields(json, std::string(), context);
  if (!fields.IsObject()) {
    return false;
  }
  fields.WarnUnknown({"kind", "maps"});
  bool ok = true;
  const nlohmann::json* list = fields.Array("maps", ok);
  if (list == nullptr) {
    maps.clear();
    return ok;
  }
  std::vector<MapData> loaded(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    if (!LoadMap((*list)[i], AssetFields::ElementPath("maps", i), context, loaded[i])) {
      return false;
    }
  }
  maps = std::move(loaded);
  return true;
}

// After this there is at least one map, so index 0 is valid even for a file with an empty list or
// none.
void MapCollection::OnLoaded() {
  if (maps.empty()) {
    maps.emplace_back("Default Map");
  }
}

// The reference usually points into `maps`, so it must not be kept across a later Load, which
// replaces the vector's contents.
const MapData& MapCollection::MapAt(int map) const {
  if (map >= 0 && static_cast<size_t>(map) < maps.size()) {
    return maps[static_cast<size_t>(map)];
  }
  Log::Warning("[MapCollection] no map {0} among {1} maps; using map 0", map, maps.size());
  return maps.empty() ? FallbackMap() : maps.front();
}

const MissionData& MapCollection::MissionAt(int map, int mission) const {
  // Repeats MapAt's bounds check instead of calling it, so a bad map index logs one warning here
  // and not two.
  const bool map_ok = map >= 0 && static_cast<size_t>(map) < maps.size();
  const MapData& data =
      map_ok ? maps[static_cast<size_t>(map)] : (maps.empty() ? FallbackMap() : maps.front());
  // Checked against the map really in use, which is map 0 or the fallback when the index asked for
  // is out of range.
  const bool mission_ok = mission >= 0 && static_cast<size_t>(mission) < data.missions.size();
  if (map_ok && mission_ok) {
    return data.missions[static_cast<size_t>(mission)];
  }
  Log::Warning("[MapCollection] no mission slot {0} on map {1} ({2} maps); using defaults", mission,
               map, maps.size());
  // A valid slot number survives a bad map: with 3 maps, map 9 and mission 2 give slot 2 of map 0,
  // if it has one. A bad slot on a good map, such as map 1 with mission -1, gives slot 0 of map 1.
  if (mission_ok) {
    return data.missions[static_cast<size_t>(mission)];
  }
  return data.missions.empty() ? FallbackMission() : data.missions.front();
}

}  // namespace kestrel::game
