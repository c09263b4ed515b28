#pragma once
// ButtonMap: one map tile of the map panel. A click selects its map through the menu controller
// and lights the tile's selection marker; a tile marked not playable ignores clicks. Maps 2 and
// 3 stay locked until the player has watched a rewarded advert for each ("mapunlocked" + map):
// a click on a locked one asks for the advert and selects nothing, and the player clicks again
// once the reward has unlocked it.
//
// The tile hears the click message of the widget `widget` of the menu's interface `screen`;
// `selected` is the marker's widget path. Empty handles are looked up on the object "MainMenu".

#include <string>

#include "aircraft/control_widget.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

class MainMenu;

// Stand-in for the advert wrapper, which does not exist yet: asks for no advert, so the map
// stays locked, and says so in the log.
void RequestRewardedMapAdvertUnavailable(int mapId);

class ButtonMap : public Component {
 public:
  // Maps that open only after a rewarded advert.
  static bool NeedsAdvertUnlock(int mapId) { return mapId == 2 || mapId == 3; }
  // The stored unlock of an advert-locked map; true for every other map.
  static bool IsUnlocked(int mapId);

  int mapId = 0;
  Handle<MainMenu> mainMenu;
  bool isPlayable = true;
  std::string selected;
  Handle<UiScreenComponent> screen;
  std::string widget;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void OnClick();
  void Select();
  void Deselect();

 private:
  // The menu may call in before this tile's start (a panel opened at creation).
  void FillHandles();
  void BindWidget();

  WidgetListener listener_;
  bool warned_no_widget_ = false;
};

}  // namespace kestrel::game
