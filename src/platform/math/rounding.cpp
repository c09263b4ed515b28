/*
 * Rounding happens on decimal digits: the double becomes a DecimalText, is rounded there and is
 * parsed back, which avoids the extra error of scaling by a power of ten.
 */
#include "platform/math/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/text/decimal_text.h"

namespace kestrel {

namespace {

constexpr int kMaxDigits = 20;

double ToDouble(const DecimalText& decimal) {
  const std::string text = decimal.ToPlainText();
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  // The sign comes from the flag alone, so a negative flag on a zero gives -0.0.
  return decimal.negative ? -std::fabs(value) : value;
}

}  // namespace

double RoundHalfAwayFromZero(double value, int digits) {
  if (!std::isfinite(value)) {
    return value;
  }
  DecimalText decimal = DecimalText::FromDouble(value);
  decimal.RoundHalfAwayFromZero(std::clamp(digits, 0, kMaxDigits));
  return ToDouble(decimal);
}

double RoundHalfToEven(double value, int digits) {
  if (!std::isfinite(value)) {
    return value;
  }
  DecimalText decimal = DecimalText::FromDouble(value);
  decimal.RoundHalfToEven(std::clamp(digits, 0, kMaxDigits));
  return ToDouble(decimal);
}

int ToIntSaturating(double value) {
  // NaN fails both comparisons below and would reach the cast.
  if (std::isnan(value)) {
    return 0;
  }
  // Casting a double outside the int range is undefined, so both limits are tested before the
  // cast.
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(value);
}

}  // namespace kestrel
