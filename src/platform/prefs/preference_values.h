#pragma once
// The in-memory map behind every preference store: typed values under text keys, looked up by
// string_view without allocating. A read of a missing key, or of a key that holds another type
// (an int read as a float, say), returns the caller's default; it never stores anything.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace kestrel {

using PreferenceValue = std::variant<int, float, std::string>;

struct StringKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

template <typename T>
using StringKeyMap = std::unordered_map<std::string, T, StringKeyHash, std::equal_to<>>;

class PreferenceValues {
 public:
  int GetInt(std::string_view key, int default_value) const;
  float GetFloat(std::string_view key, float default_value) const;
  std::string GetString(std::string_view key, std::string_view default_value) const;
  bool Has(std::string_view key) const { return map_.find(key) != map_.end(); }

  void Set(std::string_view key, PreferenceValue value);
  void Erase(std::string_view key);
  void Clear() { map_.clear(); }

  const StringKeyMap<PreferenceValue>& All() const { return map_; }

 private:
  StringKeyMap<PreferenceValue> map_;
};

}  // namespace kestrel
