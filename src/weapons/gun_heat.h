#pragma once
// The machine gun's heat as plain values: firing heats the gun by the time it fires, and it
// overheats 0.1 s before `heatup_seconds`; resting cools it by the time it rests, and it may fire
// again once the heat is down to `heatup_seconds` - 3. The gun's health for the flight screen is
// 1 when cold and falls to 0 as the heat reaches `heatup_seconds`.

namespace kestrel::game {

struct GunHeat {
  static constexpr float kOverheatMargin = 0.1f;
  static constexpr float kCoolDownMargin = 3.0f;

  // One frame of `dt` seconds, firing or resting; true when this frame overheated the gun.
  static bool Step(float& heat, bool& heated, float heatup_seconds, float dt, bool shooting);
  static float Health(float heat, float heatup_seconds);
};

}  // namespace kestrel::game
