/*
 * Moves a caller-owned heat value by frame time and keeps `heated` set between two thresholds.
 */
#include "weapons/gun_heat.h"

#include <algorithm>

namespace kestrel::game {

bool GunHeat::Step(float& heat, bool& heated, float heatup_seconds, float dt, bool shooting) {
  if (shooting) {
    heat += dt;
    if (heat >= heatup_seconds - kOverheatMargin) {
      heated = true;
      return true;
    }
    return false;
  }
  // With `heatup_seconds` 5, `heated` is set at 4.9 and cleared at 2.
  if (heat >= 0.0f) {
    heat -= dt;
    if (heat <= heatup_seconds - kCoolDownMargin) {
      heated = false;
    }
  }
  return false;
}

float GunHeat::Health(float heat, float heatup_seconds) {
  if (heat == 0.0f) {
    return 1.0f;
  }
  // Also keeps the division below from a zero divisor.
  if (!(heatup_seconds > 0.0f)) {
    return 0.0f;
  }
  return std::clamp(1.0f - heat / heatup_seconds, 0.0f, 1.0f);
}

}  // namespace kestrel::game
