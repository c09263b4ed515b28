#pragma once
// Where a flight control finds its widget: on the interface a scene's UiScreen component has
// built, by a path of names below the interface's root ("Panel_BottomRight/btn_fire") or, when
// no widget has that path, by the first widget anywhere below the root with that name
// ("btn_fire"). The screen builds its interface at its own start, which may come after the
// control's, so a control asks again each frame until it is found; a name the built interface
// lacks is logged once by the caller.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"
#include "platform/ui/widget.h"

namespace kestrel::game {

// Null while the screen is missing or has not built its interface, or when nothing has `path`.
Widget* FindScreenWidget(const Handle<UiScreenComponent>& screen, std::string_view path);

// True once the screen has built an interface (so a widget that is still missing is missing).
bool ScreenBuilt(const Handle<UiScreenComponent>& screen);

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
