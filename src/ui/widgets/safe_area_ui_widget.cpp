#include "ui/widgets/safe_area_ui_widget.h"

#include <cmath>

#include "platform/ui/ui_root.h"
#include "ui/widgets/screen_shape.h"

namespace kestrel::game {

void SafeAreaUIWidget::OnBound(Widget& /*target*/) {
  Refresh();
}

void SafeAreaUIWidget::OnEnable() {
  if (Bound()) {
    Refresh();
  }
}

void SafeAreaUIWidget::Refresh() {
  UiRoot* root = TargetRoot();
  if (root == nullptr) {
    return;
  }
  screen_width_ = root->ScreenSize().x;
  screen_height_ = root->ScreenSize().y;
  safe_area_ = root->SafeArea();
  UpdateSizeAndPosition();
  // The toolkit places anchored widgets only when asked: without this, what hangs from the
  // widget's edges keeps the places it had under the widget's authored size until the screen
  // next changes.
  root->UpdateAllAnchors();
}

void SafeAreaUIWidget::OnFrame() {
  ScreenWidgetComponent::OnFrame();
  UiRoot* root = TargetRoot();
  if (root == nullptr) {
    return;
  }
  const Vector2 pixels = root->ScreenSize();
  const UiRect safe = root->SafeArea();
  if (ApproximatelyEqual(pixels.x, screen_width_) && ApproximatelyEqual(pixels.y, screen_height_) &&
      safe.x == safe_area_.x && safe.y == safe_area_.y && safe.w == safe_area_.w &&
      safe.h == safe_area_.h) {
    return;
  }
  screen_width_ = pixels.x;
  screen_height_ = pixels.y;
  safe_area_ = safe;
  UpdateSizeAndPosition();
  root->UpdateAllAnchors();
}

void SafeAreaUIWidget::UpdateSizeAndPosition() {
  Widget* target = Target();
  const UiRoot* root = TargetRoot();
  if (target == nullptr || root == nullptr || ApproximatelyEqual(screen_height_, 0.0f)) {
    return;
  }
  const float k = root->ActiveHeight() / screen_height_;
  // nearbyint rounds halves to the even neighbour.
  const Vector2 size{std::nearbyint(k * safe_area_.w), std::nearbyint(k * screen_height_)};
  if (!(size == target->Size())) {
    target->SetSize(size);
  }
  const Vector2 position{k * (safe_area_.x + safe_area_.w * 0.5f - screen_width_ * 0.5f), 0.0f};
  if ((position - target->LocalPosition()).SqrMagnitude() >= 1e-10f) {
    target->SetLocalPosition(position);
  }
}

}  // namespace kestrel::game
