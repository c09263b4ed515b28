/*
 * Turns flight figures into the short texts and colour bands of the read-outs. The functions keep
 * no state, and float results pass through one guarded conversion to int before they are printed.
 */
#include "ui/flight/hud_format.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrel::game {

namespace {

// Truncates toward zero; anything an int cannot hold reads as 0.
int ToInt(double value) {
  // Converting a float outside the int range is undefined in C++, so such values are caught before
  // the cast.
  if (!std::isfinite(value) || value >= static_cast<double>(std::numeric_limits<int>::max()) ||
      value <= static_cast<double>(std::numeric_limits<int>::min())) {
    return 0;
  }
  return static_cast<int>(value);
}

}  // namespace

int DisplayedSpeed(float speed_kmh, bool kmh) {
  return ToInt(kmh ? speed_kmh : speed_kmh * kKmhToMph);
}

std::string FormatTimeHundredths(float seconds) {
  const double t = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
  const int minutes = ToInt(std::floor(t / 60.0));
  const int secs = ToInt(std::floor(std::fmod(t, 60.0)));
  // For 75.5 s, 75500 mod 1000 is 500 and 500 / 10 gives 50, so the text is "01:15:50".
  const int hundredths = ToInt(std::floor(std::fmod(t * 1000.0, 1000.0))) / 10;
  char text[40];
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d", minutes, secs, hundredths);
  return text;
}

std::string FormatPoints(int points) {
  char text[24];
  std::snprintf(text, sizeof(text), "%06d", points);
  return text;
}

std::string FormatDamage(float health, float init_health) {
  if (!(init_health > 0.0f) || !std::isfinite(health)) {
    return "100%";
  }
  // Health 75 of an initial 200 gives 100 - 37.5 = 62.5, shown as "62%".
  return std::to_string(ToInt(100.0 - health * 100.0 / init_health)) + "%";
}

HealthBand HealthBandOf(float health) {
  if (health > 90.0f) {
    return HealthBand::kFull;
  }
  return health > 40.0f ? HealthBand::kMedium : HealthBand::kLow;
}

HealthBand GunHeatBandOf(float heat) {
  if (heat > 0.75f) {
    return HealthBand::kFull;
  }
  return heat > 0.15f ? HealthBand::kMedium : HealthBand::kLow;
}

float SmoothFrameTime(float smoothed, float step) {
  // A single NaN would otherwise stay in the running average for good.
  if (!std::isfinite(step)) {
    return smoothed;
  }
  return smoothed + (step - smoothed) * 0.1f;
}

int DisplayedFrameRate(float smoothed) {
  if (!(smoothed > 0.0f)) {
    return 0;
  }
  // Rounded up: a smoothed frame time of 0.016 s is about 62.5 frames a second and shows 63.
  return ToInt(std::ceil(1.0 / static_cast<double>(smoothed)));
}

}  // namespace kestrel::game
