#pragma once
// The in-flight read-outs' numbers turned into text and colours: plain functions of their inputs,
// so that each rule is checked on its own. Integers are truncated toward zero.

#include <string>

namespace kestrel::game {

inline constexpr float kKmhToMph = 0.621371f;

// The shown speed: km/h as the flight model gives it, or miles per hour.
int DisplayedSpeed(float speed_kmh, bool kmh);
// "mm:ss:hh" with hundredths; negative or non-finite time reads as 0.
std::string FormatTimeHundredths(float seconds);
// At least six digits, zero-padded.
std::string FormatPoints(int points);
// Damage in percent, "100%" when the initial health is not positive.
std::string FormatDamage(float health, float init_health);

enum class HealthBand { kFull, kMedium, kLow };
// Above 90 full, above 40 up to 90 medium, 40 or less low.
HealthBand HealthBandOf(float health);
// The gun's heat (1 cold, falling as it heats) in the same three bands: above 0.75 full, above
// 0.15 up to 0.75 medium, 0.15 or less (or not a number) low.
HealthBand GunHeatBandOf(float heat);

// The frame time smoothed over about ten frames, and the rate it shows: 0 when the rate is not a
// finite number an int can hold (a paused clock gives steps of 0).
float SmoothFrameTime(float smoothed, float step);
int DisplayedFrameRate(float smoothed);

}  // namespace kestrel::game
