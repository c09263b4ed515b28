/*
 * Writes and reads tagged values and property maps with one set of templates, where the stream
 * type picks the direction at compile time. The public overloads hand a ByteWriter or a ByteReader
 * to ValueAt or PropertiesOf, so both directions run the same tag, length and depth checks. Arrays
 * recurse through ValueAt, and each property value starts again at depth 0. EncodedSize repeats
 * the layout as plain arithmetic, so a change to the format has to be made there too.
 */
#include "platform/net/protocol/value_wire.h"

#include <utility>

#include "platform/net/protocol/limits.h"

namespace kestrel::net {
namespace {

// One alternative of a value: the writer passes the held field on, the reader reads a fresh one
// and stores it in the value.
template <typename T, typename Stream, typename V, typename Get, typename Field>
bool Alternative(V& value, Get&& get, Field&& field) {
  // The branch not taken is discarded at compile time, so the writer can pass a const value that
  // the reader's assignment would not compile for.
  if constexpr (Stream::kReading) {
    T read{};
    if (!field(read)) {
      return false;
    }
    // Reached only after the whole field was read, so a failed read leaves the caller's value as
    // it was.
    value = Value(std::move(read));
    return true;
  } else {
    return field(get(value));
  }
}

template <typename Stream, typename V>
bool ValueAt(Stream& s, V& value, size_t depth) {
  uint8_t tag = static_cast<uint8_t>(value.Type());
  if (!s.U8(tag)) {
    return false;
  }
  switch (static_cast<ValueType>(tag)) {
    case ValueType::kNull:
      if constexpr (Stream::kReading) {
        value = Value();
      }
      return true;
    case ValueType::kInt:
      return Alternative<int32_t, Stream>(
          value, [](const Value& v) { return v.AsInt(); }, [&s](auto&& v) { return s.I32(v); });
    case ValueType::kFloat:
      return Alternative<float, Stream>(
          value, [](const Value& v) { return v.AsFloat(); }, [&s](auto&& v) { return s.F32(v); });
    case ValueType::kString:
      return Alternative<std::string, Stream>(
          value, [](const Value& v) -> const std::string& { return v.AsString(); },
          [&s](auto&& v) { return s.String(v, kMaxStringBytes); });
    case ValueType::kBool:
      return Alternative<bool, Stream>(
          value, [](const Value& v) { return v.AsBool(); }, [&s](auto&& v) { return s.Bool(v); });
    case ValueType::kBytes:
      return Alternative<Value::Bytes, Stream>(
          value, [](const Value& v) -> const Value::Bytes& { return v.AsBytes(); },
          [&s](auto&& v) { return s.Blob(v, kMaxBytesLength); });
    case ValueType::kArray:
      // Refuses an array before its count is handled, which bounds the recursion. If the limit
      // were 3, arrays at depth 0 and 1 would pass and one at depth 2 would fail, since 2 + 1 >=
      // 3.
      if (depth + 1 >= kMaxValueDepth) {
        return s.Fail();
      }
      return Alternative<Value::Array, Stream>(
          value, [](const Value& v) -> const Value::Array& { return v.AsArray(); },
          [&s, depth](auto&& elements) {
            return SerializeList<uint16_t>(s, elements, kMaxArrayLength, [&s, depth](auto& e) {
              return ValueAt(s, e, depth + 1);
            });
          });
  }
  return s.Fail();
}

template <typename Stream, typename K>
bool Key(Stream& s, K& key) {
  // The empty check runs after the string call, so it covers the key just read as well as one
  // about to be written.
  return s.String(key, kMaxPropertyKeyBytes) && (!key.empty() || s.Fail());
}

// The reader fills the map from the count; the writer walks it in key order. Each entry goes
// through the same key and value code either way.
template <typename Stream, typename P>
bool PropertiesOf(Stream& s, P& properties, size_t max_count) {
  size_t count = properties.size();
  if (!s.template Count<uint16_t>(count, max_count)) {
    return false;
  }
  auto entry = [&s](auto& key, auto& value) { return Key(s, key) && ValueAt(s, value, 0); };
  if constexpr (Stream::kReading) {
    properties.clear();
    for (size_t i = 0; i < count; ++i) {
      std::string key;
      Value value;
      // emplace reports false when the key is already present, so a repeated key fails the read.
      // Entries stored before a failure stay in the map.
      if (!entry(key, value) || !properties.emplace(std::move(key), std::move(value)).second) {
        return s.Fail();
      }
    }
  } else {
    for (const auto& [key, value] : properties) {
      if (!entry(key, value)) {
        return s.Fail();
      }
    }
  }
  return true;
}

}  // namespace

bool SerializeValue(ByteWriter& writer, const Value& value) {
  return ValueAt(writer, value, 0);
}

bool SerializeValue(ByteReader& reader, Value& value) {
  return ValueAt(reader, value, 0);
}

bool SerializeProperties(ByteWriter& writer, const Properties& properties, size_t max_count) {
  return PropertiesOf(writer, properties, max_count);
}

bool SerializeProperties(ByteReader& reader, Properties& properties, size_t max_count) {
  return PropertiesOf(reader, properties, max_count);
}

// Adds the tag byte to each payload. The string "abc" takes 1 + 2 + 3 = 6 bytes, and an array of
// one int and one bool takes 3 + 5 + 2 = 10.
size_t EncodedSize(const Value& value) {
  switch (value.Type()) {
    case ValueType::kNull:
      return 1;
    case ValueType::kInt:
    case ValueType::kFloat:
      return 5;
    case ValueType::kString:
      return 3 + value.AsString().size();
    case ValueType::kBool:
      return 2;
    case ValueType::kBytes:
      return 3 + value.AsBytes().size();
    case ValueType::kArray: {
      size_t size = 3;
      for (const Value& element : value.AsArray()) {
        size += EncodedSize(element);
      }
      return size;
    }
  }
  return 1;
}

}  // namespace kestrel::net
