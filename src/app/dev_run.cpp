/*
 * Runs the game from a developer run file: it loads the plan, merges it with the command line and
 * hands RunGame a set of hooks. The hooks apply field overrides to the built scene, start scripted
 * input, count frames against the plan's length, switch camera views, name the pictures and write
 * a JSON report. They share the locals of RunDevRun by reference, so those must live until RunGame
 * returns. Problems come back as exit codes, and the overrides report theirs as text.
 */
#include "app/dev_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "aircraft/flight_controller.h"
#include "aircraft/vehicle.h"
#include "app/game_app.h"
#include "cameras/camera_controller.h"
#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/scene/resource_holding_context.h"

namespace kestrel::app {
namespace {

using nlohmann::json;

// A name, or a path of names from a root ("Hud/Stick").
Object* FindByPath(World& world, const std::string& path) {
  // For "Hud/Stick" this finds the root "Hud", then its child "Stick". Without a slash the first
  // part is the whole text and the loop is skipped. A missing part ends the walk with null.
  const size_t slash = path.find('/');
  Object* object = world.Find(path.substr(0, slash));
  size_t start = slash;
  while (object != nullptr && start != std::string::npos) {
    const size_t next = path.find('/', start + 1);
    // At the last part `next` is npos, which makes the length far larger than the text, and substr
    // then takes everything to the end.
    object = object->FindChild(path.substr(start + 1, next - start - 1));
    start = next;
  }
  return object;
}

// When several components match, the earliest in the object's order is taken.
Component* FirstOfKind(Object& object, const ComponentKind& kind) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    Component* component = object.ComponentAt(i);
    if (component != nullptr && kind.IsInstance(*component)) {
      return component;
    }
  }
  return nullptr;
}

// References in override values name live objects by name or path.
class OverrideContext final : public ResourceHoldingContext {
 public:
  OverrideContext(World& world, std::vector<std::shared_ptr<void>>& held)
      : ResourceHoldingContext(held), world_(world) {}

  Object* ResolveObject(const json& reference) override {
    // A missing or non-string name gives null. A reference that is not a JSON object makes value()
    // throw, and ApplyOverrides catches that.
    return Named(reference.value("object", json()));
  }
  Component* ResolveComponent(const json& reference, const ComponentKind& kind) override {
    Object* object = Named(reference.value("component", json()));
    const ComponentKind* named = kind_of(reference);
    if (object == nullptr) {
      return nullptr;
    }
    // A kind named in the reference takes precedence over the field's own kind, which serves when
    // none is named or the name is not known.
    return FirstOfKind(*object, named != nullptr ? *named : kind);
  }

 private:
  Object* Named(const json& name) {
    return name.is_string() ? FindByPath(world_, name.get<std::string>()) : nullptr;
  }
  static const ComponentKind* kind_of(const json& reference) {
    const json kind = reference.value("kind", json());
    return kind.is_string() ? ComponentKinds::Find(kind.get<std::string>()) : nullptr;
  }

  World& world_;
};

json VectorJson(Vector3 v) {
  return json::array({v.x, v.y, v.z});
}

// Describes the first flight controller in the world, or gives JSON null when there is none, so
// the report keeps its "plane" key either way.
json PlaneReport(World& world) {
  std::vector<game::FlightController*> flights = world.FindComponents<game::FlightController>();
  if (flights.empty() || flights.front() == nullptr) {
    return nullptr;
  }
  const game::FlightController& flight = *flights.front();
  const Object& object = flight.GetObject();
  const game::Vehicle* vehicle = object.GetComponent<game::Vehicle>();
  return {
      {"object", object.Name()},
      {"position", VectorJson(object.GetTransform().Position())},
      {"rotation", VectorJson(object.GetTransform().Rotation().EulerAngles())},
      {"speed", flight.Speed()},
      {"altitude", flight.Altitude()},
      {"flying", flight.isFlying},
      {"crashed", vehicle != nullptr && vehicle->crashed},
      {"throttle", flight.throttle},
      {"roll_input", flight.GetRollInput()},
      {"pitch_input", flight.GetPitchInput()},
      {"post_stall", flight.PostStallRunning()},
  };
}

// Seconds a view is entered before its picture, for the chase view and the field of view to
// settle.
constexpr double kPictureSettle = 0.5;

