#include "app/game_app.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/built_in_rooms.h"
#include "app/display.h"
#include "app/registration.h"
#include "multiplayer/room_service.h"
#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/app_events.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_content_check.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time_source.h"
#include "platform/ui/localization.h"

namespace kestrel::app {
namespace {

constexpr double kFrameLength = 1.0 / 60.0;

volatile std::sig_atomic_t g_stop_requested = 0;

extern "C" void RequestStop(int) {
  g_stop_requested = 1;
}

// Installs the stop handlers for the life of a run and restores the previous ones after it.
class StopSignals {
 public:
  StopSignals() {
    g_stop_requested = 0;
    previous_int_ = std::signal(SIGINT, RequestStop);
    previous_term_ = std::signal(SIGTERM, RequestStop);
  }
  ~StopSignals() {
    std::signal(SIGINT, previous_int_);
    std::signal(SIGTERM, previous_term_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void (*previous_int_)(int) = SIG_DFL;
  void (*previous_term_)(int) = SIG_DFL;
};

std::filesystem::path ContentFolder(const CommandLine& options) {
  return options.assets.empty() ? std::filesystem::path(KESTREL_ASSET_DIR)
                                : std::filesystem::path(options.assets);
}

bool UseContentFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    Log::Error("[App] content folder {0} does not exist", folder.string());
    return false;
  }
  Resources::SetRoot(folder);
  return true;
}

// Drops the store from Prefs::Current() before the store itself goes.
struct CurrentStore {
  explicit CurrentStore(PreferenceStore* store) { Prefs::SetCurrent(store); }
  ~CurrentStore() { Prefs::SetCurrent(nullptr); }
  CurrentStore(const CurrentStore&) = delete;
  CurrentStore& operator=(const CurrentStore&) = delete;
};

// The audio device for the life of a run; declared before the world so it outlives every source.
struct AudioSession {
  explicit AudioSession(AudioOutput output) { AudioDevice::Open(output); }
  ~AudioSession() { AudioDevice::Close(); }
  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;
};

// The catalogue's scene of build index 0; empty (the load then fails with a log line) when the
// catalogue has none.
std::string FirstScene(const SceneManager& scenes) {
  const SceneEntry* first = scenes.Catalog().FindByIndex(0);
  if (first == nullptr) {
    Log::Error("[App] the scene catalogue has no scene of build index 0 to start in");
    return {};
  }
  return first->name;
}

}  // namespace

int CheckContentFolder(const CommandLine& options) {
  std::filesystem::path folder = ContentFolder(options);
  if (!UseContentFolder(folder)) {
    return 2;
  }
  RegisterAllKinds();
  std::vector<std::string> problems = CheckContent(folder);
  std::error_code error;
  if (std::filesystem::is_directory(folder / kLocalizationFolder, error)) {
    for (std::string& problem :
         Localization::CheckDirectory((folder / kLocalizationFolder).string())) {
      problems.push_back(std::move(problem));
    }
  }
  for (const std::string& problem : problems) {
    std::fprintf(stderr, "%s\n", problem.c_str());
  }
  std::printf("content check of %s: %zu problem(s)\n", folder.string().c_str(), problems.size());
  return problems.empty() ? 0 : 1;
}

int RunGame(const CommandLine& options) {
  return RunGame(options, RunHooks{});
}

int RunGame(const CommandLine& options, const RunHooks& hooks) {
  std::filesystem::path folder = ContentFolder(options);
  if (!UseContentFolder(folder)) {
    return 2;
  }
  RegisterAllKinds();
  game::RoomService::Configure(options.name_server);
  BuiltInRooms built_in_rooms;
  // Runs with no display keep off the sound card; the silent device still runs every clock.
  AudioSession audio(options.headless || options.offscreen ? AudioOutput::kSilent
                                                           : AudioOutput::kSystem);

  std::unique_ptr<PreferenceStore> store = OpenSqlitePreferenceStore(options.profile);
  CurrentStore current_store(store.get());
  StopSignals stop_signals;

  World world;
  world.MakeCurrent();
  world.SetHeadless(options.headless);
  PhysicsWorld physics(world);
  world.AddPhaseHook(Phase::kEndOfFrame, [&store] { store->EndFrame(); });
  AppEventSubscription on_background =
      AppEvents::Subscribe(AppEvent::kBackground, [&store] { store->EndFrame(); });
  AppEventSubscription on_quit =
      AppEvents::Subscribe(AppEvent::kQuit, [&store] { store->EndFrame(); });

  std::unique_ptr<Display> display;
  if (!options.headless) {
    display = Display::Open(world, options.offscreen, options.width, options.height);
    if (!display) {
      return 1;
    }
  }

  if (hooks.prepare) {
    hooks.prepare(world);
  }
  SceneManager scenes(world);
  const std::string start = options.scene.empty() ? FirstScene(scenes) : options.scene;
  int built_result = 0;
  if (hooks.scene_built) {
    scenes.SetBuiltHook([&, called = false](const std::string& scene) mutable {
      if (!called && scene == start) {
        called = true;
        built_result = hooks.scene_built(world);
      }
    });
  }
  std::shared_ptr<SceneLoadOperation> start_load = scenes.LoadAsync(start);
  if (start_load->IsDone() && !start_load->Succeeded()) {
    return 1;
  }

  // A fixed frame budget runs as fast as it can (tests, benchmarks); an open-ended run keeps to
  // the display's pace so it does not spin a core. A run that ends itself says which it wants.
  const bool paced = hooks.after_frame ? hooks.paced : !options.frames.has_value();
  const double pace = hooks.fixed_frame_length > 0.0 ? hooks.fixed_frame_length : kFrameLength;
  if (paced && options.headless) {
    Log::Info("[App] running headless in scene {0}; Ctrl-C quits", start);
  }
  int result = 0;
  RealTimeSource clock;
  double last = clock.Now();
  for (long frame = 0; !options.frames || frame < *options.frames; ++frame) {
    if (g_stop_requested) {
      break;
    }
    double now = clock.Now();
    // Offscreen frames are evenly spaced, so that a run always draws the same picture.
    if (hooks.fixed_frame_length > 0.0) {
      world.RunFrame(hooks.fixed_frame_length);
    } else {
      world.RunFrame(options.offscreen ? kFrameLength : now - last);
    }
    last = now;
    bool more = true;
    if (start_load && start_load->IsDone()) {
      if (!start_load->Succeeded()) {
        Log::Error("[App] the start scene {0} could not be loaded", start);
        world.Quit();
        AppEvents::RaiseQuit();
        return 1;
      }
      start_load.reset();
      scenes.SetBuiltHook(nullptr);
      if (built_result != 0) {
        result = built_result;
        break;
      }
      if (hooks.scene_ready) {
        result = hooks.scene_ready(world);
        if (result != 0) {
          break;
        }
      }
    } else if (!start_load && hooks.after_frame) {
      more = hooks.after_frame(world);
    }
    if (display) {
      // The picture is read before it is shown: a window's back buffer is undefined after that.
      const bool last_frame = !more || (options.frames && frame + 1 == *options.frames);
      if (last_frame && !options.screenshot.empty() &&
          !display->WriteScreenshot(options.screenshot)) {
        result = 1;
      }
      if (!start_load && hooks.picture) {
        if (const std::string path = hooks.picture(world);
            !path.empty() && !display->WriteScreenshot(path)) {
          result = 1;
        }
      }
      display->Present();
      if (display->QuitRequested()) {
        break;
      }
    }
    if (!more) {
      break;
    }
    if (paced) {
      double spent = clock.Now() - now;
      if (spent < pace) {
        std::this_thread::sleep_for(std::chrono::duration<double>(pace - spent));
      }
    }
  }
  if (hooks.finish && !start_load) {
    result = hooks.finish(world, result);
  }
  world.Quit();
  AppEvents::RaiseQuit();
  return result;
}

}  // namespace kestrel::app
