/*
 * Typed reads find the key in map_ and then test which alternative its variant holds, so a value
 * comes back only as the type last set.
 */
#include "platform/prefs/preference_values.h"

#include <utility>

namespace kestrel {

int PreferenceValues::GetInt(std::string_view key, int default_value) const {
  auto it = map_.find(key);
  if (it == map_.end()) {
    return default_value;
  }
  // get_if yields null for another alternative, where std::get would throw.
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : default_value;
}

float PreferenceValues::GetFloat(std::string_view key, float default_value) const {
  auto it = map_.find(key);
  if (it == map_.end()) {
    return default_value;
  }
  // Nothing is converted: after Set("x", 3), GetFloat("x", 0.5f) gives 0.5.
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : default_value;
}

std::string PreferenceValues::GetString(std::string_view key,
                                        std::string_view default_value) const {
  auto it = map_.find(key);
  if (it == map_.end()) {
    return std::string(default_value);
  }
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(default_value);
}

void PreferenceValues::Set(std::string_view key, PreferenceValue value) {
  auto it = map_.find(key);
  if (it != map_.end()) {
    // Replaces the type along with the value, and builds no key string.
    it->second = std::move(value);
  } else {
    map_.emplace(std::string(key), std::move(value));
  }
}

void PreferenceValues::Erase(std::string_view key) {
  // Erasing directly by string_view needs C++23, so find supplies the iterator; a missing key is
  // ignored.
  auto it = map_.find(key);
  if (it != map_.end()) {
    map_.erase(it);
  }
}

}  // namespace kestrel
