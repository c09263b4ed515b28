#pragma once
// Intro: the start-up of every run, in the first scene of the catalogue. At its start it keeps
// the screen awake, picks the graphics and render-scale tiers from the device's memory unless
// the player chose them, stores the screen size, picks the interface language from the system's
// language while the profile names none, and sets the speed unit while the player has not
// chosen one. The start-up logo screen then calls LoadMainMenu (after `logo_seconds` of real
// time, or at once when the player taps through it), which asks for "MainMenu" in the
// background as the only scene. The menu is asked for once, however often it is called.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/device/device_info.h"
#include "platform/time/routine.h"

namespace kestrel::game {

class Intro : public Component {
 public:
  static constexpr int kHighTierMemoryMb = 6800;
  static constexpr int kMidTierMemoryMb = 4300;
  static constexpr const char* kMenuScene = "MainMenu";
  // The logo screen's tap-through click.
  static constexpr const char* kSkipMethod = "Intro.Skip";

  // Kept for the scene content; nothing reads them.
  bool done_transition = false;
  bool check_finished = true;
  std::string logo_game = "logo_game";
  // How long the logo stays before the menu is asked for; 0 or less waits for a call.
  float logo_seconds = 2.0f;

  void OnStart() override;
  void OnFrame() override;

  void FinishedAllTrans();
  void LoadMainMenu();
  bool MenuRequested() const { return menu_requested_; }

  // The start-up's profile and language work for `device`, without the screen or the menu.
  static void StartUp(const DeviceInfo& device);
  // 2, 1 or 0 for the device's memory in MB.
  static int TierForMemory(int memory_mb);
  // The interface table a system language selects, or empty when it leaves the table alone.
  static std::string_view TableForSystemLanguage(std::string_view system_language);

 private:
  Routine MenuLoad();
  void BindSkip();

  bool menu_requested_ = false;
  bool skip_bound_ = false;
  double started_at_ = -1.0;
};

}  // namespace kestrel::game
