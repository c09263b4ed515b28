#pragma once
// Rounding to a number of decimal places, and float-to-int conversion that cannot overflow.
// Both roundings look at the exact binary value: 2.675 is stored a little below 2.675, so it
// rounds to 2.67 either way, while 1.25 and 12.5 are exact halves.

namespace kestrel {

// 12.5 -> 13, -12.5 -> -13, RoundHalfAwayFromZero(1.25, 1) -> 1.3. digits is clamped to
// [0, 20]. NaN and infinities come back unchanged.
double RoundHalfAwayFromZero(double value, int digits = 0);

// 12.5 -> 12, 13.5 -> 14, RoundHalfToEven(1.25, 1) -> 1.2. Same clamping as above.
double RoundHalfToEven(double value, int digits = 0);

// Truncates towards zero, saturating at the int limits; NaN gives 0.
int ToIntSaturating(double value);

}  // namespace kestrel
