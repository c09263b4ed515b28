#pragma once
// Data assets: authored records stored as JSON files under the asset root, loaded through the
// resource cache (one instance per path) and handed out as shared pointers. A file names its kind
// ({"kind": "MapCollection", ...}); each kind registers once with a factory.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace kestrel {

// What a data asset's loader reports against: the file being read and where the problems are.
class DataAssetContext {
 public:
  virtual ~DataAssetContext() = default;
  virtual const std::string& File() const = 0;
  // A problem that the loader recovers from (field missing, short array padded): logged as a
  // warning naming the file and the field.
  virtual void Warning(std::string_view field, std::string_view message) = 0;
  // A problem that makes the asset unusable: logged as an error; the load returns empty.
  virtual void Error(std::string_view field, std::string_view message) = 0;
};

class DataAsset {
 public:
  virtual ~DataAsset() = default;
  // Fills the asset from the file's JSON object. Returns false when the asset is unusable.
  virtual bool Load(const nlohmann::json& json, DataAssetContext& context) = 0;
  // Runs once after a successful Load, before the asset is handed out (the asset's "enabled").
  virtual void OnLoaded() {}
};

class DataAssetKinds {
 public:
  using Factory = std::function<std::unique_ptr<DataAsset>()>;
  static void Register(std::string_view kind, Factory factory);
  // Empty when the kind is unknown.
  static std::unique_ptr<DataAsset> Create(std::string_view kind);
  static bool Has(std::string_view kind);
};

}  // namespace kestrel
