#pragma once
// Typed reads of one JSON object of a data asset, for the loaders of the game's data records.
// A field that is absent leaves its target at the record's default; a field of the wrong type is
// reported through the context as an error naming the full field path ("maps[2].fog_day") and
// the read returns false, so the loader can give up; fields the record does not know are
// reported as warnings, so that a misspelt name does not silently fall back to its default.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/data_asset.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class AssetFields {
 public:
  // `object` must outlive the reader. `path` is the object's own field path, empty at the top.
  AssetFields(const nlohmann::json& object, std::string path, DataAssetContext& context);

  // Reports the value itself when it is not an object; false then.
  bool IsObject();

  bool Int(std::string_view name, int& out);
  bool Float(std::string_view name, float& out);
  bool Bool(std::string_view name, bool& out);
  bool String(std::string_view name, std::string& out);
  // [r, g, b] or [r, g, b, a] (alpha 1 when left out), or {"r", "g", "b", "a"}.
  bool ColorField(std::string_view name, Color& out);
  // [x, y, z] or {"x", "y", "z"}.
  bool Vector3Field(std::string_view name, Vector3& out);
  // An enum stored as its integer 0..count-1. A number outside that range is a warning and
  // leaves the default; a value that is not an integer is an error.
  template <typename E>
  bool Enum(std::string_view name, E& out, int count) {
    int value = static_cast<int>(out);
    if (!Int(name, value)) {
      return false;
    }
    if (value < 0 || value >= count) {
      context_.Warning(FieldPath(name), "value " + std::to_string(value) + " is not 0 to " +
                                            std::to_string(count - 1) + "; default kept");
      return true;
    }
    out = static_cast<E>(value);
    return true;
  }

  // The field when it is present and an array, else null; a field of another type is an error
  // (and `ok` turns false).
  const nlohmann::json* Array(std::string_view name, bool& ok);
  // The field itself when present (for nested records), else null.
  const nlohmann::json* Find(std::string_view name) const;

  // One warning per field of the object not in `known`.
  void WarnUnknown(std::initializer_list<std::string_view> known);

  std::string FieldPath(std::string_view name) const;
  static std::string ElementPath(std::string_view array_path, size_t index);
  DataAssetContext& Context() { return context_; }

 private:
  bool WrongType(std::string_view name, std::string_view expected, const nlohmann::json& value);
  bool OutOfIntRange(std::string_view name, const nlohmann::json& value);

  const nlohmann::json& object_;
  std::string path_;
  DataAssetContext& context_;
};

}  // namespace kestrel::game
