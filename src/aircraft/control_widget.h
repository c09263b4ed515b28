#pragma once
// How a flight control holds its widget: it finds the widget through the shared lookup of
// ui/widgets/widget_lookup.h (on the interface a scene's UiScreen component has built, asked
// again each frame until the screen has built it) and listens to it through WidgetListener.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"
#include "platform/ui/widget.h"
#include "ui/widgets/widget_lookup.h"

namespace kestrel::game {

// One listener on a widget's press (true on press, false on release) or click message, taken
// off again when this is destroyed or bound anew, so a control that goes before its widget
// leaves nothing behind that could call it. A copy (a control copied from a template) starts
// unbound: it binds to its own widget.
class WidgetListener {
 public:
  WidgetListener() = default;
  WidgetListener(const WidgetListener&) {}
  WidgetListener& operator=(const WidgetListener&) = delete;
  ~WidgetListener() { Unbind(); }

  void BindPress(Widget& widget, std::function<void(bool)> listener);
  void BindClick(Widget& widget, std::function<void()> listener);
  void Unbind();
  Widget* Get() const { return widget_.Get(); }
  bool Bound() const { return static_cast<bool>(widget_); }

 private:
  WidgetRef widget_;
  UiListenerId id_ = 0;
  bool click_ = false;
};

}  // namespace kestrel::game
