#pragma once
// UTF-8 text helpers that never split a multi-byte sequence. Input need not be valid: a byte
// that does not start a well-formed sequence (stray continuation, overlong form, surrogate,
// beyond U+10FFFF, cut short) counts as one code point of its own, so counting and cutting
// always terminate and stay inside the buffer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Number of code points; each invalid byte counts as one.
std::size_t CountCodePoints(std::string_view text);

// The longest prefix with at most max_code_points code points.
std::string_view TruncateCodePoints(std::string_view text, std::size_t max_code_points);

// Pieces between occurrences of delimiter, empty pieces kept ("a,,b" -> "a", "", "b"). An empty
// delimiter gives the whole text as one piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

// Strips leading and trailing white space: ASCII spaces and controls \t\n\v\f\r, plus the
// Unicode spaces (no-break, ideographic and the other Zs/Zl/Zp characters, and U+0085).
std::string_view TrimText(std::string_view text);

bool IsValidUtf8(std::string_view text);

// The text with each invalid byte replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace kestrel
