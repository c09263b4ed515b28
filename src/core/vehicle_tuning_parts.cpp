/*
 * Fills a plane's seven upgradable parts from JSON and sums the bonuses that a saved level has
 * earned. Load walks the parts by index and hands each one present to LoadPart, which runs
 * LoadLevel on the list entries and tops up a short list. A false return travels straight back up,
 * so the asset is not touched until the whole document has been read. Later, LevelKey names the
 * saved value and BonusUpTo turns that value into totals by way of ClampLevel.
 */
#include "core/vehicle_tuning_parts.h"

#include <algorithm>
#include <cctype>

#include "core/asset_fields.h"

namespace kestrel::game {
namespace {

// Number of CurrencyType values, passed as the bound when the enum is read; it has to grow with
// the enum.
constexpr int kCurrencyTypes = 2;
// JSON field names, matched by index with the pointers from Parts(). Both lists must keep the same
// order, or a part would be filled from another part's data.
constexpr std::array<const char*, VehicleTuningParts::kPartCount> kPartFields = {
    "wings", "fuselage", "cockpit", "engine", "missiles", "machineguns", "flares"};

bool LoadLevel(const nlohmann::json& json, const std::string& path, DataAssetContext& context,
               TuningLevel& level) {
  AssetFields fields(json, path, context);
  if (!fields.IsObject()) {
    return false;
  }
  fields.WarnUnknown({"level", "price", "currencyType", "increaseTuning_speed",
                      "increaseTuning_agility", "increaseTuning_power", "increaseTuning_armor",
                      "increaseTuning_overall"});
  // The chain stops at the first field that fails, leaving the later ones at zero; LoadPart then
  // gives up on the whole list.
  return fields.Int("level", level.level) && fields.Int("price", level.price) &&
         fields.Enum("currencyType", level.currencyType, kCurrencyTypes) &&
         fields.Float("increaseTuning_speed", level.increaseTuning_speed) &&
         fields.Float("increaseTuning_agility", level.increaseTuning_agility) &&
         fields.Float("increaseTuning_power", level.increaseTuning_power) &&
         fields.Float("increaseTuning_armor", level.increaseTuning_armor) &&
         fields.Float("increaseTuning_overall", level.increaseTuning_overall);
}

bool LoadPart(const nlohmann::json& json, const std::string& path, DataAssetContext& context,
              VehiclePart& part) {
  AssetFields fields(json, path, context);
  if (!fields.IsObject()) {
    return false;
  }
  fields.WarnUnknown({"partName", "tuningLevels"});
  // The name feeds LevelKey, so changing it in a file also changes the key under which the bought
  // level is looked up.
  if (!fields.String("partName", part.partName)) {
    return false;
  }
  bool ok = true;
  const nlohmann::json* list = fields.Array("tuningLevels", ok);
  // Without a list the part keeps the levels it was constructed with, and ok alone decides whether
  // this counts as a failure.
  if (list == nullptr) {
    return ok;
  }
  const std::string levels_path = fields.FieldPath("tuningLevels");
  // Entries start zeroed, not from DefaultLevel, so the constructor's 100-point bonuses do not
  // leak into levels given by the file.
  part.tuningLevels.assign(list->size(), TuningLevel());
  for (size_t i = 0; i < list->size(); ++i) {
    if (!LoadLevel((*list)[i], AssetFields::ElementPath(levels_path, i), context,
                   part.tuningLevels[i])) {
      return false;
    }
  }
  const size_t loaded = part.tuningLevels.size();
  // A list of three gains positions 3 and 4, which are levels 5 - 1 and 5 at prices 300 and 400.
  // An empty list ends up with all five defaults, and a list longer than five is kept whole.
  if (loaded < static_cast<size_t>(VehiclePart::kDefaultLevels)) {
    context.Warning(levels_path, "holds " + std::to_string(loaded) + " of " +
                                     std::to_string(VehiclePart::kDefaultLevels) +
                                     " levels; padded with default levels");
    for (size_t i = loaded; i < static_cast<size_t>(VehiclePart::kDefaultLevels); ++i) {
      part.tuningLevels.push_back(VehiclePart::DefaultLevel(static_cast<int>(i)));
    }
  }
  return true;
}

}  // namespace

VehiclePart::VehiclePart(std::string name) : partName(std::move(name)) {
  tuningLevels.reserve(kDefaultLevels);
  for (int i = 0; i < kDefaultLevels; ++i) {
    tuningLevels.push_back(DefaultLevel(i));
  }
}

TuningLevel VehiclePart::DefaultLevel(int position) {
  TuningLevel level;
  level.level = position + 1;
  level.price = 100 * position;
  level.currencyType = CurrencyType::Coins;
  level.increaseTuning_speed = 100.0f;
  level.increaseTuning_agility = 100.0f;
  level.increaseTuning_power = 100.0f;
  level.increaseTuning_armor = 100.0f;
  level.increaseTuning_overall = 100.0f;
  return level;
}

std::string VehiclePart::LevelKey(int plane) const {
  std::string key = "tuning_";
  for (char c : partName) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  key += '_';
  key += std::to_string(plane);
  return key;
}

// The result is a count of bought levels, not an index, so the table size itself is allowed. With
// five levels, -2 gives 0 and 9 gives 5.
int VehiclePart::ClampLevel(int stored_level) const {
  const int entries = static_cast<int>(tuningLevels.size());
  return std::clamp(stored_level, 0, entries);
}

TuningBonus VehiclePart::BonusUpTo(int stored_level) const {
  TuningBonus bonus;
  const int count = ClampLevel(stored_level);
  // With default levels a stored value of 3 adds entries 0, 1 and 2, giving 300 of each bonus; 0
  // gives none.
  for (int i = 0; i < count; ++i) {
    const TuningLevel& level = tuningLevels[static_cast<size_t>(i)];
    bonus.speed += level.increaseTuning_speed;
    bonus.agility += level.increaseTuning_agility;
    bonus.power += level.increaseTuning_power;
    bonus.armor += level.increaseTuning_armor;
    bonus.overall += level.increaseTuning_overall;
  }
  return bonus;
}

std::array<VehiclePart*, VehicleTuningParts::kPartCount> VehicleTuningParts::Parts() {
  return {&wings, &fuselage, &cockpit, &engine, &missiles, &machineguns, &flares};
}

std::array<const VehiclePart*, VehicleTuningParts::kPartCount> VehicleTuningParts::Parts() const {
  return {&wings, &fuselage, &cockpit, &engine, &missiles, &machineguns, &flares};
}

bool VehicleTuningParts::Load(const nlohmann::json& json, DataAssetContext& context) {
  AssetFields fields(json, std::string(), context);
  if (!fields.IsObject()) {
    return false;
  }
  fields.WarnUnknown(
      {"kind", "wings", "fuselage", "cockpit", "engine", "missiles", "machineguns", "flares"});
  // Reads into a fresh object, so a failure halfway leaves this asset as it was. A part missing
  // from the JSON takes its constructor defaults, not the values of an earlier load.
  VehicleTuningParts loaded;
  const auto parts = loaded.Parts();
  for (size_t i = 0; i < parts.size(); ++i) {
    const nlohmann::json* part = fields.Find(kPartFields[i]);
    if (part != nullptr && !LoadPart(*part, kPartFields[i], context, *parts[i])) {
      return false;
    }
  }
  // Moves part by part through the two pointer lists, which leaves the DataAsset base of this
  // object alone.
  const auto mine = Parts();
  for (size_t i = 0; i < mine.size(); ++i) {
    *mine[i] = std::move(*parts[i]);
  }
  return true;
}

}  // namespace kestrel::game
