/*
 * Connects one map tile's click to the menu's map choice and to its own selection marker. OnStart
 * fills the handles, binds the click and hides the marker; OnFrame retries the binding until it
 * holds. A click must pass the playable, unlock and menu checks in turn before anything is
 * selected.
 */
#include "ui/menu/button_map.h"

#include "core/profile_keys.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/prefs/preference_store.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/map_choice_links.h"

namespace kestrel::game {

void RequestRewardedMapAdvertUnavailable(int mapId) {
  Log::Info(
      "[ButtonMap] map {0} opens after a rewarded advert, and adverts are not available "
      "yet: the map stays locked",
      mapId);
}

bool ButtonMap::IsUnlocked(int mapId) {
  if (!NeedsAdvertUnlock(mapId)) {
    return true;
  }
  const ProfileKey<int> key = ProfileKeys::kMapUnlocked;
  // Only a stored 1 opens the map; any other number counts as locked.
  return Prefs::Current()->GetInt(IndexedKey(key.name, mapId), key.default_value) == 1;
}

void ButtonMap::FillHandles() {
  FillMenuHandles(GetWorld(), screen);
  FillMenuHandles(GetWorld(), mainMenu);
}

void ButtonMap::OnStart() {
  FillHandles();
  BindWidget();
  ShowScreenWidget(screen, selected, false);
}

void ButtonMap::OnFrame() {
  // The menu's interface is built at the screen's own start, which may come after ours.
  if (!listener_.Bound()) {
    BindWidget();
    if (listener_.Bound()) {
      // Repeated because the hide in OnStart may have run before the interface existed.
      ShowScreenWidget(screen, selected, false);
    }
  }
}

void ButtonMap::OnDestroy() {
  // The click callback captures this component, so it must not outlive it.
  listener_.Unbind();
}

void ButtonMap::BindWidget() {
  BindTileClick(screen, widget, listener_, warned_no_widget_, "ButtonMap", GetObject().Name(),
                [this] { OnClick(); });
}

void ButtonMap::OnClick() {
  FillHandles();
  if (!isPlayable) {
    return;
  }
  if (!IsUnlocked(mapId)) {
    RequestRewardedMapAdvertUnavailable(mapId);
    return;
  }
  MainMenu* menu = mainMenu.Get();
  if (menu == nullptr) {
    Log::Warning("[ButtonMap] object \"{0}\": no menu controller; map {1} is not selected",
                 GetObject().Name(), mapId);
    return;
  }
  menu->SelectMap(mapId);
  // Runs after SelectMap, so this tile ends lit even if the menu clears markers while selecting.
  Select();
}

void ButtonMap::Select() {
  FillHandles();
  ShowScreenWidget(screen, selected, true);
}

void ButtonMap::Deselect() {
  FillHandles();
  ShowScreenWidget(screen, selected, false);
}

}  // namespace kestrel::game
