/*
 * Turns press and drag events on a container widget into two axis values and a knob position.
 * BindFromScreen is retried each frame until Attach gets a container, adds the listeners and
 * measures the centre and radius. Press then opens or closes a drag, Drag updates the outputs only
 * while one is open, and Recentre zeroes them. Centre, radius and offset are all in interface
 * units, so the knob's place is converted to its parent's local space at the end.
 */
#include "ui/widgets/widget_joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {
namespace {

constexpr float kTinyLength = 1e-5f;

// How long one local unit of the widget is on the interface along a local axis.
float InterfaceScale(const Widget& widget, Vector2 axis) {
  // Subtracting the mapped origin cancels the widget's position, so only its scale counts: a unit
  // axis at scale 2 gives 2.
  return (widget.LocalToInterface(axis) - widget.LocalToInterface(Vector2())).Length();
}

}  // namespace

WidgetJoystick::WidgetJoystick(const WidgetJoystick& other)
    : ThumbStick(other), screen(other.screen), container(other.container), thumb(other.thumb) {}

WidgetJoystick::~WidgetJoystick() {
  Detach();
}

void WidgetJoystick::OnStart() {
  BindFromScreen();
}

void WidgetJoystick::OnFrame() {
  // The screen builds its interface at its own start, which may come after ours.
  if (!Attached()) {
    BindFromScreen();
  }
}

void WidgetJoystick::OnDestroy() {
  Detach();
}

void WidgetJoystick::BindFromScreen() {
  UiScreenComponent* owner = screen.Get();
  Widget* root = owner != nullptr && owner->Screen() != nullptr ? owner->Screen()->Root() : nullptr;
  if (root == nullptr) {
    return;
  }
  Widget* found = root->FindChild(container);
  if (found == nullptr) {
    if (!warned_unbound_) {
      warned_unbound_ = true;
      Log::Warning("[WidgetJoystick] object \"{0}\": no widget \"{1}\" in the interface",
                   GetObject().Name(), container);
    }
    return;
  }
  Attach(*found);
}

void WidgetJoystick::Attach(Widget& stick_container) {
  Detach();
  container_ = stick_container.Ref();
  // With an empty or unmatched knob name thumb_ stays null; the outputs still work and only the
  // knob's movement is skipped.
  thumb_ = thumb.empty() ? nullptr : stick_container.FindChild(thumb);
  press_listener_ = stick_container.on_press.Add([this](bool pressed) { Press(pressed); });
  drag_listener_ = stick_container.on_drag.Add([this](const DragEvent& drag) { Drag(drag); });
  start_pos_ = stick_container.LocalToInterface(Vector2());
  // The hit area is the container's touch box: without one no touch ever reaches the stick.
  const Vector2 size = stick_container.Size();
  // The shorter side sets the radius, so the circle fits in the box: 200 by 120 at scale 1.5 is
  // 300 by 180, which gives 90.
  const float radius = 0.5f * std::min(size.x * InterfaceScale(stick_container, {1.0f, 0.0f}),
                                       size.y * InterfaceScale(stick_container, {0.0f, 1.0f}));
  if (!stick_container.HasHitArea()) {
    Log::Warning("[WidgetJoystick] No BoxCollider found on joystick container.");
    max_radius_ = kFallbackRadius;
  } else if (!(radius > kTinyLength)) {
    Log::Warning("[WidgetJoystick] container \"{0}\" has no size; the stick reaches {1}",
                 stick_container.Name(), kFallbackRadius);
    max_radius_ = kFallbackRadius;
  } else {
    max_radius_ = radius;
  }
  Reset();
}

// Both listeners capture this component, so they have to come off before it is destroyed or takes
// another container.
void WidgetJoystick::Detach() {
  if (Widget* old = container_.Get()) {
    old->on_press.Remove(press_listener_);
    old->on_drag.Remove(drag_listener_);
  }
  container_ = WidgetRef();
  thumb_ = WidgetRef();
}

void WidgetJoystick::Press(bool pressed) {
  is_dragging_ = pressed;
  if (!pressed) {
    Recentre();
    return;
  }
  // The container may have moved since it was bound (a safe-area refit, a layout change): each
  // press measures from where its centre is now.
  if (const Widget* stick = container_.Get()) {
    start_pos_ = stick->LocalToInterface(Vector2());
  }
}

void WidgetJoystick::Drag(const DragEvent& drag) {
  Widget* stick = container_.Get();
  // Reset clears is_dragging_ even with a finger still down, so later drags of that touch are
  // ignored until a new press.
  if (!is_dragging_ || stick == nullptr || stick->Root() == nullptr) {
    return;
  }
  Vector2 offset = drag.position - start_pos_;
  const float length = offset.Length();
  // A non-finite position leaves the knob and the outputs at their last values.
  if (!std::isfinite(length)) {
    return;
  }
  // Scaling both parts alike keeps the direction: with radius 100, an offset of (300, 400) has
  // length 500 and becomes (60, 80), read as 0.6 and 0.8.
  if (length > max_radius_) {
    offset = length < kTinyLength ? Vector2() : offset * (max_radius_ / length);
  }
  if (Widget* knob = thumb_.Get(); knob != nullptr && knob->Parent() != nullptr) {
    knob->SetLocalPosition(knob->Parent()->InterfaceToLocal(start_pos_ + offset));
  }
  joystick_x_ = offset.x / max_radius_;
  joystick_y_ = offset.y / max_radius_;
}

void WidgetJoystick::Reset() {
  is_dragging_ = false;
  Recentre();
}

void WidgetJoystick::Recentre() {
  if (Widget* knob = thumb_.Get()) {
    // Local zero is the origin of the knob's parent, which is the container's centre when the knob
    // sits directly under it.
    knob->SetLocalPosition(Vector2());
  }
  joystick_x_ = 0.0f;
  joystick_y_ = 0.0f;
}

}  // namespace kestrel::game
