/*
 * Moves a content panel inside a clipped view, either directly by a drag or through the panel's
 * spring. Both paths change only the axes that are allowed to move.
 */
#include "platform/ui/scroll_view.h"

namespace kestrel {

ScrollView::ScrollView(std::string name) : Panel(std::move(name)) {
  SetClipping(true);
  SetHitArea(true);
  content_ = &Add<Panel>("Content");
}

Vector2 ScrollView::CenterTarget(const Widget& item) const {
  // The item's centre in this view's space, then the content shifted by the difference.
  const UiRect rect = item.LocalRect();
  // Content and item shift together, so the centre difference is added to the current position:
  // view centre 100, item centre 160 and content at 20 give -40.
  const Vector2 item_centre = InterfaceToLocal(item.LocalToInterface(rect.Center()));
  const Vector2 view_centre = LocalRect().Center();
  Vector2 target = content_->LocalPosition();
  if (can_move_x) {
    target.x += view_centre.x - item_centre.x;
  }
  if (can_move_y) {
    target.y += view_centre.y - item_centre.y;
  }
  return target;
}

bool ScrollView::CenterOn(const Widget& item) {
  // Walks up the parents, so deeply nested items count too.
  for (const Widget* above = item.Parent(); above != nullptr; above = above->Parent()) {
    if (above == content_) {
      content_->SpringTo(CenterTarget(item), center_strength);
      return true;
    }
  }
  return false;
}

bool ScrollView::TakeDrag(const DragEvent& drag) {
  if (!can_move_x && !can_move_y) {
    return false;
  }
  const Vector2 local_delta = InterfaceMatrix().Inverse().ApplyVector(drag.delta);
  Vector2 position = content_->LocalPosition();
  if (can_move_x) {
    position.x += local_delta.x;
  }
  if (can_move_y) {
    position.y += local_delta.y;
  }
  // A spring left running would pull the content away from the drag on the next Update.
  content_->StopSpring();
  content_->SetLocalPosition(position);
  return true;
}

}  // namespace kestrel
