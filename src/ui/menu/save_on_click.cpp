/*
 * Ties a widget's click to the scene's NintendoManager. Binding is tried at start and again on
 * each frame until the listener is bound, so a widget that appears late still gets its click.
 */
#include "ui/menu/save_on_click.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "ui/menu/nintendo_manager.h"

namespace kestrel::game {

void SaveOnClick::OnStart() {
  if (!screen) {
    if (Object* menu = GetWorld().Find("MainMenu")) {
      screen = menu->GetComponent<UiScreenComponent>();
    }
  }
  Bind();
}

void SaveOnClick::OnFrame() {
  if (!click_.Bound()) {
    Bind();
  }
}

void SaveOnClick::Bind() {
  if (Widget* target = FindScreenWidget(screen, widget)) {
    click_.BindClick(*target, [this] { Clicked(); });
  }
}

void SaveOnClick::Clicked() {
  Log::Info("Trying to save...");
  // With no manager in the scene, the click only logs.
  if (auto* manager = GetWorld().FindComponent<NintendoManager>()) {
    manager->SavePreferences();
  }
}

}  // namespace kestrel::game
