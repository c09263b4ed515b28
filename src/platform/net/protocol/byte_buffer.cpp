#include "platform/net/protocol/byte_buffer.h"

#include <bit>
#include <cmath>

#include "platform/net/protocol/limits.h"

namespace kestrel::net {

void ByteWriter::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  U8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
  U16(static_cast<uint16_t>(v));
  U16(static_cast<uint16_t>(v >> 16));
}

void ByteWriter::F32(float v) {
  U32(std::bit_cast<uint32_t>(v));
}

void ByteWriter::String(const std::string& s) {
  U16(static_cast<uint16_t>(s.size()));
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void ByteWriter::WriteValue(const Value& value) {
  U8(static_cast<uint8_t>(value.Type()));
  switch (value.Type()) {
    case ValueType::kNull:
      break;
    case ValueType::kInt:
      I32(value.AsInt());
      break;
    case ValueType::kFloat:
      F32(value.AsFloat());
      break;
    case ValueType::kString:
      String(value.AsString());
      break;
    case ValueType::kBool:
      Bool(value.AsBool());
      break;
    case ValueType::kBytes:
      U16(static_cast<uint16_t>(value.AsBytes().size()));
      bytes_.insert(bytes_.end(), value.AsBytes().begin(), value.AsBytes().end());
      break;
    case ValueType::kArray:
      U16(static_cast<uint16_t>(value.AsArray().size()));
      for (const Value& element : value.AsArray()) {
        WriteValue(element);
      }
      break;
  }
}

void ByteWriter::WriteProperties(const Properties& properties) {
  U16(static_cast<uint16_t>(properties.size()));
  for (const auto& [key, value] : properties) {
    String(key);
    WriteValue(value);
  }
}

bool ByteReader::Need(size_t n) {
  if (!ok_ || bytes_.size() - offset_ < n) {
    return Fail();
  }
  return true;
}

bool ByteReader::U8(uint8_t& v) {
  if (!Need(1)) {
    return false;
  }
  v = bytes_[offset_++];
  return true;
}

bool ByteReader::U16(uint16_t& v) {
  if (!Need(2)) {
    return false;
  }
  v = static_cast<uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
  offset_ += 2;
  return true;
}

bool ByteReader::U32(uint32_t& v) {
  uint16_t low = 0;
  uint16_t high = 0;
  if (!U16(low) || !U16(high)) {
    return false;
  }
  v = static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16);
  return true;
}

bool ByteReader::I32(int32_t& v) {
  uint32_t u = 0;
  if (!U32(u)) {
    return false;
  }
  v = static_cast<int32_t>(u);
  return true;
}

bool ByteReader::F32(float& v) {
  uint32_t u = 0;
  if (!U32(u)) {
    return false;
  }
  v = std::bit_cast<float>(u);
  return std::isfinite(v) ? true : Fail();
}

bool ByteReader::Bool(bool& v) {
  uint8_t b = 0;
  if (!U8(b) || b > 1) {
    return Fail();
  }
  v = b == 1;
  return true;
}

bool ByteReader::String(std::string& s, size_t max_bytes) {
  uint16_t length = 0;
  if (!U16(length) || length > max_bytes || !Need(length)) {
    return Fail();
  }
  s.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
  offset_ += length;
  return true;
}

bool ByteReader::ReadValue(Value& value) {
  return ReadValueAt(value, 0);
}

bool ByteReader::ReadValueAt(Value& value, size_t depth) {
  uint8_t tag = 0;
  if (!U8(tag)) {
    return false;
  }
  switch (static_cast<ValueType>(tag)) {
    case ValueType::kNull:
      value = Value();
      return true;
    case ValueType::kInt: {
      int32_t v = 0;
      if (!I32(v)) {
        return false;
      }
      value = Value(v);
      return true;
    }
    case ValueType::kFloat: {
      float v = 0;
      if (!F32(v)) {
        return false;
      }
      value = Value(v);
      return true;
    }
    case ValueType::kString: {
      std::string v;
      if (!String(v, kMaxStringBytes)) {
        return false;
      }
      value = Value(std::move(v));
      return true;
    }
    case ValueType::kBool: {
      bool v = false;
      if (!Bool(v)) {
        return false;
      }
      value = Value(v);
      return true;
    }
    case ValueType::kBytes: {
      uint16_t length = 0;
      if (!U16(length) || length > kMaxBytesLength || !Need(length)) {
        return Fail();
      }
      Value::Bytes v(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(offset_ + length));
      offset_ += length;
      value = Value(std::move(v));
      return true;
    }
    case ValueType::kArray: {
      uint16_t count = 0;
      if (depth + 1 >= kMaxValueDepth || !U16(count) || count > kMaxArrayLength) {
        return Fail();
      }
      Value::Array elements(count);
      for (Value& element : elements) {
        if (!ReadValueAt(element, depth + 1)) {
          return false;
        }
      }
      value = Value(std::move(elements));
      return true;
    }
  }
  return Fail();
}

bool ByteReader::ReadProperties(Properties& properties, size_t max_count) {
  uint16_t count = 0;
  if (!U16(count) || count > max_count) {
    return Fail();
  }
  properties.clear();
  for (uint16_t i = 0; i < count; ++i) {
    std::string key;
    Value value;
    if (!String(key, kMaxPropertyKeyBytes) || key.empty() || !ReadValue(value)) {
      return Fail();
    }
    if (!properties.emplace(std::move(key), std::move(value)).second) {
      return Fail();
    }
  }
  return true;
}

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
