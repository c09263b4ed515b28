#pragma once
// The two wire streams: ByteWriter appends little-endian fields, ByteReader reads them back with
// every bound checked and never past its input. Both offer the same calls, each naming the field
// and its limit, so one Serialize function per message drives encoding and decoding alike. The
// writer refuses what the reader would refuse, so every frame that is written can be read. After
// the first failed call a stream is bad and every later call fails too, so a caller can chain
// calls with && and check once.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace kestrel::net {

class ByteWriter {
 public:
  static constexpr bool kReading = false;

  bool U8(uint8_t v);
  bool U16(uint16_t v);
  bool U32(uint32_t v);
  bool I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  bool I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  // Refuses NaN and infinities.
  bool F32(float v);
  bool Bool(bool v) { return U8(v ? 1 : 0); }
  // u16 length, then the bytes; refuses more than max_bytes.
  bool String(const std::string& s, size_t max_bytes);
  bool Blob(const std::vector<uint8_t>& bytes, size_t max_bytes);
  // The element count of a list, as a Width; refuses more than max_count.
  template <typename Width>
  bool Count(size_t count, size_t max_count) {
    if (count > max_count || count > std::numeric_limits<Width>::max()) {
      return Fail();
    }
    return Unsigned(count, sizeof(Width));
  }

  bool Ok() const { return ok_; }
  bool Fail() {
    ok_ = false;
    return false;
  }
  size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  bool Unsigned(uint64_t v, size_t width);

  std::vector<uint8_t> bytes_;
  bool ok_ = true;
};

class ByteReader {
 public:
  static constexpr bool kReading = true;

  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool I16(int16_t& v);
  bool I32(int32_t& v);
  // Refuses NaN and infinities.
  bool F32(float& v);
  // Only 0 and 1.
  bool Bool(bool& v);
  bool String(std::string& s, size_t max_bytes);
  bool Blob(std::vector<uint8_t>& bytes, size_t max_bytes);
  template <typename Width>
  bool Count(size_t& count, size_t max_count) {
    uint64_t v = 0;
    if (!Unsigned(v, sizeof(Width)) || v > max_count) {
      return Fail();
    }
    count = static_cast<size_t>(v);
    return true;
  }

  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && offset_ == bytes_.size(); }
  bool Fail() {
    ok_ = false;
    return false;
  }

 private:
  bool Unsigned(uint64_t& v, size_t width);
  bool Need(size_t n);

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool ok_ = true;
};

// A list of `Width`-counted elements, at most max_count; `each` serializes one element. The reader
// sizes the list from the count first, so both directions then walk the same elements.
template <typename Width, typename Stream, typename List, typename Each>
bool SerializeList(Stream& stream, List& list, size_t max_count, Each&& each) {
  size_t count = list.size();
  if (!stream.template Count<Width>(count, max_count)) {
    return false;
  }
  if constexpr (Stream::kReading) {
    list.resize(count);
  }
  for (auto& element : list) {
    if (!each(element)) {
      return stream.Fail();
    }
  }
  return true;
}

}  // namespace kestrel::net
