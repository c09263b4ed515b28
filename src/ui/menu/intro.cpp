/*
 * Prepares device-dependent settings and then hands over to the menu scene. StartUp runs first and
 * writes its automatic choices only where the matching manual flag is 0 or no language is saved.
 * After that OnFrame measures the logo time and keeps trying to bind the skip method until the
 * screen exists. The timer, the skip and FinishedAllTrans all meet in LoadMainMenu, whose flag
 * lets only the first of them start the load.
 */
#include "ui/menu/intro.h"

#include <array>
#include <utility>

#include "core/profile_keys.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/game_time.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {
namespace {

// Matched exactly, including case; a system language without a row selects no table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kSystemLanguageTables = {{
    {"Italian", "Italian"},
    {"French", "French"},
    {"German", "German"},
    {"Spanish", "Spanish"},
    {"Portuguese", "Portuguese"},
}};

// Falls back to the key's default both when no store exists and when the store has no value.
std::string SavedLanguage() {
  const PreferenceStore* store = Prefs::Current();
  if (store == nullptr) {
    return std::string(ProfileKeys::kLang.default_value);
  }
  return store->GetString(ProfileKeys::kLang.name, std::string(ProfileKeys::kLang.default_value));
}

}  // namespace

// Lower bounds are inclusive: 6800 gives 2, 6799 and 4300 give 1, 4299 gives 0.
int Intro::TierForMemory(int memory_mb) {
  if (memory_mb >= kHighTierMemoryMb) {
    return 2;
  }
  return memory_mb >= kMidTierMemoryMb ? 1 : 0;
}

std::string_view Intro::TableForSystemLanguage(std::string_view system_language) {
  for (const auto& [system, table] : kSystemLanguageTables) {
    if (system == system_language) {
      return table;
    }
  }
  return {};
}

void Intro::StartUp(const DeviceInfo& device) {
  Device::SetScreenNeverSleeps(true);
  if (Settings::GetDeviceRangeManual() == 0) {
    const int tier = TierForMemory(device.memory_mb);
    Settings::SetDeviceRange(tier);
    Settings::SetRenderMirrors(device.memory_mb >= kHighTierMemoryMb ? 1 : 0);
    // Checked inside the device-range test, so a manual device range also leaves the resolution
    // untouched.
    if (Settings::GetResolutionManual() == 0) {
      Settings::SetResolution(tier);
    }
  }
  Log::Info("[Intro] ram: {0}", device.memory_mb);
  Log::Info("[Intro] fillrate: {0}", device.graphics_fill_rate);
  Log::Info("[Intro] gpu_ram: {0}", device.graphics_memory_mb);
  Log::Info("[Intro] cpus: {0}", device.processor_count);
  Settings::SetDeviceResolutionX(device.screen_width);
  Settings::SetDeviceResolutionY(device.screen_height);

  // The language is only chosen here, never saved: the settings panel saves the player's choice.
  bool language_chosen = false;
  if (SavedLanguage().empty()) {
    const std::string_view table = TableForSystemLanguage(device.language);
    if (!table.empty()) {
      language_chosen = Localization::SetInterfaceLanguage(table);
    }
  }
  if (Settings::GetMetricsManual() == 0) {
    // With no saved language, a German system whose table is accepted gets 0; a system language
    // outside the table gets 1.
    Settings::SetSpeed(language_chosen ? 0 : 1);
  }
}

void Intro::OnStart() {
  StartUp(Device::Info());
  started_at_ = Time::Current().UnscaledTime();
}

// started_at_ is -1 until OnStart has run, so the timer cannot fire early. Unscaled time keeps the
// wait independent of the game's time scale.
void Intro::OnFrame() {
  BindSkip();
  if (!menu_requested_ && logo_seconds > 0.0f && started_at_ >= 0.0 &&
      Time::Current().UnscaledTime() - started_at_ >= logo_seconds) {
    LoadMainMenu();
  }
}

void Intro::BindSkip() {
  if (skip_bound_) {
    return;
  }
  auto* host = GetObject().GetComponent<UiScreenComponent>();
  if (host == nullptr || host->Screen() == nullptr || host->Screen()->Root() == nullptr) {
    return;
  }
  // Set once the root is found, so the method is registered a single time.
  skip_bound_ = true;
  // The root and its methods die with this object's screen, so `this` outlives every call.
  host->Screen()->Root()->RegisterMethod(kSkipMethod, [this] { LoadMainMenu(); });
}

void Intro::FinishedAllTrans() {
  LoadMainMenu();
}

void Intro::LoadMainMenu() {
  if (menu_requested_) {
    return;
  }
  // Set before the routine starts, so a tap and the timer falling in the same frame still cause
  // one load.
  menu_requested_ = true;
  StartRoutine(MenuLoad());
}

Routine Intro::MenuLoad() {
  SceneManager* scenes = SceneManager::Current();
  if (scenes == nullptr) {
    Log::Error("[Intro] no scene manager: {0} cannot be loaded", kMenuScene);
    co_return;
  }
  scenes->LoadAsync(kMenuScene, SceneLoadMode::kSingle);
  co_await NextFrame{};
}

}  // namespace kestrel::game
