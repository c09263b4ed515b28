/*
 * Formats numbers from standard codes, custom digit patterns or composite strings with indexed
 * placeholders. FormatCompositeList splits the string and hands each valid placeholder to
 * FormatNumber, which picks between the shortest round-trip text and exact DecimalText digits
 * rounded half away from zero. Custom patterns are walked twice, first to count places and then to
 * write. Malformed placeholders are copied through as written, so a bad pattern shows in the
 * output.
 */
#include "platform/text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/text/decimal_text.h"
#include "platform/text/utf8.h"

namespace kestrel {

namespace {

constexpr int kMaxPrecision = 40;
constexpr int kMaxAlignment = 1000;

struct StandardFormat {
  char letter;    // upper case
  int precision;  // -1 when not given
};

// A letter followed by at most two digits is a standard format; anything else is custom.
std::optional<StandardFormat> ParseStandard(std::string_view format) {
  // The length limit covers a letter and two digits, so "F123" falls through to the custom
  // formatter.
  if (format.empty() || format.size() > 3) {
    return std::nullopt;
  }
  const char first = format[0];
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
    return std::nullopt;
  }
  int precision = -1;
  for (size_t i = 1; i < format.size(); ++i) {
    if (format[i] < '0' || format[i] > '9') {
      return std::nullopt;
    }
    // The first digit replaces the -1 marker, and the next shifts it: "F12" goes from -1 to 1 to
    // 12.
    precision = (precision < 0 ? 0 : precision * 10) + (format[i] - '0');
  }
  const char upper = first >= 'a' ? static_cast<char>(first - 'a' + 'A') : first;
  // The cap leaves -1 alone, so a missing precision can still be told from 0.
  return StandardFormat{upper, std::min(precision, kMaxPrecision)};
}

void AppendGrouped(std::string& out, const std::string& digits) {
  for (size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    // A comma follows a digit when a multiple of three digits remains: in "1234567" that is after
    // 1 (6 left) and after 4 (3 left), giving 1,234,567.
    const size_t remaining = digits.size() - 1 - i;
    if (remaining > 0 && remaining % 3 == 0) {
      out += ',';
    }
  }
}

std::string Fixed(const DecimalText& value, bool grouped) {
  std::string out;
  // The sign is dropped when rounding left just zeros, so -0.001 with two digits prints 0.00.
  if (value.negative && !value.IsZero()) {
    out += '-';
  }
  const std::string integer = value.integer.empty() ? "0" : value.integer;
  if (grouped) {
    AppendGrouped(out, integer);
  } else {
    out += integer;
  }
  if (!value.fraction.empty()) {
    out += '.';
    out += value.fraction;
  }
  return out;
}

// Ignores the fraction, so the value must already be rounded to an integer. The padding does not
// count the sign: -5 with three digits gives -005, and a min_digits of -1 adds nothing.
std::string ZeroPadded(const DecimalText& value, int min_digits) {
  std::string out;
  if (value.negative && !value.IsZero()) {
    out += '-';
  }
  std::string integer = value.integer.empty() ? "0" : value.integer;
  if (static_cast<int>(integer.size()) < min_digits) {
    integer.insert(0, static_cast<size_t>(min_digits) - integer.size(), '0');
  }
  return out + integer;
}

// Walks a custom pattern, calling on_char for plain characters (pattern index, char) and
// on_literal for quoted or escaped text.
template <typename OnChar, typename OnLiteral>
void WalkPattern(std::string_view pattern, OnChar on_char, OnLiteral on_literal) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      // A backslash at the very end has nothing to escape and is dropped.
      if (i + 1 < pattern.size()) {
        on_literal(pattern.substr(i + 1, 1));
        ++i;
      }
    } else if (c == '\'' || c == '"') {
      const size_t close = pattern.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as literal text.
      const size_t end = close == std::string_view::npos ? pattern.size() : close;
      on_literal(pattern.substr(i + 1, end - i - 1));
      i = end;
    } else {
      on_char(c);
    }
  }
}

