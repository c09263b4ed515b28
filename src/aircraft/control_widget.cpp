/*
 * Keeps at most one listener on one widget: each bind first removes the old listener, and the kind
 * stored with it tells Unbind which of the two messages to remove it from.
 */
#include "aircraft/control_widget.h"

#include <utility>

namespace kestrel::game {

void WidgetListener::BindPress(Widget& widget, std::function<void(bool)> listener) {
  Unbind();
  widget_ = widget.Ref();
  click_ = false;
  id_ = widget.on_press.Add(std::move(listener));
}

void WidgetListener::BindClick(Widget& widget, std::function<void()> listener) {
  Unbind();
  widget_ = widget.Ref();
  click_ = true;
  id_ = widget.on_click.Add(std::move(listener));
}

void WidgetListener::Unbind() {
  if (Widget* widget = widget_.Get()) {
    if (click_) {
      widget->on_click.Remove(id_);
    } else {
      widget->on_press.Remove(id_);
    }
  }
  widget_ = WidgetRef();
}

}  // namespace kestrel::game
