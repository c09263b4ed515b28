// The game's start, offscreen on the shipped content with a fresh profile: wall time from the
// process's start to the first frame of the menu that takes input (the start-up logo's hold left
// out: it is a designed pause, not work), from the menu's start of a campaign game to the first
// frame of flight, and the process's resident memory in flight. Targets: 1.0 s, 1.5 s and
// 250 MB. Figures only: nothing here passes or fails on them.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/game_app.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "gameplay/main_gameplay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "ui/menu/intro.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds since the process started, from the kernel's record of the start (so the loading of
// the program and its libraries counts); the clock of main() when that cannot be read.
double SecondsSinceProcessStart(Clock::time_point main_started) {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t after_name = text.rfind(')');
  timespec boot{};
  if (after_name != std::string::npos && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
    std::istringstream fields(text.substr(after_name + 2));
    std::string field;
    // Field 22 of the file is the start time; the state (field 3) is the first after the name.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long start_ticks = 0;
    if (fields >> start_ticks) {
      const double now = static_cast<double>(boot.tv_sec) + boot.tv_nsec * 1e-9;
      return now - static_cast<double>(start_ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
  }
  return std::chrono::duration<double>(Clock::now() - main_started).count();
}

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stod(line.substr(6)) / 1024.0;
    }
  }
  return -1.0;
}

bool Loaded(const char* scene) {
  const SceneManager* scenes = SceneManager::Current();
  return scenes != nullptr && scenes->IsLoaded(scene);
}

}  // namespace
}  // namespace kestrel

int main() {
  using namespace kestrel;
  const Clock::time_point main_started = Clock::now();
  const std::filesystem::path profile =
      std::filesystem::temp_directory_path() / "kestrel_bench_startup.db";
  std::filesystem::remove(profile);
  Log::SetMinLevel(LogLevel::kWarning);

  app::CommandLine options;
  options.offscreen = true;
  options.assets = KESTREL_ASSET_DIR;
  options.profile = profile.string();
  std::optional<double> to_menu;
  std::optional<Clock::time_point> start_asked;
  std::optional<double> to_flight;
  double resident = -1.0;
  int flight_frames = 0;

  app::RunHooks hooks;
  hooks.scene_built = [](World& world) {
    if (auto* intro = world.FindComponent<game::Intro>()) {
      intro->logo_seconds = 0.0f;
    }
    return 0;
  };
  hooks.scene_ready = [](World& world) {
    if (auto* intro = world.FindComponent<game::Intro>()) {
      intro->LoadMainMenu();
    }
    return 0;
  };
  hooks.after_frame = [&](World&) {
    if (!to_menu) {
      if (Loaded("MainMenu")) {
        to_menu = SecondsSinceProcessStart(main_started);
        // What the menu's start does.
        game::Settings::gameMode = game::Settings::GameModes::Campaign;
        game::Settings::SetMap(0);
        game::Settings::mission = 0;
        game::Settings::SetTutorial(game::MainGameplay::kTutorialDone);
        game::Settings::loadGame = 1;
        start_asked = Clock::now();
        SceneManager::Current()->Load("LoadGameplay");
      }
      return true;
    }
    if (!to_flight) {
      if (game::MainGameplay::main.Get() != nullptr && game::PlayState::Running()) {
        to_flight = std::chrono::duration<double>(Clock::now() - *start_asked).count();
      }
      return true;
    }
    // A second of flight, so that what play loads as it goes is resident too.
    if (++flight_frames == 60) {
      resident = ResidentMb();
      return false;
    }
    return true;
  };
  options.frames = 20000;
  const int code = app::RunGame(options, hooks);
  std::filesystem::remove(profile);
  if (code != 0 || !to_menu || !to_flight) {
    std::fprintf(stderr, "bench_startup: the run did not reach flight (exit code %d)\n", code);
    return 1;
  }
  std::printf("process start to the first menu frame: %.3f s (target 1.0 s)\n", *to_menu);
  std::printf("menu's start to the first flight frame: %.3f s (target 1.5 s)\n", *to_flight);
  std::printf("resident memory in flight: %.1f MB (target 250 MB)\n", resident);
  return 0;
}