// The first walk learns the layout, which must be known before any digit is written. "#,##0.00"
// yields four integer places, a minimum of one integer digit, two fraction places and grouping, so
// 1234.5 prints as 1,234.50.
std::string FormatCustom(DecimalText value, std::string_view pattern) {
  int int_places = 0;
  int first_int_zero = -1;
  int frac_places = 0;
  int last_frac_zero = -1;
  bool grouping = false;
  bool in_fraction = false;
  bool comma_pending = false;
  WalkPattern(
      pattern,
      [&](char c) {
        if (c == '0' || c == '#') {
          if (in_fraction) {
            if (c == '0') {
              last_frac_zero = frac_places;
            }
            ++frac_places;
          } else {
            // A comma switches grouping on only between two integer placeholders; one before the
            // first or after the last has no effect.
            if (comma_pending && int_places > 0) {
              grouping = true;
            }
            comma_pending = false;
            if (c == '0' && first_int_zero < 0) {
              first_int_zero = int_places;
            }
            ++int_places;
          }
        } else if (c == '.') {
          in_fraction = true;
        } else if (c == ',' && !in_fraction) {
          comma_pending = true;
        }
      },
      [](std::string_view) {});

  // Places from the first 0 to the point are mandatory, so a # after a 0 pads as well: "0##" needs
  // three digits.
  const int min_int = first_int_zero < 0 ? 0 : int_places - first_int_zero;
  value.RoundHalfAwayFromZero(frac_places);
  const bool negative = value.negative && !value.IsZero();
  std::string& fraction = value.fraction;
  // Drops trailing zeros back to the last mandatory place: 1.5 under "0.0#" is rounded to "50",
  // then trimmed to "5". With no 0 in the fraction it can become empty, and the point is left out
  // below.
  while (static_cast<int>(fraction.size()) > last_frac_zero + 1 && fraction.back() == '0') {
    fraction.pop_back();
  }
  // A zero value has no integer digits, so "#" prints nothing for it while "0" pads it to one.
  std::string digits = value.integer;
  if (static_cast<int>(digits.size()) < min_int) {
    digits.insert(0, static_cast<size_t>(min_int) - digits.size(), '0');
  }

  std::string out;
  // The sign goes ahead of the whole pattern, including any literal text at its start.
  if (negative) {
    out += '-';
  }
  const int digit_count = static_cast<int>(digits.size());
  // Aligns the digits with the placeholders from the right. A positive offset counts surplus
  // digits, a negative one the leading placeholders left blank.
  const int offset = digit_count - int_places;
  const auto emit_digit = [&](int index) {
    out += digits[static_cast<size_t>(index)];
    const int remaining = digit_count - 1 - index;
    if (grouping && remaining > 0 && remaining % 3 == 0) {
      out += ',';
    }
  };
  int int_seen = 0;
  int frac_seen = 0;
  bool past_point = false;
  WalkPattern(
      pattern,
      [&](char c) {
        if ((c == '0' || c == '#') && !past_point) {
          // Surplus digits come out at the first placeholder, so none are lost: 12345 under
          // "00-00" has offset 1 and prints 123-45.
          if (int_seen == 0) {
            for (int i = 0; i < offset; ++i) {
              emit_digit(i);
            }
          }
          const int index = int_seen + offset;
          if (index >= 0) {
            emit_digit(index);
          }
          ++int_seen;
        } else if (c == '0' || c == '#') {
          if (frac_seen < static_cast<int>(fraction.size())) {
            out += fraction[static_cast<size_t>(frac_seen)];
          }
          ++frac_seen;
        } else if (c == '.') {
          if (!past_point) {
            // Without integer placeholders the integer digits are written at the point instead:
            // 12.5 under ".00" gives 12.50.
            if (int_places == 0) {
              for (int i = 0; i < digit_count; ++i) {
                emit_digit(i);
              }
            }
            if (!fraction.empty()) {
              out += '.';
            }
            past_point = true;
          }
        } else if (c != ',') {
          out += c;
        }
      },
      [&](std::string_view literal) { out += literal; });
  return out;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  return value < 0.0 ? "-Infinity" : "Infinity";
}

// Renders to_chars' shortest scientific text ("d.ddde+XX") in our notation.
std::string FromScientific(std::string_view scientific) {
  bool negative = false;
  if (!scientific.empty() && scientific[0] == '-') {
    negative = true;
    scientific.remove_prefix(1);
  }
  const size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') {
      digits += c;
    }
  }
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e + 1);
  const char* first = exponent_text.data();
  // from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
  if (!exponent_text.empty() && exponent_text[0] == '+') {
    ++first;
  }
  std::from_chars(first, exponent_text.data() + exponent_text.size(), exponent);
  // Returning before the sign is added makes negative zero print as plain 0.
  if (digits == "0") {
    return "0";
  }
  std::string out = negative ? "-" : "";
  // Exponents from -5 to 14 are written out in full, others in E notation with at least two
  // exponent digits. "1.5e-05" has point -4 and becomes 0.000015; "1.2e+03" has point 4 and
  // becomes 1200; "1e+15" becomes 1E+15.
  if (exponent >= -5 && exponent < 15) {
    const int point = exponent + 1;  // digits before the point
    if (point <= 0) {
      out += "0.";
      out.append(static_cast<size_t>(-point), '0');
      out += digits;
    } else if (point >= static_cast<int>(digits.size())) {
      out += digits;
      out.append(static_cast<size_t>(point) - digits.size(), '0');
    } else {
      out += digits.substr(0, static_cast<size_t>(point));
      out += '.';
      out += digits.substr(static_cast<size_t>(point));
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += exponent < 0 ? "E-" : "E+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) {
    out += '0';
  }
  out += std::to_string(magnitude);
  return out;
}

