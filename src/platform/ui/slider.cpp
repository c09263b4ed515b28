/*
 * Turns pointer positions into a value from 0 to 1 and draws it as a track, a fill and a thumb.
 * Presses and drags both go through SetFromPointer, which notifies only on a real change, while
 * SetValue writes the value without notifying.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/math/scalar.h"
#include "platform/ui/ui_root.h"

namespace kestrel {

Slider::Slider(std::string name) : Widget(std::move(name)) {
  SetHitArea(true);
  SetNavigable(true);
  SetSize({300.0f, 32.0f});
}

void Slider::SetValue(float value) {
  value_ = std::isnan(value) ? 0.0f : Clamp01(value);
}

void Slider::OnPress(bool pressed) {
  // Only a press from a pointer has a place to jump to; one sent from code changes nothing.
  const UiRoot* root = Root();
  if (pressed && root != nullptr && root->PointerPressTarget() == this) {
    SetFromPointer(root->PointerPosition());
  }
}

void Slider::OnDrag(const DragEvent& drag) {
  SetFromPointer(drag.position);
}

void Slider::SetFromPointer(Vector2 interface_point) {
  const UiRect rect = LocalRect();
  // Guards the division by the width below.
  if (rect.w <= 0.0f) {
    return;
  }
  const Vector2 local = InterfaceToLocal(interface_point);
  // With rect.x -150 and width 300, local x -75 gives 0.25; points beyond the ends clamp to 0 or
  // 1.
  const float value = Clamp01((local.x - rect.x) / rect.w);
  if (value != value_) {
    value_ = value;
    on_change.Invoke(value_);
  }
}

void Slider::Draw(const UiDrawContext& context) const {
  const UiRect rect = LocalRect();
  const UiRect full{0.0f, 0.0f, 1.0f, 1.0f};
  context.Quad(rect, full, background_color * GetColor(), kUiWhiteTexture);
  context.Quad({rect.x, rect.y, rect.w * value_, rect.h}, full, fill_color * GetColor(),
               kUiWhiteTexture);
  // A 32-high track gets a 16-wide thumb centred on the fill's end.
  const float thumb = rect.h;
  context.Quad({rect.x + rect.w * value_ - thumb * 0.25f, rect.y - thumb * 0.15f, thumb * 0.5f,
                thumb * 1.3f},
               full, thumb_color * GetColor(), kUiWhiteTexture);
}

}  // namespace kestrel
