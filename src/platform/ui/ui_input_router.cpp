/*
 * Translates one frame of polled input into calls on the interface root. Screen size and safe area
 * are settled first, because the root converts every pointer pixel with its current size. Touches
 * follow, then the mouse, then keys and pads, so a press that changes the selection is seen by
 * navigation and submit in the same frame.
 */
#include "platform/ui/ui_input_router.h"

#include <algorithm>

#include "platform/device/safe_area.h"
#include "platform/input/input.h"
#include "platform/ui/ui_root.h"

namespace kestrel {

void RouteInput(const Input& input, UiRoot& root) {
  const Vector2 screen{static_cast<float>(input.ScreenWidth()),
                       static_cast<float>(input.ScreenHeight())};
  // A zero-sized screen is ignored and the root keeps its last size.
  if (screen.x > 0.0f && screen.y > 0.0f && !(screen == root.ScreenSize())) {
    root.SetScreenSize(screen);
    root.UpdateAllAnchors();
  }
  const SafeAreaInsets insets = CurrentSafeAreaInsets();
  const Vector2 size = root.ScreenSize();
  // Insets are capped so the area never starts past the screen or gets a negative size: a
  // 1000-pixel width with insets of 50 and 30 gives x 50 and width 920.
  const float left = std::min(insets.left, size.x);
  const float top = std::min(insets.top, size.y);
  root.SetSafeArea({left, top, std::max(0.0f, size.x - left - insets.right),
                    std::max(0.0f, size.y - top - insets.bottom)});
  auto to_pixels = [&](Vector2 position) { return Vector2{position.x, screen.y - position.y}; };

  for (const Touch& touch : input.Touches()) {
    const Vector2 pixel = to_pixels(touch.position);
    switch (touch.phase) {
      case TouchPhase::kBegan:
        root.PointerDown(touch.id, pixel);
        break;
      case TouchPhase::kMoved:
        root.PointerMove(touch.id, pixel);
        break;
      case TouchPhase::kEnded:
        root.PointerUp(touch.id, pixel);
        break;
      case TouchPhase::kCanceled:
        root.PointerCancel(touch.id);
        break;
      case TouchPhase::kStationary:
        break;
    }
  }

  // One mouse event goes out per frame at most; a press or release carries its own position, so
  // movement in that frame needs no separate call.
  const Vector2 mouse = to_pixels(input.MousePosition());
  if (input.GetMouseButtonDown(MouseButton::kLeft)) {
    root.PointerDown(kMousePointer, mouse);
  } else if (input.GetMouseButtonUp(MouseButton::kLeft)) {
    root.PointerUp(kMousePointer, mouse);
  } else if (!(input.MouseDelta() == Vector2::Zero())) {
    root.PointerMove(kMousePointer, mouse);
    // While the button is held, PointerMove only drags, so hover has to be updated here.
    root.MouseMove(mouse);
  }

  // Pads are merged before acting, so two pads pressing the same direction in one frame, or a pad
  // and an arrow key, move the selection one step.
  bool pad_up = false;
  bool pad_down = false;
  bool pad_left = false;
  bool pad_right = false;
  bool pad_submit = false;
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    pad_up = pad_up || input.GetGamepadButtonDown(pad, GamepadButton::kDpadUp);
    pad_down = pad_down || input.GetGamepadButtonDown(pad, GamepadButton::kDpadDown);
    pad_left = pad_left || input.GetGamepadButtonDown(pad, GamepadButton::kDpadLeft);
    pad_right = pad_right || input.GetGamepadButtonDown(pad, GamepadButton::kDpadRight);
    pad_submit = pad_submit || input.GetGamepadButtonDown(pad, GamepadButton::kA);
  }
  if (input.GetKeyDown(Key::kUp) || pad_up) {
    root.Navigate(NavigationDirection::kUp);
  }
  if (input.GetKeyDown(Key::kDown) || pad_down) {
    root.Navigate(NavigationDirection::kDown);
  }
  if (input.GetKeyDown(Key::kLeft) || pad_left) {
    root.Navigate(NavigationDirection::kLeft);
  }
  if (input.GetKeyDown(Key::kRight) || pad_right) {
    root.Navigate(NavigationDirection::kRight);
  }
  if (input.GetKeyDown(Key::kReturn) || pad_submit) {
    root.Submit();
  }
  if (input.GetKeyDown(Key::kBackspace)) {
    root.Backspace();
  }
}

}  // namespace kestrel
