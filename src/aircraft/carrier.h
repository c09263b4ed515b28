#pragma once
// The aircraft carrier of a carrier start: the plane's place on the catapult (`spawnPoint`,
// carried along the catapult path by `catapultMover`), the point at the end of the run where the
// plane is handed over to free flight (`fly_point`), and the jet-blast deflector behind the
// catapult, which rises on request at 10 degrees a second (at most 1 degree a frame) and stops as
// soon as its pitch reads past 70 degrees. The deflector hinge must rest between 0 and 70
// degrees, and the catapult path must bring `spawnPoint` within 2 m of `fly_point`.

#include "platform/anim/spline_mover.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class AircraftCarrier : public Component {
 public:
  static constexpr float kDeflectorRate = 10.0f;
  static constexpr float kDeflectorTop = 70.0f;

  // Starts raising the deflector.
  void RotateParavant();
  // Starts the catapult run.
  void TakeOff();
  bool DeflectorRising() const { return rotate_paravant_; }

  void OnFrame() override;

  Handle<Object> spawnPoint;
  Handle<SplineMover> catapultMover;
  Handle<Object> fly_point;
  Handle<Object> pivot_paravant;

 private:
  bool rotate_paravant_ = false;
};

}  // namespace kestrel::game
