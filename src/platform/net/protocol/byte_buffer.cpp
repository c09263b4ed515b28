/*
 * Integers of every width pass through one Unsigned helper per class, low byte first, so the
 * layout does not depend on the host's byte order. Floats travel as the bits of a U32, and strings
 * and blobs as a U16 length followed by raw bytes. The two classes mirror each other, so a change
 * to one layout must be made in both.
 */
#include "platform/net/protocol/byte_buffer.h"

#include <bit>
#include <cmath>

namespace kestrel::net {

bool ByteWriter::Unsigned(uint64_t v, size_t width) {
  if (!ok_) {
    return false;
  }
  for (size_t i = 0; i < width; ++i) {
    // 0x1234 with width 2 is written as 0x34, then 0x12.
    bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  return true;
}

bool ByteWriter::U8(uint8_t v) {
  return Unsigned(v, 1);
}

bool ByteWriter::U16(uint16_t v) {
  return Unsigned(v, 2);
}

bool ByteWriter::U32(uint32_t v) {
  return Unsigned(v, 4);
}

bool ByteWriter::F32(float v) {
  return std::isfinite(v) ? U32(std::bit_cast<uint32_t>(v)) : Fail();
}

bool ByteWriter::String(const std::string& s, size_t max_bytes) {
  // The size checks come before U16, so an oversized string appends nothing and the cast cannot
  // truncate its length.
  if (s.size() > max_bytes || s.size() > std::numeric_limits<uint16_t>::max() ||
      !U16(static_cast<uint16_t>(s.size()))) {
    return Fail();
  }
  bytes_.insert(bytes_.end(), s.begin(), s.end());
  return true;
}

bool ByteWriter::Blob(const std::vector<uint8_t>& bytes, size_t max_bytes) {
  if (bytes.size() > max_bytes || bytes.size() > std::numeric_limits<uint16_t>::max() ||
      !U16(static_cast<uint16_t>(bytes.size()))) {
    return Fail();
  }
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return true;
}

bool ByteReader::Need(size_t n) {
  // Subtracting avoids the overflow that offset_ + n could have. It cannot wrap, because offset_
  // advances only after Need has approved the bytes.
  if (!ok_ || bytes_.size() - offset_ < n) {
    return Fail();
  }
  return true;
}

bool ByteReader::Unsigned(uint64_t& v, size_t width) {
  if (!Need(width)) {
    return false;
  }
  v = 0;
  for (size_t i = 0; i < width; ++i) {
    v |= static_cast<uint64_t>(bytes_[offset_ + i]) << (8 * i);
  }
  offset_ += width;
  return true;
}

bool ByteReader::U8(uint8_t& v) {
  uint64_t wide = 0;
  if (!Unsigned(wide, 1)) {
    return false;
  }
  v = static_cast<uint8_t>(wide);
  return true;
}

bool ByteReader::U16(uint16_t& v) {
  uint64_t wide = 0;
  if (!Unsigned(wide, 2)) {
    return false;
  }
  v = static_cast<uint16_t>(wide);
  return true;
}

bool ByteReader::U32(uint32_t& v) {
  uint64_t wide = 0;
  if (!Unsigned(wide, 4)) {
    return false;
  }
  v = static_cast<uint32_t>(wide);
  return true;
}

bool ByteReader::I16(int16_t& v) {
  uint16_t u = 0;
  if (!U16(u)) {
    return false;
  }
  // Restores the sign by wrapping: 0xFFFF becomes -1.
  v = static_cast<int16_t>(u);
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
  // v is already overwritten when a non-finite value is refused, so use it only after a true
  // result.
  return std::isfinite(v) ? true : Fail();
}

bool ByteReader::Bool(bool& v) {
  uint8_t b = 0;
  // Refusing other values leaves each bool exactly one encoding.
  if (!U8(b) || b > 1) {
    return Fail();
  }
  v = b == 1;
  return true;
}

bool ByteReader::String(std::string& s, size_t max_bytes) {
  uint16_t length = 0;
  // The length is checked against both the limit and the remaining input before s is touched, so a
  // bad length causes no allocation and leaves s as it was.
  if (!U16(length) || length > max_bytes || !Need(length)) {
    return Fail();
  }
  s.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
  offset_ += length;
  return true;
}

bool ByteReader::Blob(std::vector<uint8_t>& bytes, size_t max_bytes) {
  uint16_t length = 0;
  if (!U16(length) || length > max_bytes || !Need(length)) {
    return Fail();
  }
  // Copies the bytes out, so the result does not depend on the lifetime of the input span.
  bytes.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(offset_ + length));
  offset_ += length;
  return true;
}

}  // namespace kestrel::net
