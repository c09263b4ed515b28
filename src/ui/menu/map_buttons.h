#pragma once
// MapButtons: a self-contained time-of-day and weather picker. Each choice writes the next
// game's Settings.timeOfDay or Settings.isRaining and switches the matching pairs of enabled and
// disabled indicators, so exactly one time and one weather read as chosen. It starts on day and
// clear. MapButton is one of its tiles: a background tinted for selected or not.
//
// Indicators and backgrounds are widget paths in the menu's interface `screen` (looked up on the
// object "MainMenu" when empty); a missing widget is skipped.

#include <string>
#include <vector>

#include "aircraft/control_widget.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

class MainMenu;

class MapButton : public Component {
 public:
  std::string bg;
  Color color_deselected{0.55f, 0.62f, 0.70f, 1.0f};
  Color color_selected{1.0f, 0.78f, 0.25f, 1.0f};
  Handle<UiScreenComponent> screen;
  // The tile's clickable widget; empty for none.
  std::string widget;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void Select();
  void Deselect();
  void OnClick();

 private:
  void BindWidget();

  WidgetListener listener_;
};

class MapButtons : public Component {
 public:
  // The six choices RandomWeather draws from, in the order of its draw.
  static constexpr int kWeatherChoices = 6;

  Handle<MainMenu> mainMenu;
  std::vector<Handle<MapButton>> buttons;
  std::string button_select;
  std::string day_enabled;
  std::string day_disabled;
  std::string night_enabled;
  std::string night_disabled;
  std::string sunset_enabled;
  std::string sunset_disabled;
  std::string clear_enabled;
  std::string clear_disabled;
  std::string rain_enabled;
  std::string rain_disabled;
  Handle<UiScreenComponent> screen;

  void OnStart() override;

  void SetDay();
  void SetSunset();
  void SetNight();
  void SetClear();
  void SetRain();
  // One of the six time and weather pairs at random.
  void RandomWeather();
  // Choice r of RandomWeather: 0 day, 1 night, 2 sunset, each clear; 3 to 5 the same with rain.
  // A number outside 0 to 5 changes nothing.
  void ApplyWeatherChoice(int r);
  void DeselectAll();

 private:
  void ShowTime(bool day, bool sunset, bool night);
  void ShowWeather(bool rain);
};

}  // namespace kestrel::game