// The views and pictures a run file asks for, frame by frame.
class ViewDirector {
 public:
  // `screenshot` is empty in a run that draws nothing.
  ViewDirector(const DevRunPlan& plan, const std::string& screenshot, bool drawing) {
    // Times before the start count as 0. At 60 frames a second, 2.5 seconds is frame 150.
    const auto frame_of = [&](double seconds) {
      return std::lround(std::max(0.0, seconds) * plan.frame_rate);
    };
    if (!plan.camera.empty()) {
      // Added first at frame 0, so the stable sort keeps it ahead of any picture's view that is
      // also due at 0, and the picture's view wins.
      views_.push_back({0, plan.camera});
    }
    if (drawing && !plan.pictures.empty() && screenshot.empty()) {
      Log::Warning("[DevRun] {0} asks for pictures: give --screenshot FILE to have them written",
                   plan.file);
    }
    for (const DevRunPicture& picture : plan.pictures) {
      if (!picture.camera.empty()) {
        // The view comes half a second early: for a picture at 3 seconds and 60 frames a second it
        // is entered at frame 150 and the picture is due at 180.
        views_.push_back({frame_of(picture.seconds - kPictureSettle), picture.camera});
      }
      if (!screenshot.empty()) {
        pictures_.push_back({frame_of(picture.seconds), PicturePath(screenshot, picture.name)});
      }
    }
    // Both lists are read through an index that only moves forward, so they must be in order of
    // time. Entries for the same frame keep the order of the run file.
    std::stable_sort(views_.begin(), views_.end(),
                     [](const Due& a, const Due& b) { return a.frame < b.frame; });
    std::stable_sort(pictures_.begin(), pictures_.end(),
                     [](const Due& a, const Due& b) { return a.frame < b.frame; });
  }

  // After frame `frame` (counted from 1): enters the views due, each once the rig can.
  void AfterFrame(World& world, long frame) {
    // PictureDue compares against this number, so it must be set before pictures are asked for.
    frame_ = frame;
    // A view that cannot be entered yet stays at the index and is tried again after the next
    // frame, holding back those behind it. When several are due, they are entered in turn and the
    // last one remains.
    while (next_view_ < views_.size() && views_[next_view_].frame <= frame &&
           EnterCameraView(world, views_[next_view_].what)) {
      ++next_view_;
    }
  }

  // The file for this frame's picture, or empty.
  std::string PictureDue() {
    // Hands out one path a call. The test is "due or overdue", so a second picture for the same
    // frame comes out on the next call instead of being lost.
    if (next_picture_ < pictures_.size() && pictures_[next_picture_].frame <= frame_) {
      return pictures_[next_picture_++].what;
    }
    return {};
  }

 private:
  // `what` is a view's name in one list and a picture's path in the other.
  struct Due {
    long frame;
    std::string what;
  };

  std::vector<Due> views_;
  std::vector<Due> pictures_;
  size_t next_view_ = 0;
  size_t next_picture_ = 0;
  long frame_ = 0;
};

// The camera rig's view by its run-file name, or null without a rig.
json CameraReport(World& world) {
  const game::CameraController* rig = world.FindComponent<game::CameraController>();
  if (rig == nullptr) {
    return nullptr;
  }
  const int view = rig->curr_cam;
  constexpr int kViews = static_cast<int>(std::size(kDevRunCameraViews));
  // An index outside the table of names is reported as the bare number.
  return view >= 0 && view < kViews ? json(kDevRunCameraViews[view]) : json(view);
}

}  // namespace

std::string PicturePath(const std::string& screenshot, const std::string& name) {
  const std::filesystem::path base(screenshot);
  const std::string extension = base.has_extension() ? base.extension().string() : ".png";
  // "out/shot.png" with the name "dive" becomes "out/shot_dive.png"; a base without an extension
  // gets .png.
  return (base.parent_path() / (base.stem().string() + "_" + name + extension)).string();
}

// False means the rig or its player is not there yet, which makes ViewDirector try again later. A
// name that matches none of the first three selects the exterior view.
bool EnterCameraView(World& world, const std::string& view) {
  game::CameraController* rig = world.FindComponent<game::CameraController>();
  if (rig == nullptr || rig->player.Get() == nullptr) {
    return false;
  }
  if (view == "cockpit") {
    rig->InteriorCamera();
  } else if (view == "front") {
    rig->FixedFrontCamera();
  } else if (view == "top") {
    rig->FixedTopCamera();
  } else {
    rig->ExteriorCamera();
  }
  return true;
}

// Works through the entries in order and stops at the first problem, returning text that says
// where it is; empty means all were applied. Fields set before the problem keep their new values.
std::string ApplyOverrides(World& world, const std::vector<DevRunOverride>& overrides) {
  // Assets and templates named by overrides stay loaded while they are applied.
  std::vector<std::shared_ptr<void>> held;
  OverrideContext context(world, held);
  for (const DevRunOverride& entry : overrides) {
    const std::string at = "object \"" + entry.object + "\", kind \"" + entry.kind + "\"";
    const ComponentKind* kind = ComponentKinds::Find(entry.kind);
    if (kind == nullptr) {
      return at + ": no such component kind";
    }
    Object* object = FindByPath(world, entry.object);
    if (object == nullptr) {
      return at + ": no such object in the loaded scenes";
    }
    Component* component = FirstOfKind(*object, *kind);
    if (component == nullptr) {
      return at + ": the object has no component of that kind";
    }
    for (const auto& [field, value] : entry.fields.items()) {
      std::string problem;
      // A value of the wrong JSON type may throw; the exception becomes the field's problem text,
      // so the message still names object, kind and field.
      try {
        problem = kind->ApplyField(*component, field, value, context);
      } catch (const std::exception& error) {
        problem = error.what();
      }
      if (!problem.empty()) {
        return at + ", field \"" + field + "\": " + problem;
      }
    }
  }
  return {};
}

