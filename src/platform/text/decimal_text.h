#pragma once
// Exact decimal digits of a binary floating-point value, shared by the rounding and number
// formatting code. A double is a dyadic fraction, so its decimal expansion is finite; working
// on that expansion is what lets 2.675 round down (its binary value is below 2.675) while 1.25
// rounds up (it is exact).

#include <cstdint>
#include <string>

namespace kestrel {

struct DecimalText {
  bool negative = false;
  std::string integer;   // no leading zeros; empty for a zero integer part
  std::string fraction;  // digits after the point, possibly with trailing zeros

  // Every digit (integer and fraction) is zero.
  bool IsZero() const;

  // The exact expansion of a finite value.
  static DecimalText FromDouble(double value);
  static DecimalText FromInt(std::int64_t value);
  static DecimalText FromUint(std::uint64_t value);

  // Keeps exactly `digits` fraction digits (padding with zeros), rounding a dropped remainder
  // of one half or more away from zero.
  void RoundHalfAwayFromZero(int digits);
  // As above, but an exact half goes to the even neighbour.
  void RoundHalfToEven(int digits);

  // "-123.45" style text, the sign left out for zero.
  std::string ToPlainText() const;

 private:
  void Truncate(int digits, bool round_up);
};

}  // namespace kestrel
