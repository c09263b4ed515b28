#include "ui/menu/button_mission.h"

#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/map_choice_links.h"

namespace kestrel::game {

void ButtonMission::FillHandles() {
  FillMenuHandles(GetWorld(), screen);
  FillMenuHandles(GetWorld(), mainMenu);
}

void ButtonMission::OnStart() {
  FillHandles();
  BindWidget();
}

void ButtonMission::OnFrame() {
  // The menu's interface is built at the screen's own start, which may come after ours.
  if (!listener_.Bound()) {
    BindWidget();
  }
}

void ButtonMission::OnDestroy() {
  listener_.Unbind();
}

void ButtonMission::BindWidget() {
  BindTileClick(screen, widget, listener_, warned_no_widget_, "ButtonMission", GetObject().Name(),
                [this] { OnClick(); });
}

void ButtonMission::CheckStatus() {
  FillHandles();
  const int map = Settings::GetMap();
  if (Settings::GetMissionStatus(map, missionId) != 0) {
    ShowScreenWidget(screen, unlocked, true);
    ShowScreenWidget(screen, locked, false);
    const int stars = Settings::GetMissionStars(map, missionId);
    // A value no win can store (above two stars) leaves the display as it was.
    if (stars <= 2) {
      ShowScreenWidget(screen, rank0, stars <= 0);
      ShowScreenWidget(screen, rank1, stars == 1);
      ShowScreenWidget(screen, rank2, stars == 2);
    }
    isPlayable_ = true;
  } else {
    ShowScreenWidget(screen, unlocked, false);
    ShowScreenWidget(screen, locked, true);
    isPlayable_ = false;
  }
  ShowScreenWidget(screen, selected, false);
}

void ButtonMission::OnClick() {
  FillHandles();
  if (!isPlayable_) {
    return;
  }
  MainMenu* menu = mainMenu.Get();
  if (menu == nullptr) {
    Log::Warning("[ButtonMission] object \"{0}\": no menu controller; mission {1} is not selected",
                 GetObject().Name(), missionId);
    return;
  }
  menu->SelectMission(missionId);
  // The controller refuses (and logs) a number outside the map's records; the marker stays off.
  if (FindMissionRecord(menu->mapCollection.get(), Settings::GetMap(), missionId) != nullptr) {
    Select();
  }
}

void ButtonMission::Select() {
  FillHandles();
  ShowScreenWidget(screen, selected, true);
}

void ButtonMission::Deselect() {
  FillHandles();
  ShowScreenWidget(screen, selected, false);
}

}  // namespace kestrel::game
