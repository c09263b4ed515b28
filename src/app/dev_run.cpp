#include "app/dev_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

#include "aircraft/flight_controller.h"
#include "aircraft/vehicle.h"
#include "app/chase_view.h"
#include "app/desk_pilot.h"
#include "app/game_app.h"
#include "platform/core/component_kind.h"
#include "platform/core/data_asset.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"

namespace kestrel::app {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A day of game time: longer runs and later events are refused rather than overflow the frame
// count.
constexpr double kMaxSeconds = 86400.0;

bool IsSeconds(const json& value, bool zero_allowed) {
  if (!value.is_number() || !std::isfinite(value.get<double>())) {
    return false;
  }
  const double seconds = value.get<double>();
  return (zero_allowed ? seconds >= 0.0 : seconds > 0.0) && seconds <= kMaxSeconds;
}

// Reads a JSON file; nullopt with `error` set when it cannot be read or parsed.
std::optional<json> ReadJson(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  json parsed = json::parse(in, nullptr, false);
  if (parsed.is_discarded()) {
    error = path.string() + ": not valid JSON";
    return std::nullopt;
  }
  return parsed;
}

fs::path Beside(const fs::path& file, const std::string& relative) {
  const fs::path path(relative);
  return path.is_absolute() ? path : file.parent_path() / path;
}

template <typename E, size_t N>
std::optional<E> Named(const std::array<std::pair<const char*, E>, N>& table,
                       const std::string& name) {
  for (const auto& [text, value] : table) {
    if (name == text) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<Key> KeyNamed(const std::string& name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    return static_cast<Key>(static_cast<int>(Key::kA) + (name[0] - 'A'));
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    return static_cast<Key>(static_cast<int>(Key::k0) + (name[0] - '0'));
  }
  static constexpr std::array<std::pair<const char*, Key>, 13> kKeys{{
      {"Escape", Key::kEscape},
      {"Space", Key::kSpace},
      {"Return", Key::kReturn},
      {"Tab", Key::kTab},
      {"Backspace", Key::kBackspace},
      {"LeftShift", Key::kLeftShift},
      {"RightShift", Key::kRightShift},
      {"LeftControl", Key::kLeftControl},
      {"RightControl", Key::kRightControl},
      {"Up", Key::kUp},
      {"Down", Key::kDown},
      {"Left", Key::kLeft},
      {"Right", Key::kRight},
  }};
  return Named(kKeys, name);
}

std::optional<GamepadAxis> AxisNamed(const std::string& name) {
  static constexpr std::array<std::pair<const char*, GamepadAxis>, 6> kAxes{{
      {"LeftX", GamepadAxis::kLeftX},
      {"LeftY", GamepadAxis::kLeftY},
      {"RightX", GamepadAxis::kRightX},
      {"RightY", GamepadAxis::kRightY},
      {"LeftTrigger", GamepadAxis::kLeftTrigger},
      {"RightTrigger", GamepadAxis::kRightTrigger},
  }};
  return Named(kAxes, name);
}

std::optional<GamepadButton> ButtonNamed(const std::string& name) {
  static constexpr std::array<std::pair<const char*, GamepadButton>, 12> kButtons{{
      {"A", GamepadButton::kA},
      {"B", GamepadButton::kB},
      {"X", GamepadButton::kX},
      {"Y", GamepadButton::kY},
      {"Back", GamepadButton::kBack},
      {"Start", GamepadButton::kStart},
      {"LeftShoulder", GamepadButton::kLeftShoulder},
      {"RightShoulder", GamepadButton::kRightShoulder},
      {"DpadUp", GamepadButton::kDpadUp},
      {"DpadDown", GamepadButton::kDpadDown},
      {"DpadLeft", GamepadButton::kDpadLeft},
      {"DpadRight", GamepadButton::kDpadRight},
  }};
  return Named(kButtons, name);
}

bool IsNumber(const json& value) {
  return value.is_number() && std::isfinite(value.get<double>());
}

bool ReadVector2(const json& value, Vector2& out) {
  if (!value.is_array() || value.size() != 2 || !IsNumber(value[0]) || !IsNumber(value[1])) {
    return false;
  }
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

// Turns one input event into scripted steps; empty on success, else what was wrong.
class InputReader {
 public:
  InputReader(ScriptedInput& script, int frame_rate) : script_(script), rate_(frame_rate) {}

  std::string Read(const json& event) {
    if (!event.is_object()) {
      return "an event must be an object";
    }
    if (!event.contains("time") || !IsSeconds(event["time"], true)) {
      return "\"time\" must be a number of seconds from 0 to 86400";
    }
    frame_ = Frames(event["time"].get<double>());
    if (event.contains("key")) {
      return ReadKey(event);
    }
    if (event.contains("touch")) {
      return ReadTouch(event);
    }
    if (event.contains("axis")) {
      return ReadAxis(event);
    }
    if (event.contains("button")) {
      return ReadButton(event);
    }
    if (event.contains("tilt")) {
      const json& tilt = event["tilt"];
      if (!tilt.is_array() || tilt.size() != 3 || !IsNumber(tilt[0]) || !IsNumber(tilt[1]) ||
          !IsNumber(tilt[2])) {
        return "\"tilt\" must be [x, y, z]";
      }
      script_.Tilt(frame_, {tilt[0].get<float>(), tilt[1].get<float>(), tilt[2].get<float>()});
      return {};
    }
    return "an event needs one of \"key\", \"touch\", \"axis\", \"button\" or \"tilt\"";
  }

 private:
  int Frames(double seconds) const { return static_cast<int>(std::lround(seconds * rate_)); }

  std::string ReadKey(const json& event) {
    const std::optional<Key> key =
        event["key"].is_string() ? KeyNamed(event["key"].get<std::string>()) : std::nullopt;
    if (!key) {
      return "unknown key " + event["key"].dump();
    }
    if (event.contains("hold")) {
      if (!IsSeconds(event["hold"], false)) {
        return "\"hold\" must be a number of seconds above 0, at most 86400";
      }
      script_.HoldKey(frame_, *key, std::max(Frames(event["hold"].get<double>()), 1));
      return {};
    }
    if (!event.contains("down") || !event["down"].is_boolean()) {
      return "a key event needs \"down\": true|false or \"hold\": seconds";
    }
    if (event["down"].get<bool>()) {
      script_.KeyDown(frame_, *key);
    } else {
      script_.KeyUp(frame_, *key);
    }
    return {};
  }

  std::string ReadTouch(const json& event) {
    if (!event["touch"].is_number_integer()) {
      return "\"touch\" must be a whole number (the finger's id)";
    }
    const int id = event["touch"].get<int>();
    Vector2 at;
    if (event.contains("drag")) {
      const json& drag = event["drag"];
      Vector2 to;
      if (!drag.is_object() || !drag.contains("from") || !ReadVector2(drag["from"], at) ||
          !drag.contains("to") || !ReadVector2(drag["to"], to) || !drag.contains("seconds") ||
          !IsSeconds(drag["seconds"], false)) {
        return "\"drag\" must be {\"from\": [x, y], \"to\": [x, y], \"seconds\": s above 0}";
      }
      script_.Drag(frame_, id, at, to, std::max(Frames(drag["seconds"].get<double>()), 1));
      return {};
    }
    for (const char* action : {"tap", "down", "move", "up"}) {
      if (!event.contains(action)) {
        continue;
      }
      if (!ReadVector2(event[action], at)) {
        return std::string("\"") + action + "\" must be [x, y] in screen pixels";
      }
      const std::string name = action;
      if (name == "tap") {
        script_.Tap(frame_, id, at);
      } else if (name == "down") {
        script_.At(frame_, [id, at](Input& in) { in.TouchDown(id, at); });
      } else if (name == "move") {
        script_.At(frame_, [id, at](Input& in) { in.TouchMove(id, at); });
      } else {
        script_.At(frame_, [id, at](Input& in) { in.TouchUp(id, at); });
      }
      return {};
    }
    return "a touch event needs one of \"tap\", \"down\", \"move\", \"up\" or \"drag\"";
  }

  std::string ReadPad(const json& event, int& pad) {
    pad = 0;
    if (event.contains("pad")) {
      if (!event["pad"].is_number_integer() || event["pad"].get<int>() < 0 ||
          event["pad"].get<int>() >= Input::kMaxGamepads) {
        return "\"pad\" must be 0 to " + std::to_string(Input::kMaxGamepads - 1);
      }
      pad = event["pad"].get<int>();
    }
    return {};
  }

  std::string ReadAxis(const json& event) {
    const std::optional<GamepadAxis> axis =
        event["axis"].is_string() ? AxisNamed(event["axis"].get<std::string>()) : std::nullopt;
    if (!axis) {
      return "unknown axis " + event["axis"].dump();
    }
    if (!event.contains("value") || !IsNumber(event["value"])) {
      return "an axis event needs a \"value\" number";
    }
    int pad = 0;
    if (std::string error = ReadPad(event, pad); !error.empty()) {
      return error;
    }
    const float value = event["value"].get<float>();
    script_.At(frame_, [pad, axis = *axis, value](Input& in) {
      in.SetGamepadConnected(pad, true);
      in.SetGamepadAxis(pad, axis, value);
    });
    return {};
  }

  std::string ReadButton(const json& event) {
    const std::optional<GamepadButton> button =
        event["button"].is_string() ? ButtonNamed(event["button"].get<std::string>())
                                    : std::nullopt;
    if (!button) {
      return "unknown button " + event["button"].dump();
    }
    if (!event.contains("down") || !event["down"].is_boolean()) {
      return "a button event needs \"down\": true|false";
    }
    int pad = 0;
    if (std::string error = ReadPad(event, pad); !error.empty()) {
      return error;
    }
    const bool down = event["down"].get<bool>();
    script_.At(frame_, [pad, button = *button, down](Input& in) {
      in.SetGamepadConnected(pad, true);
      in.SetGamepadButton(pad, button, down);
    });
    return {};
  }

  ScriptedInput& script_;
  int rate_;
  int frame_ = 0;
};

// Reads the input script (a file, or its content inline) into the plan; empty on success.
std::string ReadInputs(const json& inputs, const fs::path& run_file, DevRunPlan& plan) {
  std::string where = run_file.string() + ": \"inputs\"";
  json content = inputs;
  if (inputs.is_string()) {
    const fs::path path = Beside(run_file, inputs.get<std::string>());
    std::string error;
    std::optional<json> read = ReadJson(path, error);
    if (!read) {
      return error;
    }
    content = std::move(*read);
    where = path.string();
  }
  const json* events = &content;
  if (content.is_object()) {
    if (content.contains("screen")) {
      const json& screen = content["screen"];
      if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() ||
          !screen[1].is_number_integer() || screen[0].get<int>() < 1 || screen[1].get<int>() < 1) {
        return where + ": \"screen\" must be [width, height] in whole pixels";
      }
      plan.screen_width = screen[0].get<int>();
      plan.screen_height = screen[1].get<int>();
    }
    if (!content.contains("events")) {
      return where + ": needs \"events\"";
    }
    events = &content["events"];
  }
  if (!events->is_array()) {
    return where + ": the events must be an array";
  }
  InputReader reader(plan.inputs, plan.frame_rate);
  for (size_t i = 0; i < events->size(); ++i) {
    if (std::string error = reader.Read((*events)[i]); !error.empty()) {
      return where + ": event " + std::to_string(i) + ": " + error;
    }
  }
  return {};
}

std::string ReadPlan(const json& file, const fs::path& path, DevRunPlan& plan) {
  const std::string where = path.string() + ": ";
  if (!file.is_object()) {
    return where + "must hold an object";
  }
  static const char* const kKnown[] = {"scene",   "assets",     "overrides", "inputs",
                                       "seconds", "frame_rate", "headless",  "report"};
  for (const auto& [name, value] : file.items()) {
    if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown)) {
      return where + "unknown entry \"" + name + "\"";
    }
  }
  if (!file.contains("scene") || !file["scene"].is_string() ||
      file["scene"].get<std::string>().empty()) {
    return where + "\"scene\" must name a scene";
  }
  plan.scene = file["scene"].get<std::string>();
  if (file.contains("frame_rate")) {
    const json& rate = file["frame_rate"];
    if (!rate.is_number_integer() || rate.get<int>() < 1 || rate.get<int>() > 1000) {
      return where + "\"frame_rate\" must be a whole number from 1 to 1000";
    }
    plan.frame_rate = rate.get<int>();
  }
  if (file.contains("headless")) {
    if (!file["headless"].is_boolean()) {
      return where + "\"headless\" must be true or false";
    }
    plan.headless = file["headless"].get<bool>();
  }
  // Only a run in the window may go on until it is closed.
  const bool seconds_given = file.contains("seconds");
  if (seconds_given ? !IsSeconds(file["seconds"], false) : plan.headless) {
    return where + "\"seconds\" must be a number above 0, at most 86400 (only a run in the " +
           "window may leave it out)";
  }
  plan.seconds = seconds_given ? file["seconds"].get<double>() : 0.0;
  for (const char* name : {"assets", "report"}) {
    if (!file.contains(name)) {
      continue;
    }
    if (!file[name].is_string() || file[name].get<std::string>().empty()) {
      return where + "\"" + name + "\" must be a path";
    }
    const std::string resolved = Beside(path, file[name].get<std::string>()).string();
    (std::string(name) == "assets" ? plan.assets : plan.report) = resolved;
  }
  if (file.contains("overrides")) {
    const json& overrides = file["overrides"];
    if (!overrides.is_array()) {
      return where + "\"overrides\" must be an array";
    }
    for (size_t i = 0; i < overrides.size(); ++i) {
      const json& entry = overrides[i];
      const std::string at = where + "override " + std::to_string(i) + ": ";
      if (!entry.is_object() || !entry.contains("object") || !entry["object"].is_string() ||
          !entry.contains("kind") || !entry["kind"].is_string()) {
        return at + "needs \"object\" and \"kind\" names";
      }
      if (!entry.contains("fields") || !entry["fields"].is_object()) {
        return at + "\"fields\" must be an object";
      }
      plan.overrides.push_back(
          {entry["object"].get<std::string>(), entry["kind"].get<std::string>(), entry["fields"]});
    }
  }
  if (file.contains("inputs")) {
    plan.scripted = true;
    return ReadInputs(file["inputs"], path, plan);
  }
  return {};
}

