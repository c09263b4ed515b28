#pragma once
// A clipped window onto a content panel that the player drags along the allowed axes. Items go
// under Content(). Dragging anywhere on the view or on an item inside it moves the content (and
// a press that turned into a drag does not click the item). CenterOn springs the content so that
// an item sits at the view's centre.

#include <string>

#include "platform/ui/panel.h"

namespace kestrel {

class ScrollView : public Panel {
 public:
  explicit ScrollView(std::string name = {});

  bool can_move_x = false;
  bool can_move_y = true;
  float center_strength = 8.0f;

  Panel& Content() const { return *content_; }
  // Springs the content so that `item` (a widget under Content()) ends at the view's centre
  // along the movable axes. False when the item is not under this view.
  bool CenterOn(const Widget& item);
  // Where the content will rest once `item` is centred.
  Vector2 CenterTarget(const Widget& item) const;

  bool TakeDrag(const DragEvent& drag) override;

 private:
  Panel* content_;
};

}  // namespace kestrel