int RunDevRun(const CommandLine& options) {
  DevRunLoad load = LoadDevRun(options.dev_run);
  if (!load.error.empty()) {
    Log::Error("[DevRun] {0}", load.error);
    return kDevRunBadFile;
  }
  DevRunPlan& plan = load.plan;
  // Created before the game starts so that the report's log includes the start-up lines.
  LogCapture capture(false);

  CommandLine game = options;
  game.scene = plan.scene;
  // The plan's seconds set the length through the `after_frame` hook, so no separate frame limit
  // is passed on.
  game.frames.reset();
  // --headless always applies, while the plan's own headless setting gives way to --offscreen.
  game.headless = options.headless || (plan.headless && !options.offscreen);
  if (game.assets.empty()) {
    game.assets = plan.assets;
  }

  // At least one frame is run, even when the plan's length is 0 seconds.
  const long budget = std::max(1L, std::lround(plan.seconds * plan.frame_rate));
  // A length of 0 or less means no limit when something is drawn. Headless, it falls back to the
  // budget of one frame, since nobody could close a window.
  const bool open_ended = plan.seconds <= 0.0 && !game.headless;
  long frames = 0;
  bool overrides_applied = false;
  // Declared before `scripted`, which is built on it, so it is destroyed after it.
  Input input;
  // A run drawn at another size places its script's touches on that screen.
  const bool resized =
      options.width != CommandLine().width || options.height != CommandLine().height;
  input.SetScreenSize(resized ? options.width : plan.screen_width,
                      resized ? options.height : plan.screen_height);
  // A headless run passes an empty path, so no pictures are scheduled, but views are still entered
  // and show in the report.
  ViewDirector director(plan, game.headless ? std::string() : options.screenshot, !game.headless);
  std::unique_ptr<InputSystem> scripted;

  RunHooks hooks;
  // Every frame has the same length, which lets the report work out seconds as frames divided by
  // the rate.
  hooks.fixed_frame_length = 1.0 / plan.frame_rate;
  // Only a run in a window is paced; the others have nobody watching in real time.
  hooks.paced = !game.headless && !game.offscreen;
  hooks.scene_built = [&](World& world) {
    if (std::string problem = ApplyOverrides(world, plan.overrides); !problem.empty()) {
      Log::Error("[DevRun] {0}: {1}", plan.file, problem);
      return kDevRunBadOverride;
    }
    // Tells `finish` that the scene was built and the overrides took hold; without it no report is
    // written.
    overrides_applied = true;
    return 0;
  };
  hooks.scene_ready = [&](World& world) {
    // Frame 0 of the script is the scene's first frame. Without a script a run in the window
    // hears the person at it.
    if (plan.scripted || game.headless) {
      scripted = std::make_unique<InputSystem>(world, input, plan.inputs);
    }
    return 0;
  };
  hooks.after_frame = [&](World& world) {
    // The count goes up before use, so the director sees the first frame as 1. With a budget of
    // 150, frame 150 is the one that returns false.
    director.AfterFrame(world, ++frames);
    return frames < budget || open_ended;
  };
  hooks.picture = [&](World&) { return director.PictureDue(); };
  hooks.finish = [&](World& world, int result) {
    // The scripted input was built on this world, so it is released while the world still exists.
    scripted.reset();
    if (!overrides_applied || plan.report.empty()) {
      return result;
    }
    json report = {
        {"scene", plan.scene},
        {"frames", frames},
        {"seconds", static_cast<double>(frames) / plan.frame_rate},
        {"exit_code", result},
        {"plane", PlaneReport(world)},
        {"camera", CameraReport(world)},
    };
    // Lines above the info level appear here as well as in the full log, so problems can be read
    // without searching it.
    json alerts = json::array();
    json log = json::array();
    for (const LogLine& line : capture.Lines()) {
      log.push_back({{"level", LogLevelName(line.level)}, {"text", line.text}});
      if (line.level != LogLevel::kInfo) {
        alerts.push_back(line.text);
      }
    }
    report["alerts"] = std::move(alerts);
    report["log"] = std::move(log);
    std::ofstream out(plan.report, std::ios::binary | std::ios::trunc);
    // Log lines may carry bytes that are not UTF-8 (a file name from the command line, a peer's
    // text); they become U+FFFD rather than stop the report.
    out << report.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    // Closing flushes the buffer, so the check below also catches a write that fails at the very
    // end.
    out.close();
    if (!out) {
      Log::Error("[DevRun] the report {0} could not be written", plan.report);
      // An earlier failure keeps its own exit code; the report's code is used only for a run that
      // was otherwise successful.
      return result != 0 ? result : kDevRunReportNotWritten;
    }
    Log::Info("[DevRun] report written to {0}", plan.report);
    return result;
  };
  return RunGame(game, hooks);
}

}  // namespace kestrel::app
