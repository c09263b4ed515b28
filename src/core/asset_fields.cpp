/*
 * Reads typed fields out of one JSON object and reports problems with the field's full path. The
 * typed reads share one pattern: Find looks the name up, an absent field counts as success and
 * leaves the target alone, and a value that fails its check is reported and gives false. Targets
 * are written only after the whole value has passed, so a failed read leaves the caller's value as
 * it was.
 */
#include "core/asset_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/scene/json_file.h"

namespace kestrel::game {
namespace {

// Finite and within float range, so the narrowing cast below cannot make an infinity.
bool FitsFloat(double number) {
  // A double can be finite and still too large for a float: 1e39 is refused here, since the
  // largest float is about 3.4e38.
  return std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
}

// Reads up to `count` numbers from an array or from the named members of an object; missing
// trailing members keep what `out` holds. False when an element is not a finite number.
template <size_t N>
bool ReadComponents(const nlohmann::json& value, const std::array<const char*, N>& names,
                    size_t required, std::array<float, N>& out) {
  auto take = [](const nlohmann::json& element, float& target) {
    if (!element.is_number()) {
      return false;
    }
    const double number = element.get<double>();
    if (!FitsFloat(number)) {
      return false;
    }
    target = static_cast<float>(number);
    return true;
  };
  if (value.is_array()) {
    // With 3 required and N of 4, arrays of three or four numbers pass, and a three-number array
    // leaves out[3] untouched.
    if (value.size() < required || value.size() > N) {
      return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
      // Elements before a bad one have already been written to `out`, so callers pass a scratch
      // array and copy it over only on success.
      if (!take(value[i], out[i])) {
        return false;
      }
    }
    return true;
  }
  if (value.is_object()) {
    for (size_t i = 0; i < N; ++i) {
      auto it = value.find(names[i]);
      if (it == value.end()) {
        // Names are ordered with the required ones first, so the index alone tells whether a
        // missing member is an error. Members with other names are passed over without a report.
        if (i < required) {
          return false;
        }
        continue;
      }
      if (!take(*it, out[i])) {
        return false;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

AssetFields::AssetFields(const nlohmann::json& object, std::string path, DataAssetContext& context)
    : object_(object), path_(std::move(path)), context_(context) {}

// An empty path means the top-level value, which has no field name to report, so a placeholder
// stands in for it.
bool AssetFields::IsObject() {
  if (object_.is_object()) {
    return true;
  }
  context_.Error(path_.empty() ? "(top level)" : path_,
                 "expected an object, found " + JsonTypeName(object_));
  return false;
}

// Gives null for a non-object as well as for a missing name, so without a call to IsObject first a
// wrong-typed record would read as one with every field absent. A field written as JSON null is
// present and gets a non-null pointer, so the typed reads report it as a wrong type.
const nlohmann::json* AssetFields::Find(std::string_view name) const {
  if (!object_.is_object()) {
    return nullptr;
  }
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

// Always returns false, so a read can report and fail in one return statement.
bool AssetFields::WrongType(std::string_view name, std::string_view expected,
                            const nlohmann::json& value) {
  context_.Error(FieldPath(name),
                 "expected " + std::string(expected) + ", found " + JsonTypeName(value));
  return false;
}

bool AssetFields::OutOfIntRange(std::string_view name, const nlohmann::json& value) {
  context_.Error(FieldPath(name), value.dump() + " does not fit in an int");
  return false;
}

bool AssetFields::Int(std::string_view name, int& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) {
    return true;
  }
  // Tested before the signed case because the JSON library's is_number_integer is also true for
  // unsigned numbers. Read as signed 64-bit, 18446744073709551615 would turn into -1 and pass the
  // range check.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      return OutOfIntRange(name, *value);
    }
    out = static_cast<int>(number);
    return true;
  }
  // Reached by signed values such as -5. A number written with a fraction, even 3.0, is a
  // floating-point value to the library and falls through to the type error.
  if (value->is_number_integer()) {
    const auto number = value->get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      return OutOfIntRange(name, *value);
    }
    out = static_cast<int>(number);
    return true;
  }
  return WrongType(name, "an integer", *value);
}

bool AssetFields::Float(std::string_view name, float& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) {
    return true;
  }
  // Whole numbers are accepted too, so 5 and 5.0 read alike. A number too large for a float gets
  // the same message as a wrong type.
  if (!value->is_number() || !FitsFloat(value->get<double>())) {
    return WrongType(name, "a number within float range", *value);
  }
  out = static_cast<float>(value->get<double>());
  return true;
}

bool AssetFields::Bool(std::string_view name, bool& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) {
    return true;
  }
  if (!value->is_boolean()) {
    return WrongType(name, "true or false", *value);
  }
  out = value->get<bool>();
  return true;
}

bool AssetFields::String(std::string_view name, std::string& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) {
    return true;
  }
  if (!value->is_string()) {
    return WrongType(name, "a string", *value);
  }
  out = value->get<std::string>();
  return true;
}

bool AssetFields::ColorField(std::string_view name, Color& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) {
    return true;
  }
  // Alpha starts at 1 rather than at out.a, so a colour given without alpha comes out opaque
  // whatever the default held.
  std::array<float, 4> rgba{out.r, out.g, out.b, 1.0f};
  if (!ReadComponents(*value, std::array<const char*, 4>{"r", "g", "b", "a"}, 3, rgba)) {
    return WrongType(name, "a colour [r, g, b] or [r, g, b, a]", *value);
  }
  out.r = rgba[0];
  out.g = rgba[1];
  out.b = rgba[2];
  out.a = rgba[3];
  return true;
}

bool AssetFields::Vector3Field(std::string_view name, Vector3& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) {
    return true;
  }
  std::array<float, 3> xyz{out.x, out.y, out.z};
  if (!ReadComponents(*value, std::array<const char*, 3>{"x", "y", "z"}, 3, xyz)) {
    return WrongType(name, "a vector [x, y, z]", *value);
  }
  out.x = xyz[0];
  out.y = xyz[1];
  out.z = xyz[2];
  return true;
}

// Touches `ok` only on a wrong type, so the caller must set it to true first; a null result with
// `ok` still true means the field is absent.
const nlohmann::json* AssetFields::Array(std::string_view name, bool& ok) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) {
    return nullptr;
  }
  if (!value->is_array()) {
    ok = WrongType(name, "an array", *value);
    return nullptr;
  }
  return value;
}

void AssetFields::WarnUnknown(std::initializer_list<std::string_view> known) {
  if (!object_.is_object()) {
    return;
  }
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    // The match is exact, including case, so "Fog_day" is reported even when "fog_day" is known.
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
      context_.Warning(FieldPath(it.key()), "unknown field, ignored");
    }
  }
}

// With path "maps[2]" and name "fog_day" this gives "maps[2].fog_day"; at the top level the name
// stands alone, without a leading dot.
std::string AssetFields::FieldPath(std::string_view name) const {
  if (path_.empty()) {
    return std::string(name);
  }
  std::string path = path_;
  path += '.';
  path += name;
  return path;
}

// ElementPath("maps", 2) gives "maps[2]", which serves as the path of the reader for that element.
std::string AssetFields::ElementPath(std::string_view array_path, size_t index) {
  std::string path(array_path);
  path += '[';
  path += std::to_string(index);
  path += ']';
  return path;
}

}  // namespace kestrel::game
