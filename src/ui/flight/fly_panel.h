#pragma once
// FlyPanel: the show and hide wrapper of one in-flight panel. It shows and hides its content
// root and enables and disables the toolkit panel on its own widget, so a hidden panel neither
// draws nor takes input; `active` says whether the panel counts as shown. Animated showing and
// hiding play the panel's clips once those exist; today both take effect at once.

#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace kestrel::game {

class FlyPanel {
 public:
  FlyPanel() = default;
  // `own` is the panel's widget, `main_obj` its content root (the same widget when it has no
  // separate one). Either may be null: a missing panel does nothing.
  FlyPanel(Widget* own, Widget* main_obj, bool start_hidden);

  void Show(bool animated);
  void Hide(bool animated);
  bool Active() const { return active_; }
  bool Bound() const { return main_obj_.Get() != nullptr; }

 private:
  void SetShown(bool shown);

  WidgetRef main_obj_;
  WidgetRef ui_panel_;
  bool active_ = false;
};

}  // namespace kestrel::game
