/*
 * Gives each widget component a name and a table of fields and methods that can be reached by
 * string. The strings are the outward names and the member pointers say where each one leads, so a
 * C++ member can be renamed freely, while changing a string breaks whatever refers to it.
 */
#include "ui/widgets/widget_kinds.h"

#include "platform/core/component_kind.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/widgets/aspect_ratio_widgets.h"
#include "ui/widgets/button_selected.h"
#include "ui/widgets/button_social.h"
#include "ui/widgets/center_scrollview_on_select.h"
#include "ui/widgets/safe_area_ui_widget.h"
#include "ui/widgets/switch_navigate_ui.h"
#include "ui/widgets/thumb_stick.h"
#include "ui/widgets/widget_joystick.h"

namespace kestrel::game {

void RegisterWidgetKinds() {
  // The platform's interface kinds go first, ahead of kinds such as WidgetJoystick whose `screen`
  // field is a handle to a platform component.
  RegisterUiComponents();
  // ThumbStick has pure virtual functions and cannot be created by itself; the entry names the
  // base type that WidgetJoystick derives from.
  ComponentKinds::Register<ThumbStick>("ThumbStick");
  // The radius, centre and outputs are not listed, since Attach, Press and Drag work them out at
  // run time.
  ComponentKinds::Register<WidgetJoystick>("WidgetJoystick")
      .Field("screen", &WidgetJoystick::screen)
      .Field("container", &WidgetJoystick::container)
      .Field("thumb", &WidgetJoystick::thumb)
      .Method("Reset", &WidgetJoystick::Reset);
  ComponentKinds::Register<CenterScrollviewOnSelect>("CenterScrollviewOnSelect")
      .Field("screen", &CenterScrollviewOnSelect::screen)
      .Field("widget", &CenterScrollviewOnSelect::widget)
      .Field("firstSelected", &CenterScrollviewOnSelect::firstSelected)
      .Field("distance", &CenterScrollviewOnSelect::distance)
      .Field("grid", &CenterScrollviewOnSelect::grid)
      .Field("vertical", &CenterScrollviewOnSelect::vertical);
  ComponentKinds::Register<ButtonSelected>("ButtonSelected")
      .Field("screen", &ButtonSelected::screen)
      .Field("widget", &ButtonSelected::widget)
      .Field("click", &ButtonSelected::click)
      .Field("selectedBackground", &ButtonSelected::selectedBackground)
      .Field("unselectButtons", &ButtonSelected::unselectButtons)
      .Method("Unselect", &ButtonSelected::Unselect);
  ComponentKinds::Register<ButtonSocial>("ButtonSocial")
      .Field("screen", &ButtonSocial::screen)
      .Field("widget", &ButtonSocial::widget)
      .Field("url", &ButtonSocial::url)
      .Field("link", &ButtonSocial::link)
      .Method("OnClick", &ButtonSocial::OnClick);
  // The string "uiRoot" leads to the inherited `widget` member; left empty, it binds the interface
  // root. "OnClick" here is separate from the kClickMethod name that OnBound registers on the
  // root.
  ComponentKinds::Register<SwitchNavigateUI>("SwitchNavigateUI")
      .Field("screen", &SwitchNavigateUI::screen)
      .Field("uiRoot", &SwitchNavigateUI::widget)
      .Field("mainMenu", &SwitchNavigateUI::mainMenu)
      .Field("main", &SwitchNavigateUI::main)
      .Field("isYPressed", &SwitchNavigateUI::isYPressed)
      .Field("isXPressed", &SwitchNavigateUI::isXPressed)
      .Method("OnClick", &SwitchNavigateUI::OnClick);
  // `screen` and `widget` are inherited, so these pointers have the type of a
  // ScreenWidgetComponent member, and Field has to accept a base class's member.
  ComponentKinds::Register<SafeAreaUIWidget>("SafeAreaUIWidget")
      .Field("screen", &SafeAreaUIWidget::screen)
      .Field("widget", &SafeAreaUIWidget::widget)
      .Method("UpdateSizeAndPosition", &SafeAreaUIWidget::UpdateSizeAndPosition);
  ComponentKinds::Register<ScaleOnAspectRatio>("ScaleOnAspectRatio")
      .Field("screen", &ScaleOnAspectRatio::screen)
      .Field("widget", &ScaleOnAspectRatio::widget)
      .Field("scaleFor4by3", &ScaleOnAspectRatio::scaleFor4by3);
  // As with "uiRoot", the outward name differs from the member: "scrollview" fills `widget`.
  ComponentKinds::Register<ActivateScrollViewOnAspectRatio>("ActivateScrollViewOnAspectRatio")
      .Field("screen", &ActivateScrollViewOnAspectRatio::screen)
      .Field("scrollview", &ActivateScrollViewOnAspectRatio::widget);
}

}  // namespace kestrel::game
