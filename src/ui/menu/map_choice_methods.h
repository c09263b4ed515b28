#pragma once
// MapChoiceMethods: connects the map panel's pickers to the menu controller. The pickers are
// buttons of the menu's interface that call methods by name, so this registers the names
// "SetTimeOfDayMap_Day", "SetTimeOfDayMap_Sunset", "SetTimeOfDayMap_Night" and
// "SetWeatherMap_Rain" on the interface's root once both are there; each forwards to the
// controller while it lives.
//
// The stored time of day outlives a visit to the menu, so each time the map panel (`panel`, a
// widget path) comes into view outside the campaign, the pickers are tinted from what the next
// game will use rather than from what was last clicked. The campaign hides the pickers, so at
// the same moment the map tiles' downward links (`map_tiles`) lead to the campaign's mission
// list button (`campaign_down`) instead of to the hidden pickers, and back outside it.
//
// `screen` and `mainMenu` are looked up on the object "MainMenu" when empty.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"
#include "platform/ui/widget.h"

namespace kestrel::game {

class MainMenu;

// Tints the map panel's time pickers from Settings.timeOfDay and its rain picker from
// Settings.isRaining.
void TintMapPickers(const MainMenu& menu);

class MapChoiceMethods : public Component {
 public:
  Handle<MainMenu> mainMenu;
  Handle<UiScreenComponent> screen;
  std::string panel = "Panel_Map";
  std::vector<std::string> map_tiles = {"btn_map0", "btn_map1", "btn_map2", "btn_map3"};
  std::string campaign_down = "btn_select_map";

  void OnStart() override;
  void OnFrame() override;

  bool Registered() const { return registered_; }

 private:
  void Register();
  void OnPanelShown();

  bool registered_ = false;
  bool panel_shown_ = false;
  // The tiles' downward links as the interface file wrote them, taken at the first opening.
  std::vector<WidgetRef> authored_down_;
};

}  // namespace kestrel::game
