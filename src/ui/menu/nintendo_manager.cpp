/*
 * Runs the menu's late set-up once at start and limits how often preferences are flushed on
 * request.
 */
#include "ui/menu/nintendo_manager.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"
#include "platform/time/game_time.h"

namespace kestrel::game {

void NintendoManager::OnStart() {
  if (!mainMenu) {
    if (Object* menu = GetWorld().Find("MainMenu")) {
      mainMenu = menu->GetComponent<MainMenu>();
    }
  }
  if (MainMenu* menu = mainMenu.Get()) {
    menu->InitializeAfterSave();
  }
}

void NintendoManager::OnDestroy() {
  // Clears the shared pointer only if it is this object, so another instance stays registered.
  if (nintendoManagerInstance == this) {
    nintendoManagerInstance = nullptr;
  }
}

void NintendoManager::SavePreferences() {
  Log::Info("Trying to save...");
  const double now = GetWorld().Time().UnscaledTime();
  // With last_save_time at 5.0, a request at 5.8 is refused and one at 6.1 is saved.
  if (now - last_save_time > kMinSaveInterval) {
    last_save_time = static_cast<float>(now);
    Prefs::Current()->Save();
  }
}

}  // namespace kestrel::game
