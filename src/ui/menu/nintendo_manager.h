#pragma once
// NintendoManager: runs the menu's late set-up at its start, and flushes the preference store
// when asked, at most once per second of unscaled time (the store also commits every frame, so
// a refused flush loses nothing).

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "ui/menu/main_menu.h"

namespace kestrel::game {

class NintendoManager : public Component {
 public:
  static constexpr double kMinSaveInterval = 1.0;

  // Nothing in the menu sets it; a save elsewhere flushes through it only when it is set.
  static inline NintendoManager* nintendoManagerInstance = nullptr;

  // Looked up on the object named "MainMenu" when empty.
  Handle<MainMenu> mainMenu;
  // Unscaled time of the last accepted flush.
  float last_save_time = 0.0f;

  void OnStart() override;
  void OnDestroy() override;
  void SavePreferences();
};

}  // namespace kestrel::game
