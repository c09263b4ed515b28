/*
 * Expands numbers into exact decimal digit strings and rounds them by editing the characters, so
 * no binary rounding error creeps in. The From functions fill sign, integer and fraction; the two
 * rounding methods look at the dropped digits to decide the direction and leave the cut and carry
 * to Truncate. The sign stays apart throughout, so rounding works on the magnitude.
 */
#include "platform/text/decimal_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace kestrel {

bool DecimalText::IsZero() const {
  const auto zero = [](char c) { return c == '0'; };
  return std::all_of(integer.begin(), integer.end(), zero) &&
         std::all_of(fraction.begin(), fraction.end(), zero);
}

DecimalText DecimalText::FromDouble(double value) {
  DecimalText out;
  out.negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  // Infinities and NaN come out as zero digits here, so callers must deal with them beforehand.
  if (magnitude == 0.0 || !std::isfinite(magnitude)) {
    return out;
  }
  // value = mantissa * 2^exponent with an odd mantissa; -exponent fraction bits need exactly
  // that many decimal digits.
  int binary_exponent = 0;
  const double normalized = std::frexp(magnitude, &binary_exponent);
  // Scaling by 2^53 makes the significand a whole number. For 1.25, frexp gives 0.625 and 1;
  // removing 50 trailing zero bits leaves 5 * 2^-2, hence two fraction digits.
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(normalized, 53));
  int exponent = binary_exponent - 53;
  const int trailing = std::countr_zero(mantissa);
  mantissa >>= trailing;
  exponent += trailing;
  const int fraction_digits = exponent < 0 ? -exponent : 0;

  // Up to 309 integer digits and 1074 fraction digits.
  char buffer[1500];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude,
                                    std::chars_format::fixed, fraction_digits);
  const std::string text(buffer, result.ptr);
  const size_t point = text.find('.');
  out.integer = text.substr(0, point);
  if (point != std::string::npos) {
    out.fraction = text.substr(point + 1);
  }
  const size_t first_nonzero = out.integer.find_first_not_of('0');
  // to_chars writes "0" for values below one, and the integer part must be empty then.
  out.integer.erase(0, first_nonzero == std::string::npos ? out.integer.size() : first_nonzero);
  return out;
}

DecimalText DecimalText::FromInt(std::int64_t value) {
  DecimalText out;
  out.negative = value < 0;
  // Magnitude via unsigned arithmetic so the most negative value does not overflow.
  const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  out.integer = FromUint(magnitude).integer;
  return out;
}

DecimalText DecimalText::FromUint(std::uint64_t value) {
  DecimalText out;
  if (value != 0) {
    out.integer = std::to_string(value);
  }
  return out;
}

void DecimalText::Truncate(int digits, bool round_up) {
  // Cuts or pads to the wanted length; the carry then runs leftwards through the nines. 19.99 cut
  // to one digit with round_up goes from "19" and "9" to "20" and "0".
  fraction.resize(static_cast<size_t>(digits), '0');
  if (!round_up) {
    return;
  }
  for (size_t i = fraction.size(); i-- > 0;) {
    if (fraction[i] != '9') {
      ++fraction[i];
      return;
    }
    fraction[i] = '0';
  }
  for (size_t i = integer.size(); i-- > 0;) {
    if (integer[i] != '9') {
      ++integer[i];
      return;
    }
    integer[i] = '0';
  }
  // Reached when all integer digits were nines or there were none: 0.99 rounded to one digit
  // becomes "1" and "0".
  integer.insert(integer.begin(), '1');
}

void DecimalText::RoundHalfAwayFromZero(int digits) {
  digits = std::max(digits, 0);
  const auto keep = static_cast<size_t>(digits);
  // The first dropped digit settles it, since 5 or more there means at least half. 1.25 to one
  // digit gives 1.3, and -1.25 gives -1.3.
  const bool round_up = fraction.size() > keep && fraction[keep] >= '5';
  Truncate(digits, round_up);
}

void DecimalText::RoundHalfToEven(int digits) {
  digits = std::max(digits, 0);
  const auto keep = static_cast<size_t>(digits);
  bool round_up = false;
  if (fraction.size() > keep) {
    const char first = fraction[keep];
    // A nonzero digit after the 5 puts the value above the half, so it is no tie.
    const bool more = fraction.find_first_not_of('0', keep + 1) != std::string::npos;
    char last_kept = '0';
    if (keep > 0) {
      last_kept = fraction[keep - 1];
    } else if (!integer.empty()) {
      // With no fraction digits kept, the units digit decides a tie: 2.5 gives 2 and 3.5 gives 4.
      // An empty integer counts as an even 0, so 0.5 gives 0.
      last_kept = integer.back();
    }
    const bool odd = ((last_kept - '0') % 2) == 1;
    round_up = first > '5' || (first == '5' && (more || odd));
  }
  Truncate(digits, round_up);
}

std::string DecimalText::ToPlainText() const {
  std::string text;
  if (negative && !IsZero()) {
    text += '-';
  }
  text += integer.empty() ? "0" : integer;
  if (!fraction.empty()) {
    text += '.';
    text += fraction;
  }
  return text;
}

}  // namespace kestrel
