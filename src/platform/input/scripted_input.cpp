/*
 * Plays back Input calls from a map keyed by frame number. The helpers break a gesture into single
 * steps and hand them to At; each Pump runs the current frame's steps, removes them and moves on
 * to the next frame. Timing therefore counts Pump calls, not real time.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

#include "platform/core/log.h"

namespace kestrel {

void ScriptedInput::Pump(Input& input) {
  auto [begin, end] = steps_.equal_range(frame_);
  // Steps of one frame run in the order they were added. A step may add another for this same
  // frame: it lands before `end` and still runs in this loop.
  for (auto it = begin; it != end; ++it) {
    it->second(input);
  }
  steps_.erase(begin, end);
  ++frame_;
}

ScriptedInput& ScriptedInput::At(int frame, std::function<void(Input&)> step) {
  if (frame < frame_) {
    Log::Warning("[Input] Scripted step for frame {0} comes after frame {1}; dropped", frame,
                 frame_);
    return *this;
  }
  steps_.emplace(frame, std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::KeyDown(int frame, Key key) {
  return At(frame, [key](Input& in) { in.PressKey(key); });
}

ScriptedInput& ScriptedInput::KeyUp(int frame, Key key) {
  return At(frame, [key](Input& in) { in.ReleaseKey(key); });
}

ScriptedInput& ScriptedInput::HoldKey(int frame, Key key, int frames) {
  KeyDown(frame, key);
  // At least one frame, or press and release would fall together and the key would never read as
  // held. HoldKey(5, key, 3) is held in frames 5, 6 and 7 and released in 8.
  return KeyUp(frame + std::max(frames, 1), key);
}

ScriptedInput& ScriptedInput::Tap(int frame, int touch_id, Vector2 position) {
  At(frame, [=](Input& in) { in.TouchDown(touch_id, position); });
  // Lifted a frame later, as TouchUp in the same frame would replace kBegan with kEnded.
  return At(frame + 1, [=](Input& in) { in.TouchUp(touch_id, position); });
}

ScriptedInput& ScriptedInput::Drag(int frame, int touch_id, Vector2 from, Vector2 to, int frames) {
  frames = std::max(frames, 1);
  At(frame, [=](Input& in) { in.TouchDown(touch_id, from); });
  for (int i = 1; i <= frames; ++i) {
    // From x 0 to 100 over 4 frames starting at 10: moves to 25, 50 and 75 in frames 11 to 13,
    // then the lift at 100 in frame 14.
    const Vector2 p = Vector2::Lerp(from, to, static_cast<float>(i) / frames);
    if (i < frames) {
      At(frame + i, [=](Input& in) { in.TouchMove(touch_id, p); });
    } else {
      At(frame + i, [=](Input& in) { in.TouchUp(touch_id, p); });
    }
  }
  return *this;
}

ScriptedInput& ScriptedInput::MouseDrag(int frame, MouseButton button, Vector2 from, Vector2 to,
                                        int frames) {
  frames = std::max(frames, 1);
  At(frame, [=](Input& in) {
    // The move comes first so that the press happens at `from`.
    in.MouseMove(from);
    in.MouseButtonDown(button);
  });
  for (int i = 1; i <= frames; ++i) {
    const Vector2 p = Vector2::Lerp(from, to, static_cast<float>(i) / frames);
    At(frame + i, [=](Input& in) {
      in.MouseMove(p);
      if (i == frames) {
        in.MouseButtonUp(button);
      }
    });
  }
  return *this;
}

ScriptedInput& ScriptedInput::Tilt(int frame, Vector3 acceleration_g) {
  return At(frame, [=](Input& in) {
    in.SetAccelerometerAvailable(true);
    in.SetDeviceAcceleration(acceleration_g);
  });
}

ScriptedInput& ScriptedInput::Gravity(int frame, Vector3 gravity_g) {
  return At(frame, [=](Input& in) {
    in.SetGravityAvailable(true);
    in.SetDeviceGravity(gravity_g);
  });
}

ScriptedInput& ScriptedInput::Attitude(int frame, const Quaternion& attitude) {
  return At(frame, [=](Input& in) {
    // Input reports the attitude only while the game has also enabled the gyroscope.
    in.SetGyroAvailable(true);
    in.SetDeviceAttitude(attitude);
  });
}

ScriptedInput& ScriptedInput::Orientation(int frame, ScreenOrientation orientation) {
  return At(frame, [=](Input& in) { in.SetOrientation(orientation); });
}

ScriptedInput& ScriptedInput::NoMotionSensors(int frame) {
  return At(frame, [](Input& in) {
    // The last readings stay stored but are no longer reported; Acceleration falls back to the
    // tilt keys.
    in.SetAccelerometerAvailable(false);
    in.SetGravityAvailable(false);
    in.SetGyroAvailable(false);
  });
}

}  // namespace kestrel
