#pragma once
// Input written ahead of time, for tests and headless runs: each step fires on a given frame
// (counted by Pump calls, from 0). Drags are spread evenly over their frames and end with the
// touch lifted on the last one. Steps added for frames already past are dropped with a log line.

#include <functional>
#include <map>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_source.h"

namespace kestrel {

class ScriptedInput : public InputSource {
 public:
  void Pump(Input& input) override;
  int Frame() const { return frame_; }
  bool Finished() const { return steps_.empty() || steps_.rbegin()->first < frame_; }

  ScriptedInput& At(int frame, std::function<void(Input&)> step);
  ScriptedInput& KeyDown(int frame, Key key);
  ScriptedInput& KeyUp(int frame, Key key);
  // Held from `frame` for `frames` frames.
  ScriptedInput& HoldKey(int frame, Key key, int frames);
  ScriptedInput& Tap(int frame, int touch_id, Vector2 position);
  // Down on `frame`, moving each following frame, up on frame + frames.
  ScriptedInput& Drag(int frame, int touch_id, Vector2 from, Vector2 to, int frames);
  ScriptedInput& MouseDrag(int frame, MouseButton button, Vector2 from, Vector2 to, int frames);
  // The motion sensors from `frame` on: an accelerometer reading, a gravity sensor's reading, a
  // gyroscope's attitude (each also marks its sensor present), the screen's orientation, or no
  // motion sensor at all.
  ScriptedInput& Tilt(int frame, Vector3 acceleration_g);
  ScriptedInput& Gravity(int frame, Vector3 gravity_g);
  ScriptedInput& Attitude(int frame, const Quaternion& attitude);
  ScriptedInput& Orientation(int frame, ScreenOrientation orientation);
  ScriptedInput& NoMotionSensors(int frame);

 private:
  std::multimap<int, std::function<void(Input&)>> steps_;
  int frame_ = 0;
};

}  // namespace kestrel