// A name, or a path of names from a root ("Hud/Stick").
Object* FindByPath(World& world, const std::string& path) {
  const size_t slash = path.find('/');
  Object* object = world.Find(path.substr(0, slash));
  size_t start = slash;
  while (object != nullptr && start != std::string::npos) {
    const size_t next = path.find('/', start + 1);
    object = object->FindChild(path.substr(start + 1, next - start - 1));
    start = next;
  }
  return object;
}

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
class OverrideContext final : public FieldContext {
 public:
  explicit OverrideContext(World& world) : world_(world) {}

  Object* ResolveObject(const json& reference) override {
    return Named(reference.value("object", json()));
  }
  Component* ResolveComponent(const json& reference, const ComponentKind& kind) override {
    Object* object = Named(reference.value("component", json()));
    const ComponentKind* named = kind_of(reference);
    if (object == nullptr) {
      return nullptr;
    }
    return FirstOfKind(*object, named != nullptr ? *named : kind);
  }
  std::shared_ptr<DataAsset> LoadAsset(const std::string& path) override {
    std::shared_ptr<DataAsset> asset = Resources::Load<DataAsset>(path);
    if (asset) {
      held_.push_back(asset);
    }
    return asset;
  }
  Object* LoadTemplate(const std::string& path) override {
    std::shared_ptr<TemplateFile> loaded = Resources::Load<TemplateFile>(path);
    if (!loaded) {
      return nullptr;
    }
    held_.push_back(loaded);
    return loaded->Root();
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
  // Assets and templates named by overrides stay loaded for the run.
  std::vector<std::shared_ptr<void>> held_;
};

json VectorJson(Vector3 v) {
  return json::array({v.x, v.y, v.z});
}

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

// What the game has no parts for yet, so that a person can fly and see: controls from the desk
// whenever the scene has a gameplay controller, and a chase camera when the run draws pictures
// and the scene brings no camera.
void AddStandIns(World& world, bool drawing) {
  Object& stand_ins = world.CreateObject("DevRunStandIns");
  stand_ins.AddComponent<DeskPilot>();
  if (drawing && world.FindComponent<Camera>() == nullptr) {
    stand_ins.AddComponent<ChaseView>();
    Log::Info(
        "[DevRun] the scene has no camera: a chase view follows the plane. W/S pitch, A/D roll, "
        "Q/E rudder, Shift/Control throttle, B brakes, Space launches from the carrier");
  }
}

}  // namespace

