/*
 * Implements the typed getters of Value and its log text. Each getter asks the variant for exactly
 * one type and answers with the fallback or a shared empty object otherwise, with no conversion:
 * AsFloat on an int 3 returns the fallback. ToText switches on the type first, so its getter calls
 * find the type they ask for, and it recurses through arrays.
 */
#include "platform/net/protocol/value.h"

namespace kestrel::net {
namespace {

// Getters that return references hand these out on a mismatch, so they need static lifetime.
const std::string kEmptyString;
const Value::Bytes kEmptyBytes;
const Value::Array kEmptyArray;
const Value kNullValue;
constexpr size_t kTextCut = 32;

}  // namespace

int32_t Value::AsInt(int32_t fallback) const {
  const auto* v = std::get_if<int32_t>(&data_);
  return v ? *v : fallback;
}

float Value::AsFloat(float fallback) const {
  const auto* v = std::get_if<float>(&data_);
  return v ? *v : fallback;
}

const std::string& Value::AsString() const {
  const auto* v = std::get_if<std::string>(&data_);
  return v ? *v : kEmptyString;
}

bool Value::AsBool(bool fallback) const {
  const auto* v = std::get_if<bool>(&data_);
  return v ? *v : fallback;
}

const Value::Bytes& Value::AsBytes() const {
  const auto* v = std::get_if<Bytes>(&data_);
  return v ? *v : kEmptyBytes;
}

const Value::Array& Value::AsArray() const {
  const auto* v = std::get_if<Array>(&data_);
  return v ? *v : kEmptyArray;
}

// A non-array yields the empty array, whose size 0 sends every index to the null value, so chained
// At calls are fine.
const Value& Value::At(size_t i) const {
  const Array& array = AsArray();
  return i < array.size() ? array[i] : kNullValue;
}

std::string Value::ToText() const {
  switch (Type()) {
    case ValueType::kNull:
      return "null";
    case ValueType::kInt:
      return std::to_string(AsInt());
    case ValueType::kFloat:
      return std::to_string(AsFloat());
    case ValueType::kString: {
      const std::string& s = AsString();
      // The cut counts bytes: a 40-byte string shows its first 32 and then "...".
      return "\"" + (s.size() > kTextCut ? s.substr(0, kTextCut) + "..." : s) + "\"";
    }
    case ValueType::kBool:
      return AsBool() ? "true" : "false";
    case ValueType::kBytes:
      return "bytes[" + std::to_string(AsBytes().size()) + "]";
    case ValueType::kArray: {
      std::string text = "[";
      for (size_t i = 0; i < AsArray().size(); ++i) {
        text += (i ? ", " : "") + AsArray()[i].ToText();
      }
      return text + "]";
    }
  }
  return "?";
}

std::string PropertiesToText(const Properties& properties) {
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : properties) {
    // Keys are cut like strings but without the dots, and appear in the map's sorted order.
    text += (first ? "" : ", ") + key.substr(0, kTextCut) + ": " + value.ToText();
    first = false;
  }
  return text + "}";
}

}  // namespace kestrel::net
