#pragma once
// Per-plane upgrade tables: the data asset (kind "VehicleTuningParts") with the plane's seven
// upgradable parts, each a list of price-and-bonus levels, five by default. A part's bought level
// is saved under its level key; the plane's stats add the bonuses of the levels below the saved
// one, and that count is clamped to the levels that exist, so a bad saved value can never read
// outside the table. A short level list in a file is padded with default levels (with a warning).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_asset.h"

namespace kestrel::game {

// The balance a price is paid from: coins (key "gold") or credits (key "money").
enum class CurrencyType : int { Coins = 0, Credits = 1 };

// One upgrade level. Made on its own every field is zero; VehiclePart::DefaultLevel gives the
// defaults a part starts with.
struct TuningLevel {
  int level = 0;
  int price = 0;
  CurrencyType currencyType = CurrencyType::Coins;
  float increaseTuning_speed = 0.0f;
  float increaseTuning_agility = 0.0f;
  float increaseTuning_power = 0.0f;
  float increaseTuning_armor = 0.0f;
  float increaseTuning_overall = 0.0f;
};

// The summed bonuses of the bought levels of a part.
struct TuningBonus {
  float speed = 0.0f;
  float agility = 0.0f;
  float power = 0.0f;
  float armor = 0.0f;
  float overall = 0.0f;
};

struct VehiclePart {
  static constexpr int kDefaultLevels = 5;

  VehiclePart() : VehiclePart(std::string()) {}
  explicit VehiclePart(std::string name);

  // Level `position` (0-based) as a part makes it: number position + 1, price 100 x position in
  // coins, 100 of every bonus.
  static TuningLevel DefaultLevel(int position);

  // "tuning_" + lower-cased part name + "_" + plane ("Machinegun", 3 gives
  // "tuning_machinegun_3").
  std::string LevelKey(int plane) const;
  // A saved level index clamped to 0..number of levels.
  int ClampLevel(int stored_level) const;
  // Sum of the bonuses of tuningLevels[0] to tuningLevels[k - 1], k = ClampLevel(stored_level).
  TuningBonus BonusUpTo(int stored_level) const;

  std::string partName;
  std::vector<TuningLevel> tuningLevels;
};

class VehicleTuningParts : public DataAsset {
 public:
  static constexpr const char* kKind = "VehicleTuningParts";
  static constexpr int kPartCount = 7;

  bool Load(const nlohmann::json& json, DataAssetContext& context) override;

  // The seven parts in declared order, for code that treats them alike.
  std::array<VehiclePart*, kPartCount> Parts();
  std::array<const VehiclePart*, kPartCount> Parts() const;

  VehiclePart wings{"Wings"};
  VehiclePart fuselage{"Fuselage"};
  VehiclePart cockpit{"Cockpit"};
  VehiclePart engine{"Engine"};
  VehiclePart missiles{"Missiles"};
  VehiclePart machineguns{"Machinegun"};
  VehiclePart flares{"Flares"};
};

}  // namespace kestrel::game
