#pragma once
// SaveOnClick: a button that asks for a flush of the preference store. It listens to the click of
// its widget (a path in the menu's interface, found through `screen`, looked up on the object
// named "MainMenu" when empty) and hands the request to the scene's first NintendoManager.

#include <string>

#include "aircraft/control_widget.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

class SaveOnClick : public Component {
 public:
  Handle<UiScreenComponent> screen;
  std::string widget;

  void OnStart() override;
  void OnFrame() override;
  // What the click does.
  void Clicked();

 private:
  void Bind();
  WidgetListener click_;
};

}  // namespace kestrel::game
