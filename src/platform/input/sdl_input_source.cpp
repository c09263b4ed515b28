/*
 * Translates SDL's events and device state into Input calls. The constructor starts the SDL
 * subsystems and opens the motion sensors; gamepads are opened and closed as their events arrive.
 * Each Pump first drains the event queue, which covers window, keys, mouse, fingers and pad
 * changes, and then polls the open gamepads and sensors for their present values. Along the way it
 * flips y to grow upwards, scales values to Input's units and maps SDL's ids to small slots. The
 * open handles live in State and are released by the destructor.
 */
#include "platform/input/sdl_input_source.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace kestrel {
namespace {

// Letters and the digits 1 to 9 run in the same order in both enums, so an offset is enough:
// SDL_SCANCODE_C is 2 past A and gives kC. Reordering Key would break this. 0 is handled apart
// because SDL places it after 9, while Key has it before 1.
Key FromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::kA) + (code - SDL_SCANCODE_A));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::k1) + (code - SDL_SCANCODE_1));
  }
  switch (code) {
    case SDL_SCANCODE_0:
      return Key::k0;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:  // the phone's Back button reads as Escape
      return Key::kEscape;
    case SDL_SCANCODE_SPACE:
      return Key::kSpace;
    case SDL_SCANCODE_RETURN:
      return Key::kReturn;
    case SDL_SCANCODE_TAB:
      return Key::kTab;
    case SDL_SCANCODE_BACKSPACE:
      return Key::kBackspace;
    case SDL_SCANCODE_LSHIFT:
      return Key::kLeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::kRightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::kLeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::kRightControl;
    case SDL_SCANCODE_UP:
      return Key::kUp;
    case SDL_SCANCODE_DOWN:
      return Key::kDown;
    case SDL_SCANCODE_LEFT:
      return Key::kLeft;
    case SDL_SCANCODE_RIGHT:
      return Key::kRight;
    default:
      return Key::kUnknown;
  }
}

ScreenOrientation FromSdl(int orientation) {
  switch (orientation) {
    case SDL_ORIENTATION_PORTRAIT:
      return ScreenOrientation::kPortrait;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      return ScreenOrientation::kPortraitUpsideDown;
    case SDL_ORIENTATION_LANDSCAPE:
      return ScreenOrientation::kLandscapeLeft;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
      return ScreenOrientation::kLandscapeRight;
    // With kUnknown, Input leaves sensor vectors in the device's frame.
    default:
      return ScreenOrientation::kUnknown;
  }
}

// False for buttons the game has no name for, such as the side buttons; `out` is then left
// unchanged.
bool MouseButtonFromSdl(Uint8 button, MouseButton& out) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      out = MouseButton::kLeft;
      return true;
    case SDL_BUTTON_RIGHT:
      out = MouseButton::kRight;
      return true;
    case SDL_BUTTON_MIDDLE:
      out = MouseButton::kMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

struct SdlInputSource::State {
  // Set once SDL's events are running. While false, Pump does nothing and the destructor quits no
  // subsystem.
  bool started = false;
  // The index is the pad number the game sees; null marks a free slot.
  std::array<SDL_GameController*, Input::kMaxGamepads> pads{};
  SDL_Sensor* accelerometer = nullptr;
  SDL_Sensor* gyro = nullptr;
  // Time of the last gyroscope poll in milliseconds; 0 means there has been none.
  Uint64 last_gyro_ticks = 0;
  // Touch ids from SDL are 64-bit per device; the game sees small ids in arrival order.
  std::vector<std::pair<SDL_FingerID, int>> fingers;

  // Returns the small id of a finger, or the lowest id not in use when it is new and `create` is
  // set. With 0 and 1 down, lifting 0 makes the next new finger 0 again. An unknown finger without
  // `create` gives -1.
  int FingerId(SDL_FingerID finger, bool create) {
    for (const auto& [f, id] : fingers) {
      if (f == finger) {
        return id;
      }
    }
    if (!create) {
      return -1;
    }
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
      ++id;
    }
    fingers.emplace_back(finger, id);
    return id;
  }
  void ForgetFinger(SDL_FingerID finger) {
    std::erase_if(fingers, [finger](const auto& e) { return e.first == finger; });
  }
};