// Kept generic so to_chars sees the real type: the shortest digits that identify a float are fewer
// than those of the same value as a double.
template <typename T>
std::string Shortest(T value) {
  if (!std::isfinite(value)) {
    return NonFinite(static_cast<double>(value));
  }
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  return FromScientific(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

}  // namespace

std::string ShortestText(float value) {
  return Shortest(value);
}
std::string ShortestText(double value) {
  return Shortest(value);
}

std::string FormatNumber(const FormatArg& value, std::string_view format) {
  using Kind = FormatArg::Kind;
  const Kind kind = value.GetKind();
  if (kind == Kind::kText) {
    return value.Text();
  }
  const bool is_float = kind == Kind::kFloat || kind == Kind::kDouble;
  // Must come before the DecimalText conversion, which would turn these values into zero.
  if (is_float && !std::isfinite(value.Double())) {
    return NonFinite(value.Double());
  }
  DecimalText decimal = kind == Kind::kInt    ? DecimalText::FromInt(value.Int())
                        : kind == Kind::kUint ? DecimalText::FromUint(value.Uint())
                                              : DecimalText::FromDouble(value.Double());
  // Narrowing to float first lets 0.1f print as 0.1 instead of the long digits of its double
  // value. This text can differ from the fixed formats, which use the exact digits: the double
  // 2.675 prints as 2.675 here but as 2.67 with F2.
  const std::string plain = kind == Kind::kFloat ? ShortestText(static_cast<float>(value.Double()))
                            : kind == Kind::kDouble ? ShortestText(value.Double())
                                                    : "";
  const auto standard = ParseStandard(format);
  if (!format.empty() && !standard) {
    return FormatCustom(std::move(decimal), format);
  }
  const char letter = standard ? standard->letter : 'G';
  const int precision = standard ? standard->precision : -1;
  switch (letter) {
    // The precision is a minimum digit count here, not a number of decimals, and a fractional
    // value is rounded first: 2.5 gives 3.
    case 'D':
      decimal.RoundHalfAwayFromZero(0);
      return ZeroPadded(decimal, precision);
    case 'F':
    case 'N':
      decimal.RoundHalfAwayFromZero(precision < 0 ? 2 : precision);
      return Fixed(decimal, letter == 'N');
    // Letters without a case of their own land here with G, and their precision is ignored.
    default:
      if (is_float) {
        return plain;
      }
      decimal.RoundHalfAwayFromZero(0);
      return Fixed(decimal, false);
  }
}

std::string FormatCompositeList(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '}') {
      out += '}';
      // A lone closing brace prints just like a doubled one.
      i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // The first closing brace ends the placeholder, so a format inside it cannot contain one. With
    // none left, the rest is copied as it stands.
    const size_t close = pattern.find('}', i + 1);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    const std::string_view item = pattern.substr(i + 1, close - i - 1);
    const std::string_view verbatim = pattern.substr(i, close - i + 1);
    i = close + 1;

    // index[,width][:format]
    const size_t colon = item.find(':');
    // Split at the colon before looking for a comma, so the comma in "{0:#,##0}" stays part of the
    // format and is not read as a width.
    const std::string_view head = item.substr(0, colon);
    const std::string_view item_format =
        colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
    const size_t comma = head.find(',');
    const std::string_view index_text = head.substr(0, comma);
    size_t index = 0;
    const auto index_result =
        std::from_chars(index_text.data(), index_text.data() + index_text.size(), index);
    // The index must fill its whole text: spaces, signs, overflow or a number past the last
    // argument make the placeholder invalid.
    bool ok = !index_text.empty() && index_result.ec == std::errc() &&
              index_result.ptr == index_text.data() + index_text.size() && index < args.size();
    int width = 0;
    if (ok && comma != std::string_view::npos) {
      std::string_view width_text = head.substr(comma + 1);
      while (!width_text.empty() && width_text.front() == ' ') {
        width_text.remove_prefix(1);
      }
      const auto width_result =
          std::from_chars(width_text.data(), width_text.data() + width_text.size(), width);
      ok = !width_text.empty() && width_result.ec == std::errc() &&
           width_result.ptr == width_text.data() + width_text.size();
    }
    if (!ok) {
      out.append(verbatim);
      continue;
    }
    const std::string text = FormatNumber(args[index], item_format);
    // Large widths are limited, but one that overflows int has already failed to parse and is
    // copied verbatim.
    const int clamped = std::clamp(width, -kMaxAlignment, kMaxAlignment);
    if (clamped >= 0) {
      out += PadLeft(text, static_cast<size_t>(clamped));
    } else {
      // A negative width puts the spaces after the text: "{0,-6}" with 42 gives 42 and four
      // spaces.
      out += text;
      const size_t length = CountCodePoints(text);
      const auto wanted = static_cast<size_t>(-clamped);
      if (length < wanted) {
        out.append(wanted - length, ' ');
      }
    }
  }
  return out;
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
  // Width counts code points, not bytes, so a two-byte UTF-8 letter takes one place. Text already
  // at or over the width is returned whole.
  const size_t length = CountCodePoints(text);
  std::string out;
  if (length < width) {
    out.append(width - length, fill);
  }
  out.append(text);
  return out;
}

}  // namespace kestrel
