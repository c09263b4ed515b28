
/*
 * Ties string names to the menu's component types, their fields and their methods, which is how a
 * scene can refer to them. RegisterMenuKinds is the single entry point and runs the grouped
 * helpers after the shared widget kinds. The strings are independent of the C++ identifiers: a
 * renamed member can keep its string, while a changed string breaks the scenes that use the old
 * one. Run-time state is mostly left out, so what is listed here is what a scene can set.
 */
#include "platform/core/component_kind.h"
#include "ui/menu/button_map.h"
#include "ui/menu/button_mission.h"
#include "ui/menu/buttons_main_menu.h"
#include "ui/menu/custom_panel.h"
#include "ui/menu/intro.h"
#include "ui/menu/load_gameplay.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/map_buttons.h"
#include "ui/menu/map_choice_methods.h"
#include "ui/menu/map_tile_pictures.h"
#include "ui/menu/nintendo_manager.h"
#include "ui/menu/options.h"
#include "ui/menu/save_on_click.h"
#include "ui/widgets/widget_kinds.h"

namespace kestrel::game {

namespace {

// Kinds for choosing a map, a mission, and the time and weather, plus the two helpers that wire
// the map panel. Besides their own settings, these kinds carry a `screen` handle, so a scene may
// link the interface directly.
void RegisterMapChoiceKinds() {
  // Select and Deselect are reachable by name next to OnClick, so the highlight can be changed
  // without a click.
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
  // The three ranks are separate fields instead of a list, so a scene fills them by individual
  // name. CheckStatus is listed as well, which the map tile has no counterpart for.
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
  // The two colours can be set per tile and otherwise keep the defaults of the class. The click
  // listener is private and stays out: the tile binds it itself from `widget`.
  ComponentKinds::Register<MapButton>("MapButton")
      .Field("bg", &MapButton::bg)
      .Field("color_deselected", &MapButton::color_deselected)
      .Field("color_selected", &MapButton::color_selected)
      .Field("screen", &MapButton::screen)
      .Field("widget", &MapButton::widget)
      .Method("Select", &MapButton::Select)
      .Method("Deselect", &MapButton::Deselect)
      .Method("OnClick", &MapButton::OnClick);
  // The indicators come in enabled and disabled pairs, and both halves need a path for a choice to
  // look switched. ApplyWeatherChoice is not listed because it takes a number; RandomWeather is
  // the named way to reach it.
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
  // No methods are listed: the component works from its start and frame calls, and the names that
  // the pickers use are registered on the interface's root instead. The path fields have defaults,
  // so a scene sets them only where its panel differs.
  ComponentKinds::Register<MapChoiceMethods>("MapChoiceMethods")
      .Field("mainMenu", &MapChoiceMethods::mainMenu)
      .Field("screen", &MapChoiceMethods::screen)
      .Field("panel", &MapChoiceMethods::panel)
      .Field("map_tiles", &MapChoiceMethods::map_tiles)
      .Field("campaign_down", &MapChoiceMethods::campaign_down);
  // The order of `pictures` matters, since the position in the list decides the texture number.
  // Changing first_texture moves the whole block, and the interface's texture widgets must then
  // name the new numbers.
  ComponentKinds::Register<MapTilePictures>("MapTilePictures")
      .Field("screen", &MapTilePictures::screen)
      .Field("pictures", &MapTilePictures::pictures)
      .Field("first_texture", &MapTilePictures::first_texture);
}

// Kinds for the controller, its panels and the small components around it. The time and weather
// methods of MainMenu are absent from its list because MapChoiceMethods forwards to them by name
// through the interface's root.
void RegisterMenuControllerKinds() {
  // Only fields are listed, so a panel is configured from the scene but offers no method by name
  // here.
  ComponentKinds::Register<CustomPanel>("CustomPanel")
      .Field("panel_name", &CustomPanel::panel_name)
      .Field("is_active", &CustomPanel::is_active)
      .Field("start_active", &CustomPanel::start_active)
      .Field("screen", &CustomPanel::screen)
      .Field("main_obj", &CustomPanel::main_obj)
      .Field("main_button", &CustomPanel::main_button)
      .Field("slide_from_right", &CustomPanel::slide_from_right)
      .Field("slide_from_left", &CustomPanel::slide_from_left)
      .Field("slide_from_top", &CustomPanel::slide_from_top)
      .Field("slide_from_bottom", &CustomPanel::slide_from_bottom)
      .Field("alpha_widgets", &CustomPanel::alpha_widgets)
      .Field("alpha_panels", &CustomPanel::alpha_panels);
  // Early among the menu's components, so that the controller exists before any start.
  ComponentKinds::Register<MainMenu>("MainMenu")
      .Priority(-10)
      .Field("Panels", &MainMenu::Panels)
      .Field("options", &MainMenu::options)
      .Field("screen", &MainMenu::screen)
      .Field("menu_theme", &MainMenu::menu_theme)
      .Field("ui_glow_particles", &MainMenu::ui_glow_particles)
      .Field("mapCollection", &MainMenu::mapCollection)
      .Method("StartGame", &MainMenu::StartGame)
      .Method("Back", &MainMenu::Back)
      .Method("ChangeNickname", &MainMenu::ChangeNickname)
      .Method("FinishedPanelSwitch", &MainMenu::FinishedPanelSwitch)
      .Method("ShowContainerNotEnough", &MainMenu::ShowContainerNotEnough)
      .Method("HideContainerNotEnough", &MainMenu::HideContainerNotEnough);
  // Its click methods, if wanted by name, are not part of this list; just the controller link and
  // the address are.
  ComponentKinds::Register<Buttons_MainMenu>("Buttons_MainMenu")
      .Field("mainMenu", &Buttons_MainMenu::mainMenu)
      .Field("more_games_url", &Buttons_MainMenu::more_games_url);
  // SavePreferences is not reachable by name. A preset last_save_time shifts the moment from which
  // the first flush is accepted.
  ComponentKinds::Register<NintendoManager>("NintendoManager")
      .Field("mainMenu", &NintendoManager::mainMenu)
      .Field("last_save_time", &NintendoManager::last_save_time);
  // Needs both an interface and a widget path, the same pair that the map tiles use.
  ComponentKinds::Register<SaveOnClick>("SaveOnClick")
      .Field("screen", &SaveOnClick::screen)
      .Field("widget", &SaveOnClick::widget);
}

// The settings panel has a group of its own because of its many methods. These names belong to the
// component kind; the arrows of the interface use the separate "Options." names that the panel
// registers on its root.
void RegisterOptionsKinds() {
  // Apart from the two handles, the fields are widget paths, and languageMark is a prefix to which
  // a language name is appended. StepSensitivity and StepMusic take an amount and are reached
  // through the root's Up and Down methods instead.
  ComponentKinds::Register<Options>("Options")
      .Field("mainMenu", &Options::mainMenu)
      .Field("screen", &Options::screen)
      .Field("metrics", &Options::metrics)
      .Field("controls", &Options::controls)
      .Field("inputLabel", &Options::inputLabel)
      .Field("invertPitch", &Options::invertPitch)
      .Field("graphics", &Options::graphics)
      .Field("resolution", &Options::resolution)
      .Field("sliderSensitivity", &Options::sliderSensitivity)
      .Field("sliderMusic", &Options::sliderMusic)
      .Field("languageMark", &Options::languageMark)
      .Method("Init", &Options::Init)
      .Method("ChangeControls", &Options::ChangeControls)
      .Method("ChangeControlsMobile", &Options::ChangeControlsMobile)
      .Method("ChangeMetrics", &Options::ChangeMetrics)
      .Method("ChangeInvertedAxis", &Options::ChangeInvertedAxis)
      .Method("ChangeGraphicsNext", &Options::ChangeGraphicsNext)
      .Method("ChangeGraphicsPrev", &Options::ChangeGraphicsPrev)
      .Method("ChangeResolutionNext", &Options::ChangeResolutionNext)
      .Method("ChangeResolutionPrev", &Options::ChangeResolutionPrev)
      .Method("SetSensitivity", &Options::SetSensitivity)
      .Method("SetMusic", &Options::SetMusic)
      .Method("SetSavedLanguage", &Options::SetSavedLanguage)
      .Method("SetLanguageEnglish", &Options::SetLanguageEnglish)
      .Method("SetLanguagePortuguese", &Options::SetLanguagePortuguese)
      .Method("SetLanguageItalian", &Options::SetLanguageItalian)
      .Method("SetLanguageFrench", &Options::SetLanguageFrench)
      .Method("SetLanguageGerman", &Options::SetLanguageGerman)
      .Method("SetLanguageSpanish", &Options::SetLanguageSpanish)
      .Method("SetLanguageTurkish", &Options::SetLanguageTurkish)
      .Method("SetLanguageIndonesian", &Options::SetLanguageIndonesian)
      .Method("SetLanguageJapanese", &Options::SetLanguageJapanese)
      .Method("SetLanguageHindi", &Options::SetLanguageHindi);
}

// Kinds for the screens before the menu and between the menu and a flight.
void RegisterStartAndLoadingKinds() {
  // FinishedAllTrans and LoadMainMenu are listed so that they can be called by name as well as
  // from code.
  ComponentKinds::Register<Intro>("Intro")
      .Field("done_transition", &Intro::done_transition)
      .Field("check_finished", &Intro::check_finished)
      .Field("logo_game", &Intro::logo_game)
      .Field("logo_seconds", &Intro::logo_seconds)
      .Method("FinishedAllTrans", &Intro::FinishedAllTrans)
      .Method("LoadMainMenu", &Intro::LoadMainMenu);
  // Configured through fields alone; no method is offered by name.
  ComponentKinds::Register<LoadGameplay>("LoadGameplay")
      .Field("screen", &LoadGameplay::screen)
      .Field("loading_image", &LoadGameplay::loading_image)
      .Field("spinner", &LoadGameplay::spinner);
}

}  // namespace

// A new menu component must be added to one of the helpers called here, or scenes cannot name it.
void RegisterMenuKinds() {
  // The menu scene places the navigation and screen-fit widgets on its panels.
  RegisterWidgetKinds();
  RegisterStartAndLoadingKinds();
  RegisterOptionsKinds();
  RegisterMenuControllerKinds();
  RegisterMapChoiceKinds();
}

}  // namespace kestrel::game
