/*
 * Ties component classes and their editable members to the names by which scene data refers to
 * them. The strings are separate from the C++ identifiers, so renaming a member in code leaves the
 * scene name as it is, while changing a string here changes what scenes must say.
 */
#include "ui/flight/flight_interface_kinds.h"

#include "platform/core/component_kind.h"
#include "ui/flight/container_level_anim.h"
#include "ui/flight/ui_manager.h"
#include "ui/flight/weapons_screen.h"

namespace kestrel::game {

void RegisterFlightInterfaceKinds() {
  // These two classes have pure virtual functions and cannot be created themselves. They are
  // registered without fields, as the types behind UIManager's figures and battle handles.
  ComponentKinds::Register<FlightFigures>("FlightFigures");
  ComponentKinds::Register<BattleScores>("BattleScores");
  ComponentKinds::Register<UIManager>("UIManager")
      .Field("flight", &UIManager::flight)
      .Field("weapons", &UIManager::weapons)
      .Field("figures", &UIManager::figures)
      .Field("battle", &UIManager::battle)
      .Field("joystick", &UIManager::joystick)
      .Field("screen", &UIManager::screen)
      .Field("uiHUD_gameobject", &UIManager::uiHUD_gameobject)
      .Field("kmh", &UIManager::kmh)
      .Field("loading_picture", &UIManager::loading_picture)
      .Field("containerLevelAnim", &UIManager::containerLevelAnim)
      .Field("mp_containerLevelAnim", &UIManager::mp_containerLevelAnim);
  // Just the settings are listed, the same set the copy constructor carries over. Run state such
  // as the elapsed time or the target total stays out of scene data.
  ComponentKinds::Register<ContainerLevelAnim>("ContainerLevelAnim")
      .Field("screen", &ContainerLevelAnim::screen)
      .Field("container", &ContainerLevelAnim::container)
      .Field("progressLevel", &ContainerLevelAnim::progressLevel)
      .Field("val_currLevel", &ContainerLevelAnim::val_currLevel)
      .Field("val_nextLevel", &ContainerLevelAnim::val_nextLevel)
      .Field("val_xp_left", &ContainerLevelAnim::val_xp_left)
      .Field("animationDuration", &ContainerLevelAnim::animationDuration)
      .Field("levelPopScale", &ContainerLevelAnim::levelPopScale)
      .Field("levelPopDuration", &ContainerLevelAnim::levelPopDuration)
      .Field("autoAddXP", &ContainerLevelAnim::autoAddXP)
      .Field("xpAddInterval", &ContainerLevelAnim::xpAddInterval)
      .Field("progressAudio", &ContainerLevelAnim::progressAudio)
      .Field("levelUpAudio", &ContainerLevelAnim::levelUpAudio);
  ComponentKinds::Register<WeaponsScreen>("WeaponsScreen")
      .Field("manager", &WeaponsScreen::manager);
}

}  // namespace kestrel::game
