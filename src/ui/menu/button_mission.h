#pragma once
// ButtonMission: one mission tile of the level panel. CheckStatus, run each time the panel
// opens, reads the selected map's progress: a playable mission shows its playable face and the
// stars of its latest win, a locked one its locked face. A click on a playable tile selects the
// mission through the menu controller and lights the tile's marker; clicks before CheckStatus
// has found the mission playable are ignored.
//
// The tile hears the click message of the widget `widget` of the menu's interface `screen`; the
// faces, star displays and marker are widget paths. Empty handles are looked up on the object
// "MainMenu".

#include <string>

#include "aircraft/control_widget.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

class MainMenu;

class ButtonMission : public Component {
 public:
  int missionId = 0;
  Handle<MainMenu> mainMenu;
  std::string unlocked;
  std::string locked;
  std::string rank0;
  std::string rank1;
  std::string rank2;
  std::string selected;
  Handle<UiScreenComponent> screen;
  std::string widget;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void CheckStatus();
  void OnClick();
  void Select();
  void Deselect();
  bool IsPlayable() const { return isPlayable_; }

 private:
  // The menu may call in before this tile's start (a panel opened at creation).
  void FillHandles();
  void BindWidget();

  bool isPlayable_ = false;
  WidgetListener listener_;
  bool warned_no_widget_ = false;
};

}  // namespace kestrel::game
