#include "ui/menu/menu_kinds.h"

#include "platform/core/component_kind.h"
#include "ui/menu/button_map.h"
#include "ui/menu/button_mission.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/map_buttons.h"
#include "ui/menu/map_choice_methods.h"
#include "ui/menu/map_tile_pictures.h"

namespace kestrel::game {

namespace {

void RegisterMapChoiceKinds() {
  ComponentKinds::Register<ButtonMap>("ButtonMap")
      .Field("mapId", &ButtonMap::mapId)
      .Field("mainMenu", &ButtonMap::mainMenu)
      .Field("isPlayable", &ButtonMap::isPlayable)
      .Field("selected", &ButtonMap::selected)
      .Field("screen", &ButtonMap::screen)
      .Field("widget", &ButtonMap::widget)
      .Method("OnClick", &ButtonMap::OnClick)
      .Method("Select", &ButtonMap::Select)
      .Method("Deselect", &ButtonMap::Deselect);
  ComponentKinds::Register<ButtonMission>("ButtonMission")
      .Field("missionId", &ButtonMission::missionId)
      .Field("mainMenu", &ButtonMission::mainMenu)
      .Field("unlocked", &ButtonMission::unlocked)
      .Field("locked", &ButtonMission::locked)
      .Field("rank0", &ButtonMission::rank0)
      .Field("rank1", &ButtonMission::rank1)
      .Field("rank2", &ButtonMission::rank2)
      .Field("selected", &ButtonMission::selected)
      .Field("screen", &ButtonMission::screen)
      .Field("widget", &ButtonMission::widget)
      .Method("CheckStatus", &ButtonMission::CheckStatus)
      .Method("OnClick", &ButtonMission::OnClick)
      .Method("Select", &ButtonMission::Select)
      .Method("Deselect", &ButtonMission::Deselect);
  ComponentKinds::Register<MapButton>("MapButton")
      .Field("bg", &MapButton::bg)
      .Field("color_deselected", &MapButton::color_deselected)
      .Field("color_selected", &MapButton::color_selected)
      .Field("screen", &MapButton::screen)
      .Field("widget", &MapButton::widget)
      .Method("Select", &MapButton::Select)
      .Method("Deselect", &MapButton::Deselect)
      .Method("OnClick", &MapButton::OnClick);
  ComponentKinds::Register<MapButtons>("MapButtons")
      .Field("mainMenu", &MapButtons::mainMenu)
      .Field("buttons", &MapButtons::buttons)
      .Field("button_select", &MapButtons::button_select)
      .Field("day_enabled", &MapButtons::day_enabled)
      .Field("day_disabled", &MapButtons::day_disabled)
      .Field("night_enabled", &MapButtons::night_enabled)
      .Field("night_disabled", &MapButtons::night_disabled)
      .Field("sunset_enabled", &MapButtons::sunset_enabled)
      .Field("sunset_disabled", &MapButtons::sunset_disabled)
      .Field("clear_enabled", &MapButtons::clear_enabled)
      .Field("clear_disabled", &MapButtons::clear_disabled)
      .Field("rain_enabled", &MapButtons::rain_enabled)
      .Field("rain_disabled", &MapButtons::rain_disabled)
      .Field("screen", &MapButtons::screen)
      .Method("SetDay", &MapButtons::SetDay)
      .Method("SetSunset", &MapButtons::SetSunset)
      .Method("SetNight", &MapButtons::SetNight)
      .Method("SetClear", &MapButtons::SetClear)
      .Method("SetRain", &MapButtons::SetRain)
      .Method("RandomWeather", &MapButtons::RandomWeather)
      .Method("DeselectAll", &MapButtons::DeselectAll);
  ComponentKinds::Register<MapChoiceMethods>("MapChoiceMethods")
      .Field("mainMenu", &MapChoiceMethods::mainMenu)
      .Field("screen", &MapChoiceMethods::screen)
      .Field("panel", &MapChoiceMethods::panel)
      .Field("map_tiles", &MapChoiceMethods::map_tiles)
      .Field("campaign_down", &MapChoiceMethods::campaign_down);
  ComponentKinds::Register<MapTilePictures>("MapTilePictures")
      .Field("screen", &MapTilePictures::screen)
      .Field("pictures", &MapTilePictures::pictures)
      .Field("first_texture", &MapTilePictures::first_texture);
}

}  // namespace

void RegisterMenuKinds() {
  RegisterMapChoiceKinds();
}

}  // namespace kestrel::game
