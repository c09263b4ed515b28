#pragma once
// Carries its object along a smooth path at an even speed, one step per frame on game time,
// turning it to face the way it travels. The path goes through `points`, given in the space of
// `path_root` when that is set (so a path authored on a moving carrier moves with it), else in
// world space. Nothing moves until Start() (or start_on_enable); at the end of an open path the
// object stops on the last point and the end signal fires once: the bound method and the
// callback. A looping mover goes round again instead and never ends. Remove a mover at run time
// by destroying it (RemoveFrom does that for every mover on an object).
#include <functional>
#include <vector>

#include "platform/anim/spline_path.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/method_binding.h"
#include "platform/math/vector.h"

namespace kestrel {

class Object;

class SplineMover : public Component {
 public:
  std::vector<Vector3> points;   // "points"
  Handle<Object> path_root;      // "path_root"
  float speed = 10.0f;           // "speed" (units per second)
  bool loop = false;             // "loop"
  bool face_path = true;         // "face_path"
  bool start_on_enable = false;  // "start_on_enable"
  MethodBinding on_end_reached;  // "on_end_reached"

  static void RemoveFrom(Object& object);

  // Starts (or restarts) from the beginning of the path, placing the object on its first point.
  void Start();
  void Stop() { run_.moving = false; }
  bool IsMoving() const { return run_.moving; }
  bool ReachedEnd() const { return run_.reached_end; }
  float Distance() const { return run_.distance; }
  float PathLength() const { return run_.path.Length(); }
  // Called once when the end is reached, after the bound method.
  void SetOnEndReached(std::function<void(SplineMover&)> callback) {
    run_.callback = std::move(callback);
  }
  // Moves by `seconds` of travel now, as a frame would.
  void Advance(double seconds);

  void OnEnable() override;
  void OnFrame() override;

 private:
  struct Run {
    Run() = default;
    Run(const Run&) {}
    Run& operator=(const Run&) { return *this; }
    SplinePath path;
    float distance = 0.0f;
    bool moving = false;
    bool reached_end = false;
    std::function<void(SplineMover&)> callback;
  };
  void Place();

  Run run_;
};

}  // namespace kestrel
