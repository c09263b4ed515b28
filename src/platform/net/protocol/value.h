#pragma once
// A tagged value as carried in events and properties: 32-bit ints, finite 32-bit floats, strings,
// bools, byte arrays and arrays of these. Reading a value of another type never fails loudly: the
// typed getters answer with a fallback, so a peer's bad payload reaches handlers as "not an int"
// instead of a crash. Null stands for "no value" (a property that is removed).

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace kestrel::net {

enum class ValueType : uint8_t {
  kNull = 0,
  kInt = 1,
  kFloat = 2,
  kString = 3,
  kBool = 4,
  kBytes = 5,
  kArray = 6
};

class Value {
 public:
  using Bytes = std::vector<uint8_t>;
  using Array = std::vector<Value>;

  Value() = default;
  Value(int32_t v) : data_(v) {}
  Value(float v) : data_(v) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(const char* v) : data_(std::string(v ? v : "")) {}
  Value(bool v) : data_(v) {}
  Value(Bytes v) : data_(std::move(v)) {}
  Value(Array v) : data_(std::move(v)) {}

  ValueType Type() const { return static_cast<ValueType>(data_.index()); }
  bool IsNull() const { return Type() == ValueType::kNull; }
  bool IsInt() const { return Type() == ValueType::kInt; }
  bool IsFloat() const { return Type() == ValueType::kFloat; }
  bool IsString() const { return Type() == ValueType::kString; }
  bool IsBool() const { return Type() == ValueType::kBool; }
  bool IsBytes() const { return Type() == ValueType::kBytes; }
  bool IsArray() const { return Type() == ValueType::kArray; }

  int32_t AsInt(int32_t fallback = 0) const;
  float AsFloat(float fallback = 0.0f) const;
  const std::string& AsString() const;
  bool AsBool(bool fallback = false) const;
  const Bytes& AsBytes() const;
  const Array& AsArray() const;
  // Element i of an array, or a null value when this is no array or i is out of range.
  const Value& At(size_t i) const;
  size_t Size() const { return IsArray() ? AsArray().size() : 0; }

  // Short readable form for logs, with strings cut so remote text cannot flood a log line.
  std::string ToText() const;

  bool operator==(const Value& other) const = default;

 private:
  std::variant<std::monostate, int32_t, float, std::string, bool, Bytes, Array> data_;
};

// Custom properties of a room or a player; a null value in a change removes the key.
using Properties = std::map<std::string, Value>;

std::string PropertiesToText(const Properties& properties);

}  // namespace kestrel::net