SdlInputSource::SdlInputSource() : state_(std::make_unique<State>()) {
  // Stops SDL from making mouse events out of touches and touches out of mouse events, so one
  // contact is not reported twice. Pump also filters such events by their device id.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    Log::Error("[Input] Events could not start: {0}", SDL_GetError());
    return;
  }
  state_->started = true;
  // Not fatal: keyboard, mouse and touch work without controllers.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info("[Input] No game controller support: {0}", SDL_GetError());
  }
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      const SDL_SensorType type = SDL_SensorGetDeviceType(i);
      // The first sensor of each type is used. One that fails to open stays null, so a later one
      // of the same type is tried.
      if (type == SDL_SENSOR_ACCEL && state_->accelerometer == nullptr) {
        state_->accelerometer = SDL_SensorOpen(i);
      } else if (type == SDL_SENSOR_GYRO && state_->gyro == nullptr) {
        state_->gyro = SDL_SensorOpen(i);
      }
    }
  }
  if (state_->accelerometer == nullptr) {
    Log::Info("[Input] No accelerometer; keys I, K, J and L tilt instead");
  }
}

SdlInputSource::~SdlInputSource() {
  // Devices are closed before their subsystems are quit below, while their handles are still
  // valid.
  for (SDL_GameController* pad : state_->pads) {
    if (pad != nullptr) {
      SDL_GameControllerClose(pad);
    }
  }
  if (state_->accelerometer != nullptr) {
    SDL_SensorClose(state_->accelerometer);
  }
  if (state_->gyro != nullptr) {
    SDL_SensorClose(state_->gyro);
  }
  if (state_->started) {
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

void SdlInputSource::Pump(Input& input) {
  if (!state_->started) {
    return;
  }
  State& s = *state_;
  const float w = static_cast<float>(input.ScreenWidth());
  const float h = static_cast<float>(input.ScreenHeight());
  // SDL gives finger positions as 0..1 fractions from the top left. On a 1280 x 720 screen, (0.5,
  // 0.25) becomes (640, 540).
  auto finger_position = [&](float x, float y) { return Vector2(x * w, (1.0f - y) * h); };
  // Mouse positions come in whole units from the top, so only y needs turning: 0 becomes the full
  // height.
  auto mouse_position = [&](int x, int y) {
    return Vector2(static_cast<float>(x), h - static_cast<float>(y));
  };
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        input.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          input.SetScreenSize(e.window.data1, e.window.data2);
        }
        break;
      case SDL_DISPLAYEVENT:
        if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION) {
          input.SetOrientation(FromSdl(e.display.data1));
        }
        break;
      case SDL_KEYDOWN:
        // Auto-repeat is dropped here; PressKey would also ignore it while the key is held.
        if (e.key.repeat == 0) {
          input.PressKey(FromScancode(e.key.keysym.scancode));
        }
        break;
      case SDL_KEYUP:
        input.ReleaseKey(FromScancode(e.key.keysym.scancode));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          input.MouseMove(mouse_position(e.motion.x, e.motion.y));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MouseButton button{};
        if (e.button.which == SDL_TOUCH_MOUSEID || !MouseButtonFromSdl(e.button.button, button)) {
          break;
        }
        // Position first, so game code that sees the button change finds the mouse where it
        // happened.
        input.MouseMove(mouse_position(e.button.x, e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          input.MouseButtonDown(button);
        } else {
          input.MouseButtonUp(button);
        }
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
          input.MouseScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        }
        break;
      case SDL_FINGERDOWN:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
          // Only a finger going down may create an id; motion and lifting look up an existing one
          // and are ignored for a finger never seen to land.
          input.TouchDown(s.FingerId(e.tfinger.fingerId, true),
                          finger_position(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
          const int id = s.FingerId(e.tfinger.fingerId, false);
          if (id >= 0) {
            input.TouchMove(id, finger_position(e.tfinger.x, e.tfinger.y));
          }
        }
        break;
      case SDL_FINGERUP:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
          const int id = s.FingerId(e.tfinger.fingerId, false);
          if (id >= 0) {
            input.TouchUp(id, finger_position(e.tfinger.x, e.tfinger.y));
          }
          // Forgotten only after the lookup above. The id is free at once, so a new finger in the
          // same Pump may take it; Input keeps that touch apart from the ended one.
          s.ForgetFinger(e.tfinger.fingerId);
        }
        break;
      case SDL_CONTROLLERDEVICEADDED: {
        // In this event `which` is a device index, as SDL_GameControllerOpen expects. In the
        // removal event it is an instance id, which is why that case compares against the open
        // joysticks.
        const int index = e.cdevice.which;
        for (int slot = 0; slot < Input::kMaxGamepads; ++slot) {
          // Takes the first free slot. With every slot in use the new pad is ignored, and if
          // opening fails the slot stays free and reads as disconnected.
          if (s.pads[static_cast<size_t>(slot)] == nullptr) {
            s.pads[static_cast<size_t>(slot)] = SDL_GameControllerOpen(index);
            input.SetGamepadConnected(slot, s.pads[static_cast<size_t>(slot)] != nullptr);
            break;
          }
        }
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED:
        for (int slot = 0; slot < Input::kMaxGamepads; ++slot) {
          SDL_GameController*& pad = s.pads[static_cast<size_t>(slot)];
          if (pad != nullptr &&
              SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
            SDL_GameControllerClose(pad);
            // Clearing just this slot leaves the other pads' numbers as they are.
            pad = nullptr;
            input.SetGamepadConnected(slot, false);
          }
        }
        break;
      default:
        break;
    }
  }
  // Polled after the events, so a pad connected in this Pump already has its values this frame.
  // Input finds the press edges itself by comparing with the held state.
  for (int slot = 0; slot < Input::kMaxGamepads; ++slot) {
    SDL_GameController* pad = s.pads[static_cast<size_t>(slot)];
    if (pad == nullptr) {
      continue;
    }
    // Indexed by GamepadAxis, so the order must match that enum; the button table below follows
    // GamepadButton in the same way.
    constexpr SDL_GameControllerAxis kAxes[] = {
        SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,
        SDL_CONTROLLER_AXIS_RIGHTX,      SDL_CONTROLLER_AXIS_RIGHTY,
        SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    for (int a = 0; a < static_cast<int>(GamepadAxis::kCount); ++a) {
      // SDL's range is -32768..32767, so the lowest value comes out just under -1 and
      // SetGamepadAxis clamps it. Triggers run from 0 to 1.
      float v = SDL_GameControllerGetAxis(pad, kAxes[a]) / 32767.0f;
      // SDL's stick y grows downwards; ours grows upwards like the screen.
      if (a == static_cast<int>(GamepadAxis::kLeftY) ||
          a == static_cast<int>(GamepadAxis::kRightY)) {
        v = -v;
      }
      input.SetGamepadAxis(slot, static_cast<GamepadAxis>(a), v);
    }
    constexpr SDL_GameControllerButton kButtons[] = {SDL_CONTROLLER_BUTTON_A,
                                                     SDL_CONTROLLER_BUTTON_B,
                                                     SDL_CONTROLLER_BUTTON_X,
                                                     SDL_CONTROLLER_BUTTON_Y,
                                                     SDL_CONTROLLER_BUTTON_BACK,
                                                     SDL_CONTROLLER_BUTTON_START,
                                                     SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                     SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                     SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                     SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                     SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                     SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    for (int b = 0; b < static_cast<int>(GamepadButton::kCount); ++b) {
      input.SetGamepadButton(slot, static_cast<GamepadButton>(b),
                             SDL_GameControllerGetButton(pad, kButtons[b]) != 0);
    }
  }
  // Set on every Pump, so Input falls back to the tilt keys when no accelerometer was opened.
  input.SetAccelerometerAvailable(s.accelerometer != nullptr);
  input.SetGyroAvailable(s.gyro != nullptr);
  if (s.accelerometer != nullptr) {
    float data[3] = {};
    if (SDL_SensorGetData(s.accelerometer, data, 3) == 0) {
      // SDL reports the push against gravity in m/s^2: flat and face up, z is about +9.8. Negating
      // and dividing gives the (0, 0, -1) that Input uses. If the read fails, the previous reading
      // stays.
      input.SetDeviceAcceleration(
          {-data[0] / Input::kGravity, -data[1] / Input::kGravity, -data[2] / Input::kGravity});
    }
  }
  if (s.gyro != nullptr) {
    float data[3] = {};
    const Uint64 now = SDL_GetTicks64();
    // Seconds since the last poll, e.g. 16 ms gives 0.016. The first poll has nothing to measure
    // from and uses 0, which stores the rate without turning the attitude.
    const float dt =
        s.last_gyro_ticks == 0 ? 0.0f : static_cast<float>(now - s.last_gyro_ticks) / 1000.0f;
    s.last_gyro_ticks = now;
    if (SDL_SensorGetData(s.gyro, data, 3) == 0) {
      input.SetDeviceRotationRate({data[0], data[1], data[2]}, dt);
    }
  }
}

}  // namespace kestrel
