#pragma once
// TestPilot: a scripted player for whole-game tests and benchmarks, never part of the game. It is
// an input source: every frame, before the game's own callbacks run, it reads the world (the
// gameplay controller's flown plane, the live targets of the wave, the enemy missiles homing on
// the plane, the ground under and ahead of it) and answers as a person with a pad would: the left
// stick for heading and pitch, the triggers for the throttle, A on the catapult; and it presses
// the flight screen's gun, missile and flare buttons the way the widget toolkit does. It never
// writes the flight model. It reads only the world and its game clock, so two runs alike fly
// alike.
//
// How it flies: back toward the middle when near the map's out-of-map borders; otherwise toward
// the nearest live target, led by the target's velocity; never lower than
// kMinClearance over the ground under it or the ground it reaches within kLookAhead seconds, and
// never above kCeiling; a target on the ground or the sea is attacked in diving passes that break
// off low or close and run out to kRunOut metres before coming round again. The gun fires with the
// target inside kGunCone of the nose and closer than kGunRange; a missile goes once per launch
// interval when the weapons hold a lock, or when the target has sat inside kMissileCone and the
// locking distance for as long as a lock takes (the missile then flies at the aim point); flares
// go when an enemy missile that still tracks the plane is closer than kFlareDistance.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/input/input_source.h"
#include "platform/math/vector.h"

namespace kestrel {
class World;
}

namespace kestrel::game {
class FlightController;
class InputButtons;
class MainGameplay;
class Terrain;
class VehicleWeapons;
}  // namespace kestrel::game

namespace kestrel::testing {

// What the pilot did, for reports.
struct PilotTally {
  // Frames on which the gun button was held.
  std::int64_t gun_frames = 0;
  int gun_bursts = 0;
  int missile_presses = 0;
  int flare_presses = 0;
  int launches = 0;
  // Lowest height over the ground seen in free flight, once first clear of kMinClearance.
  float lowest_clearance = 1e9f;
  // Nearest the plane came to a target it flew at.
  float closest_approach = 1e9f;
};

class TestPilot final : public InputSource {
 public:
  static constexpr int kPad = 0;
  static constexpr float kMinClearance = 180.0f;
  static constexpr float kCruiseClearance = 450.0f;
  static constexpr float kCeiling = 2800.0f;
  static constexpr float kLookAhead = 5.0f;
  static constexpr float kGunCone = 4.0f;
  static constexpr float kGunRange = 900.0f;
  static constexpr float kMissileCone = 10.0f;
  // The flares break the track of missiles nearer than the weapons' alert distance (500 m).
  static constexpr float kFlareDistance = 450.0f;
  static constexpr float kRunOut = 2200.0f;
  // A diving pass breaks off at this distance from its target or this height over the ground.
  static constexpr float kBreakDistance = 350.0f;
  static constexpr float kBreakClearance = 120.0f;

  explicit TestPilot(World& world) : world_(world) {}

  void Pump(Input& input) override;

  const PilotTally& Tally() const { return tally_; }
  // The target flown at this frame, or null.
  Object* Target() const { return target_.Get(); }

 private:
  enum class Pass { kAttack, kRunOut };

  game::MainGameplay* Gameplay() const;
  // How far from the map's middle, along x and along z, the pilot flies; found once from the
  // map's out-of-map borders.
  float Reach();
  Object* NearestTarget(Vector3 from) const;
  // The ground (or sea) height at a world x, z.
  float GroundAt(Vector3 point);
  // The direction to fly in this frame, unit length.
  Vector3 Course(const game::FlightController& flight, Object& target, bool on_ground);
  Vector3 GuardHeight(const game::FlightController& flight, Vector3 course);
  void Steer(Input& input, const game::FlightController& flight, Vector3 course);
  void Throttle(Input& input, const game::FlightController& flight, float wanted);
  void Weapons(const game::FlightController& flight, Object* target, double now);
  void Flares(const game::FlightController& flight, double now);
  // The scene's button with these flags, looked up once.
  game::InputButtons* Button(Handle<game::InputButtons>& cached, bool missiles, bool machinegun,
                             bool flares);
  void Press(game::InputButtons* button, bool down);
  void ReleaseAll(Input& input);

  World& world_;
  PilotTally tally_;
  ObjectHandle target_;
  Handle<game::Terrain> terrain_;
  Handle<game::InputButtons> gun_button_;
  Handle<game::InputButtons> missile_button_;
  Handle<game::InputButtons> flare_button_;
  Pass pass_ = Pass::kAttack;
  Vector3 run_out_point_;
  // This frame's course dives on a ground target.
  bool diving_ = false;
  bool climbed_ = false;
  float reach_ = 0.0f;
  bool gun_held_ = false;
  bool launch_pressed_ = false;
  double last_missile_ = -1e9;
  // Since when the target has sat in the missile cone, or below 0.
  double aimed_since_ = -1.0;
  double last_flare_ = -1e9;
};

}  // namespace kestrel::testing
