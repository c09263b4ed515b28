/*
 * Walks UTF-8 text from front to back with one decoder, so that counting, cutting, trimming,
 * checking and repairing agree on where a code point ends. Their loops advance by the length the
 * decoder reports, which is at least 1, so they end even on broken input. Splitting alone searches
 * for raw bytes instead. No state is kept between calls, and the views that cutting and trimming
 * return point into the caller's buffer.
 */
#include "platform/text/utf8.h"

namespace kestrel {

namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes consumed; 1 for an invalid byte
  bool valid;
};

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

// Requires at < text.size(), since the lead byte is read unchecked. The lead byte gives the length
// and the top bits, then each continuation byte shifts in six more: E2 82 AC goes 0x2, 0x82,
// 0x20AC.
Decoded DecodeAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // Length 1 even when the lead byte announces more, so a good character after a broken lead is
  // not swallowed: in E2 41 the 41 still reads as "A".
  const Decoded invalid{0xFFFD, 1, false};
  if (lead < 0x80u) {
    return {lead, 1, true};
  }
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2;
    code_point = lead & 0x1Fu;
    minimum = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3;
    code_point = lead & 0x0Fu;
    minimum = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4;
    code_point = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return invalid;
  }
  // Must come before the loop, which reads length - 1 bytes past the lead without checking the
  // end.
  if (text.size() - at < length) {
    return invalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(byte)) {
      return invalid;
    }
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence
  // must reach.
  if (code_point < minimum || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return invalid;
  }
  return {code_point, length, true};
}

bool IsWhiteSpace(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

std::size_t CountCodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += DecodeAt(text, at).length) {
    ++count;
  }
  return count;
}

std::string_view TruncateCodePoints(std::string_view text, std::size_t max_code_points) {
  std::size_t at = 0;
  for (std::size_t count = 0; count < max_code_points && at < text.size(); ++count) {
    at += DecodeAt(text, at).length;
  }
  return text.substr(0, at);
}

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  // A valid UTF-8 delimiter can only match at sequence boundaries, so a byte search is safe.
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(delimiter, start);
    if (found == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, found - start));
    // Resuming after the whole match keeps matches from overlapping: "aaa" split by "aa" gives ""
    // and "a".
    start = found + delimiter.size();
  }
}

std::string_view TrimText(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded d = DecodeAt(text, begin);
    // An invalid byte counts as text, so trimming stops there and keeps it.
    if (!d.valid || !IsWhiteSpace(d.code_point)) {
      break;
    }
    begin += d.length;
  }
  // Walk forwards remembering where the last non-space code point ended, so that the end is
  // found without decoding backwards through possibly broken sequences.
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    const Decoded d = DecodeAt(text, at);
    at += d.length;
    if (!d.valid || !IsWhiteSpace(d.code_point)) {
      end = at;
    }
  }
  return text.substr(begin, end - begin);
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = DecodeAt(text, at);
    if (!d.valid) {
      return false;
    }
    at += d.length;
  }
  return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = DecodeAt(text, at);
    if (d.valid) {
      out.append(text.substr(at, d.length));
    } else {
      // Three bytes replace one, so the result can outgrow the reserved size.
      out.append("\xEF\xBF\xBD");
    }
    at += d.length;
  }
  return out;
}

}  // namespace kestrel
