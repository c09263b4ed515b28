#pragma once
// Little-endian writer and bounds-checked reader for the wire format. The reader never reads past
// its input: the first failed read marks it bad and every later read fails too, so a decoder can
// read a whole message and check Ok() once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/protocol/value.h"

namespace kestrel::net {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  void Bool(bool v) { U8(v ? 1 : 0); }
  // Length-prefixed (u16); callers keep within the limits, the reader enforces them.
  void String(const std::string& s);
  void WriteValue(const Value& value);
  void WriteProperties(const Properties& properties);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool I32(int32_t& v);
  // Refuses NaN and infinities.
  bool F32(float& v);
  // Only 0 and 1.
  bool Bool(bool& v);
  bool String(std::string& s, size_t max_bytes);
  bool ReadValue(Value& value);
  // At most max_count keys, each key non-empty and within kMaxPropertyKeyBytes, no repeats.
  bool ReadProperties(Properties& properties, size_t max_count);

  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && offset_ == bytes_.size(); }
  bool Fail() {
    ok_ = false;
    return false;
  }

 private:
  bool ReadValueAt(Value& value, size_t depth);
  bool Need(size_t n);

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool ok_ = true;
};

// Bytes a value takes on the wire; used for the per-room and per-player property budgets.
size_t EncodedSize(const Value& value);

}  // namespace kestrel::net
