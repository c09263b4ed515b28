#pragma once
// The on-screen thumb stick of the flight screen. The component sits in the gameplay scene and
// drives a widget of an interface screen: the container (a widget with a hit area, whose box
// sets the stick's reach) and the knob inside it. Pressing the container starts a drag; the knob
// follows the finger but never leaves the circle of `MaxRadius()` around the container's centre
// as it is at the press, and JoystickX/JoystickY give the knob's offset over that radius (-1..1,
// the pair never longer than 1). Any release, or Reset(), puts the knob back to the centre and
// the outputs to 0.
//
// The toolkit's press and drag messages carry no pointer id, so every touch that presses the
// container counts as the stick's; touches elsewhere never reach it.

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/widget.h"
#include "ui/widgets/thumb_stick.h"

namespace kestrel {
class UiScreenComponent;
}

namespace kestrel::game {

class WidgetJoystick : public ThumbStick {
 public:
  static constexpr float kFallbackRadius = 100.0f;

  WidgetJoystick() = default;
  // A copy names the same widgets and binds to them at its own start.
  WidgetJoystick(const WidgetJoystick& other);
  WidgetJoystick& operator=(const WidgetJoystick&) = delete;
  ~WidgetJoystick() override;

  // The screen whose interface holds the stick, the container's path in it ("Controls/Stick")
  // and the knob's path below the container.
  Handle<UiScreenComponent> screen;
  std::string container;
  std::string thumb = "Thumb";

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Binds to a container directly (the knob is found under it by `thumb`; none is fine). The
  // centre and the radius are taken now. Binding again first lets go of the old container.
  void Attach(Widget& stick_container);
  bool Attached() const { return static_cast<bool>(container_); }

  float JoystickX() const override { return joystick_x_; }
  float JoystickY() const override { return joystick_y_; }
  bool IsDragging() const { return is_dragging_; }
  // The container's centre in interface units when it was bound or last pressed.
  Vector2 StartPos() const { return start_pos_; }
  float MaxRadius() const { return max_radius_; }

  void Reset() override;

 private:
  void BindFromScreen();
  void Detach();
  void Press(bool pressed);
  void Drag(const DragEvent& drag);
  void Recentre();

  WidgetRef container_;
  WidgetRef thumb_;
  UiListenerId press_listener_ = 0;
  UiListenerId drag_listener_ = 0;
  bool warned_unbound_ = false;
  float joystick_x_ = 0.0f;
  float joystick_y_ = 0.0f;
  bool is_dragging_ = false;
  Vector2 start_pos_;
  float max_radius_ = kFallbackRadius;
};

}  // namespace kestrel::game
