/*
 * Turns a time or weather choice into the stored settings for the next game and repaints the
 * indicators to match. The setters write Settings first and then refresh their whole group through
 * ShowTime or ShowWeather, so time and weather change independently. Tiles look up their screen at
 * start and retry the click binding on later frames until the interface holds their widget.
 */
#include "ui/menu/map_buttons.h"

#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/math/random.h"
#include "ui/menu/map_choice_links.h"

namespace kestrel::game {

void MapButton::OnStart() {
  FillMenuHandles(GetWorld(), screen);
  BindWidget();
  Deselect();
}

void MapButton::OnFrame() {
  // The menu's interface is built at the screen's own start, which may come after ours.
  if (!listener_.Bound() && !widget.empty() && FindScreenWidget(screen, widget) != nullptr) {
    // The tint at start found no interface to paint, so it is repeated along with the binding.
    BindWidget();
    Deselect();
  }
}

void MapButton::OnDestroy() {
  // The click callback captures this, so it must not outlive the tile.
  listener_.Unbind();
}

void MapButton::BindWidget() {
  if (Widget* found = FindScreenWidget(screen, widget)) {
    listener_.BindClick(*found, [this] { OnClick(); });
  }
}

void MapButton::Select() {
  TintScreenWidget(screen, bg, color_selected);
}

void MapButton::Deselect() {
  TintScreenWidget(screen, bg, color_deselected);
}

void MapButton::OnClick() {
  Log::Info("[MapButton] clicked");
}

void MapButtons::OnStart() {
  FillMenuHandles(GetWorld(), screen);
  FillMenuHandles(GetWorld(), mainMenu);
  SetDay();
  SetClear();
}

// The callers pass exactly one true. For sunset (false, true, false), sunset_enabled shows
// together with day_disabled and night_disabled.
void MapButtons::ShowTime(bool day, bool sunset, bool night) {
  ShowScreenWidget(screen, day_enabled, day);
  ShowScreenWidget(screen, day_disabled, !day);
  ShowScreenWidget(screen, sunset_enabled, sunset);
  ShowScreenWidget(screen, sunset_disabled, !sunset);
  ShowScreenWidget(screen, night_enabled, night);
  ShowScreenWidget(screen, night_disabled, !night);
}

void MapButtons::ShowWeather(bool rain) {
  ShowScreenWidget(screen, clear_enabled, !rain);
  ShowScreenWidget(screen, clear_disabled, rain);
  ShowScreenWidget(screen, rain_enabled, rain);
  ShowScreenWidget(screen, rain_disabled, !rain);
}

void MapButtons::SetDay() {
  Settings::timeOfDay = Settings::TimeOfDay::Day;
  ShowTime(true, false, false);
}

void MapButtons::SetSunset() {
  Settings::timeOfDay = Settings::TimeOfDay::Sunset;
  ShowTime(false, true, false);
}

void MapButtons::SetNight() {
  Settings::timeOfDay = Settings::TimeOfDay::Night;
  ShowTime(false, false, true);
}

void MapButtons::SetClear() {
  Settings::isRaining = false;
  ShowWeather(false);
}

void MapButtons::SetRain() {
  Settings::isRaining = true;
  ShowWeather(true);
}

void MapButtons::RandomWeather() {
  ApplyWeatherChoice(Random::Default().Range(0, kWeatherChoices));
}

void MapButtons::ApplyWeatherChoice(int r) {
  if (r < 0 || r >= kWeatherChoices) {
    return;
  }
  // The remainder picks the time and the half picks the weather: r = 4 gives 4 % 3 = 1, night, and
  // 4 is not below 3, so rain.
  switch (r % 3) {
    case 0:
      SetDay();
      break;
    case 1:
      SetNight();
      break;
    default:
      SetSunset();
      break;
  }
  if (r < 3) {
    SetClear();
  } else {
    SetRain();
  }
}

void MapButtons::DeselectAll() {
  for (const Handle<MapButton>& button : buttons) {
    // A handle whose tile is gone yields null and is passed over.
    if (MapButton* tile = button.Get()) {
      tile->Deselect();
    }
  }
  ShowScreenWidget(screen, button_select, true);
}

}  // namespace kestrel::game
