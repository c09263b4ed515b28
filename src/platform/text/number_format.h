#pragma once
// Culture-free number formatting for on-screen text and saved values: "," always groups
// thousands and "." is always the decimal point, whatever the device locale.
//
// Formats understood by FormatNumber (letters in either case, precision 0..40):
//   ""/"G"/"R"  plain integer, or the shortest text that reads back as the same float/double
//   "D"/"Dn"    integer padded with zeros to n digits: 5 -> "05" with "D2", -5 -> "-05"
//   "Fn"        n decimals (2 when n is left out): 2.5 -> "2.50" with "F2"
//   "Nn"        as "Fn" with "," groups: 1234567 -> "1,234,567" with "N0"
//   custom      "0" (digit, zero when absent), "#" (digit, nothing when absent), "." (point),
//               "," between digit places (groups), '...' or "..." or \x (literal text); any
//               other character is copied. 7 -> "007" with "000", 1234 -> "1,234" with
//               "#,###", and 0 -> "" with "#,###" since "#" shows no insignificant zero.
// Fixed and custom formats round the exact binary value half away from zero: 12.5 -> "13" with
// "F0", 1.25 -> "1.3" with "0.0" (1.25 is exact), 2.675 -> "2.67" with "F2" (the stored double
// is just below 2.675). A result that rounds to zero never shows a minus sign. Non-finite
// values read "NaN", "Infinity" and "-Infinity" under every format; unknown one-letter formats
// fall back to the plain text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

// One value handed to the formatter; floats stay floats so their shortest text is short.
class FormatArg {
 public:
  enum class Kind { kInt, kUint, kFloat, kDouble, kText };

  FormatArg(int v) : kind_(Kind::kInt), int_(v) {}
  FormatArg(long v) : kind_(Kind::kInt), int_(v) {}
  FormatArg(long long v) : kind_(Kind::kInt), int_(v) {}
  FormatArg(unsigned v) : kind_(Kind::kUint), uint_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::kUint), uint_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::kUint), uint_(v) {}
  FormatArg(float v) : kind_(Kind::kFloat), double_(v) {}
  FormatArg(double v) : kind_(Kind::kDouble), double_(v) {}
  // Booleans read "True" and "False".
  FormatArg(bool v) : kind_(Kind::kText), text_(v ? "True" : "False") {}
  FormatArg(char c) : kind_(Kind::kText), text_(1, c) {}
  FormatArg(std::string_view s) : kind_(Kind::kText), text_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::kText), text_(s) {}
  FormatArg(const char* s) : kind_(Kind::kText), text_(s ? s : "") {}

  Kind GetKind() const { return kind_; }
  std::int64_t Int() const { return int_; }
  std::uint64_t Uint() const { return uint_; }
  double Double() const { return double_; }
  const std::string& Text() const { return text_; }

 private:
  Kind kind_;
  std::int64_t int_ = 0;
  std::uint64_t uint_ = 0;
  double double_ = 0.0;
  std::string text_;
};

// The value under one format (see above). Text values ignore the format.
std::string FormatNumber(const FormatArg& value, std::string_view format = {});

// Fills "{index[,width][:format]}" items from args: "{0:00}:{1:00}" with 3, 7 gives "03:07".
// A positive width pads on the left, a negative one on the right (in code points). "{{" and
// "}}" stand for braces. An item that is malformed or names a missing argument is copied as it
// stands.
std::string FormatCompositeList(std::string_view pattern, std::span<const FormatArg> args);

template <typename... Args>
std::string FormatComposite(std::string_view pattern, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return FormatCompositeList(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

// Shortest text that parses back to the same value: plain digits for exponents -5..14,
// otherwise "1.5E+20" style. Negative zero reads "0".
std::string ShortestText(float value);
std::string ShortestText(double value);

// Pads text on the left with fill up to width code points; longer text is returned unchanged.
std::string PadLeft(std::string_view text, std::size_t width, char fill = ' ');

}  // namespace kestrel