DevRunLoad LoadDevRun(const std::string& path) {
  DevRunLoad load;
  load.plan.file = path;
  std::optional<json> file = ReadJson(path, load.error);
  if (file) {
    load.error = ReadPlan(*file, fs::path(path), load.plan);
  }
  return load;
}

std::string ApplyOverrides(World& world, const std::vector<DevRunOverride>& overrides) {
  OverrideContext context(world);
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
  LogCapture capture(false);

  CommandLine game = options;
  game.scene = plan.scene;
  game.frames.reset();
  game.headless = options.headless || (plan.headless && !options.offscreen);
  if (game.assets.empty()) {
    game.assets = plan.assets;
  }

  const long budget = std::max(1L, std::lround(plan.seconds * plan.frame_rate));
  const bool open_ended = plan.seconds <= 0.0 && !game.headless;
  long frames = 0;
  bool overrides_applied = false;
  Input input;
  input.SetScreenSize(plan.screen_width, plan.screen_height);
  std::unique_ptr<InputSystem> scripted;

  RunHooks hooks;
  hooks.fixed_frame_length = 1.0 / plan.frame_rate;
  hooks.paced = !game.headless && !game.offscreen;
  hooks.scene_built = [&](World& world) {
    if (std::string problem = ApplyOverrides(world, plan.overrides); !problem.empty()) {
      Log::Error("[DevRun] {0}: {1}", plan.file, problem);
      return kDevRunBadOverride;
    }
    overrides_applied = true;
    return 0;
  };
  hooks.scene_ready = [&](World& world) {
    // Frame 0 of the script is the scene's first frame. Without a script a run in the window
    // hears the person at it.
    if (plan.scripted || game.headless) {
      scripted = std::make_unique<InputSystem>(world, input, plan.inputs);
    }
    AddStandIns(world, !game.headless);
    return 0;
  };
  hooks.after_frame = [&](World&) { return ++frames < budget || open_ended; };
  hooks.finish = [&](World& world, int result) {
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
    };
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
    out << report.dump(2) << '\n';
    out.close();
    if (!out) {
      Log::Error("[DevRun] the report {0} could not be written", plan.report);
      return result != 0 ? result : kDevRunReportNotWritten;
    }
    Log::Info("[DevRun] report written to {0}", plan.report);
    return result;
  };
  return RunGame(game, hooks);
}

}  // namespace kestrel::app
