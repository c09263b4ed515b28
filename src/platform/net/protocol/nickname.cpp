/*
 * Walks the text one UTF-8 sequence at a time, copying those it accepts until the limit is
 * reached.
 */
#include "platform/net/protocol/nickname.h"

#include <cstdint>

#include "platform/net/protocol/limits.h"

namespace kestrel::net {

std::string SanitizeNickname(std::string_view text) {
  std::string clean;
  size_t chars = 0;
  size_t i = 0;
  while (i < text.size() && chars < kMaxNicknameChars) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0xE0) {
      // F0 to F4 were taken above, so a lead over EF here is F5 or higher and gets length 0,
      // meaning invalid.
      length = lead <= 0xEF ? 3 : 0;
    } else if (lead >= 0xC2) {
      length = 2;
    } else if (lead >= 0x80) {
      length = 0;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
    }
    // Skips one byte, not the claimed length, so in E2 41 the letter A survives.
    if (!valid) {
      ++i;
      continue;
    }
    const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
    // Dropped control characters do not use up the limit.
    if (!control) {
      clean.append(text.substr(i, length));
      ++chars;
    }
    i += length;
  }
  return clean;
}

}  // namespace kestrel::net
