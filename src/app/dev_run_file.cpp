/*
 * Turns a run file into a DevRunPlan by checking the JSON entry by entry and stopping at the first
 * problem. LoadDevRun parses the file, ReadPlan fills the plan, and ReadInputs passes the events
 * to an InputReader, which converts seconds to frames and queues steps on plan.inputs. Helpers
 * signal failure with false, nullopt or a non-empty text; their callers add the file and the entry
 * in front, so a single string travels back up. The frame rate has to be in the plan before events
 * are read, since their frames are computed from it. A plan returned with an error may be partly
 * filled.
 */
#include "app/dev_run_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "platform/input/input.h"
#include "platform/scene/json_file.h"

namespace kestrel::app {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A day of game time: longer runs and later events are refused rather than overflow the frame
// count.
constexpr double kMaxSeconds = 86400.0;

// Event times pass zero_allowed as true, durations as false: 0 is a valid moment but not a valid
// length. The upper limit is inclusive, so 86400 itself passes.
bool IsSeconds(const json& value, bool zero_allowed) {
  if (!value.is_number() || !std::isfinite(value.get<double>())) {
    return false;
  }
  const double seconds = value.get<double>();
  return (zero_allowed ? seconds >= 0.0 : seconds > 0.0) && seconds <= kMaxSeconds;
}

// Reads a JSON file; nullopt with `error` set when it cannot be read or parsed.
std::optional<json> ReadJson(const fs::path& path, std::string& error) {
  JsonFileResult read = ReadJsonFile(path);
  // This text has to match the one ReadJsonFile gives exactly; otherwise a missing file falls
  // through to the next branch and is reported as invalid JSON.
  if (read.error == "cannot open") {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  if (!read.Ok()) {
    error = path.string() + ": not valid JSON (" + read.error + ")";
    return std::nullopt;
  }
  // Duplicate keys do not stop the load. This has to come before the move below, while `read`
  // still holds its value.
  WarnDuplicateKeys(read, "[DevRun]", path.string());
  // `read.value` is a member, not a local, so without std::move the whole JSON tree would be
  // copied.
  return std::move(read.value);
}

// A whole number from `min` to `max`; a value that would not fit an int is refused, not wrapped.
bool WholeNumber(const json& value, int min, int max, int& out) {
  // Large unsigned values are refused before the signed read: 18446744073709551615 would come out
  // of it as -1, which a negative `min` could let through.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
      return false;
    }
  } else if (!value.is_number_integer()) {
    // A float is refused even when its value is whole: 60.0 is not an integer to the JSON library.
    return false;
  }
  const std::int64_t number = value.get<std::int64_t>();
  if (number < min || number > max) {
    return false;
  }
  // `out` is written only on success, so a caller's default survives a refused value.
  out = static_cast<int>(number);
  return true;
}

// A name as written, or the kind of value given instead of one (an array could be any size).
std::string Shown(const json& value) {
  return value.is_string() ? value.dump() : JsonTypeName(value);
}

// With "runs/a.json", "inputs.json" becomes "runs/inputs.json" and "../assets" becomes
// "runs/../assets", not simplified. A run file given without a folder has an empty parent, which
// leaves the path relative to the working directory.
fs::path Beside(const fs::path& file, const std::string& relative) {
  const fs::path path(relative);
  return path.is_absolute() ? path : file.parent_path() / path;
}

// Looks a name up by exact, case-sensitive match; nullopt when no row has it.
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

// Letters and digits are computed by offset, "C" being kA + 2, which relies on kA to kZ and k0 to
// k9 being consecutive in Key. Lower-case letters match neither the ranges nor the table and are
// unknown.
std::optional<Key> KeyNamed(const std::string& name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    return static_cast<Key>(static_cast<int>(Key::kA) + (name[0] - 'A'));
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    return static_cast<Key>(static_cast<int>(Key::k0) + (name[0] - '0'));
  }
  // The count has to equal the number of rows: a larger one would leave rows with a null name, and
  // Named compares a std::string with it.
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

// On failure `out.x` may already be written, so callers must not use `out` after false.
bool ReadVector2(const json& value, Vector2& out) {
  return value.is_array() && value.size() == 2 && JsonToFloat(value[0], out.x) &&
         JsonToFloat(value[1], out.y);
}

// Turns one input event into scripted steps; empty on success, else what was wrong.
class InputReader {
 public:
  // Keeps a reference to the script, which must outlive the reader, but copies the rate: a later
  // change to the plan's frame rate would not be seen.
  InputReader(ScriptedInput& script, int frame_rate) : script_(script), rate_(frame_rate) {}

  // The first action found, in the order key, touch, axis, button, tilt, decides how the event is
  // read; further actions in the same object are ignored.
  std::string Read(const json& event) {
    if (!event.is_object()) {
      return "an event must be an object";
    }
    // `contains` has to come before the index: operator[] on a const json with a missing key is
    // undefined behaviour. The same order is kept throughout these readers.
    if (!event.contains("time") || !IsSeconds(event["time"], true)) {
      return "\"time\" must be a number of seconds from 0 to 86400";
    }
    // Set before the branches below, because the Read helpers take the event's frame from this
    // field.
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
      Vector3 g;
      if (!tilt.is_array() || tilt.size() != 3 || !JsonToFloat(tilt[0], g.x) ||
          !JsonToFloat(tilt[1], g.y) || !JsonToFloat(tilt[2], g.z)) {
        return "\"tilt\" must be [x, y, z]";
      }
      script_.Tilt(frame_, g);
      return {};
    }
    return "an event needs one of \"key\", \"touch\", \"axis\", \"button\" or \"tilt\"";
  }

 private:
  // Rounds to the nearest frame: 1.01 s at 60 frames per second is 60.6, so frame 61. The largest
  // accepted input, 86400 s at 1000, gives 86400000, which fits an int.
  int Frames(double seconds) const { return static_cast<int>(std::lround(seconds * rate_)); }

  std::string ReadKey(const json& event) {
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    const std::optional<Key> key =
        event["key"].is_string() ? KeyNamed(event["key"].get<std::string>()) : std::nullopt;
    if (!key) {
      return "unknown key " + Shown(event["key"]);
    }
    // "hold" wins when the event has "down" as well.
    if (event.contains("hold")) {
      if (!IsSeconds(event["hold"], false)) {
        return "\"hold\" must be a number of seconds above 0, at most 86400";
      }
      // A short hold can round to nothing: 0.005 s at 60 is 0.3, so 0 frames. It is raised to 1
      // because the length was accepted as above 0.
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
    int id = 0;
    if (!WholeNumber(event["touch"], 0, std::numeric_limits<int>::max(), id)) {
      return "\"touch\" must be a whole number of 0 or more (the finger's id)";
    }
    Vector2 at;
    // "drag" is looked for before the single actions and wins over them.
    if (event.contains("drag")) {
      const json& drag = event["drag"];
      Vector2 to;
      if (!drag.is_object() || !drag.contains("from") || !ReadVector2(drag["from"], at) ||
          !drag.contains("to") || !ReadVector2(drag["to"], to) || !drag.contains("seconds") ||
          !IsSeconds(drag["seconds"], false)) {
        return "\"drag\" must be {\"from\": [x, y], \"to\": [x, y], \"seconds\": s above 0}";
      }
      // As with a key's hold, a drag shorter than half a frame still gets one frame.
      script_.Drag(frame_, id, at, to, std::max(Frames(drag["seconds"].get<double>()), 1));
      return {};
    }
    // The order matters when an event names several actions: the first in this list is used and
    // the loop returns.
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
        // Captured by value, since the stored step outlives this function's locals.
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

  // Leaves `pad` at 0 when the event names none. The text returned is empty on success, and
  // callers must check it before using `pad`.
  std::string ReadPad(const json& event, int& pad) {
    pad = 0;
    if (event.contains("pad")) {
      if (!WholeNumber(event["pad"], 0, Input::kMaxGamepads - 1, pad)) {
        return "\"pad\" must be 0 to " + std::to_string(Input::kMaxGamepads - 1);
      }
    }
    return {};
  }

  std::string ReadAxis(const json& event) {
    const std::optional<GamepadAxis> axis =
        event["axis"].is_string() ? AxisNamed(event["axis"].get<std::string>()) : std::nullopt;
    if (!axis) {
      return "unknown axis " + Shown(event["axis"]);
    }
    float value = 0.0f;
    if (!event.contains("value") || !JsonToFloat(event["value"], value)) {
      return "an axis event needs a \"value\" number";
    }
    int pad = 0;
    if (std::string error = ReadPad(event, pad); !error.empty()) {
      return error;
    }
    // The script has no event for plugging a pad in, so pad steps mark their pad as connected
    // before setting its state.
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
      return "unknown button " + Shown(event["button"]);
    }
    // Unlike a key, a pad button has no "hold": press and release are two events.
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
  // The frame of the event being read; Read sets it anew for each event that has a valid time.
  int frame_ = 0;
};

// Reads the input script (a file, or its content inline) into the plan; empty on success.
std::string ReadInputs(const json& inputs, const fs::path& run_file, DevRunPlan& plan) {
  // Names the source for error texts: the run file while the content is inline, the script's own
  // path once that has been read.
  std::string where = run_file.string() + ": \"inputs\"";
  json content = inputs;
  if (inputs.is_string()) {
    const fs::path path = Beside(run_file, inputs.get<std::string>());
    std::string error;
    std::optional<json> read = ReadJson(path, error);
    if (!read) {
      // Returned as it is, because ReadJson has already put the path in front.
      return error;
    }
    content = std::move(*read);
    where = path.string();
  }
  // Points into `content`, which must stay alive and unchanged until the loop below is done.
  const json* events = &content;
  if (content.is_object()) {
    // Only the object form can carry a screen size; a bare array of events keeps the plan's 1280
    // by 720.
    if (content.contains("screen")) {
      const json& screen = content["screen"];
      constexpr int kMaxPixels = 65536;
      if (!screen.is_array() || screen.size() != 2 ||
          !WholeNumber(screen[0], 1, kMaxPixels, plan.screen_width) ||
          !WholeNumber(screen[1], 1, kMaxPixels, plan.screen_height)) {
        return where + ": \"screen\" must be [width, height] in whole pixels, 1 to 65536";
      }
    }
    if (!content.contains("events")) {
      return where + ": needs \"events\"";
    }
    events = &content["events"];
  }
  if (!events->is_array()) {
    return where + ": the events must be an array";
  }
  // The plan's frame rate has to be final here: an event at 2 s lands on frame 120 at 60, but on
  // frame 60 at 30.
  InputReader reader(plan.inputs, plan.frame_rate);
  // Events are passed on in file order, without sorting by time. The index in an error counts from
  // 0.
  for (size_t i = 0; i < events->size(); ++i) {
    if (std::string error = reader.Read((*events)[i]); !error.empty()) {
      return where + ": event " + std::to_string(i) + ": " + error;
    }
  }
  return {};
}

// Used in error texts only; it has to be kept in step with kDevRunCameraViews by hand.
constexpr const char* kViewChoice = "\"exterior\", \"cockpit\", \"front\" or \"top\"";

bool CameraView(const json& value, std::string& out) {
  if (!value.is_string()) {
    return false;
  }
  const std::string name = value.get<std::string>();
  // `name` is a std::string so that the comparison is by content; a const char* would be compared
  // by address.
  if (std::find(std::begin(kDevRunCameraViews), std::end(kDevRunCameraViews), name) ==
      std::end(kDevRunCameraViews)) {
    return false;
  }
  out = name;
  return true;
}

// Letters, digits, '-' and '_': a picture's name becomes part of a file name.
bool PictureName(const json& value, std::string& out) {
  if (!value.is_string()) {
    return false;
  }
  const std::string name = value.get<std::string>();
  // Spelled-out ranges do not depend on the locale. Separators and dots fail too, so a name cannot
  // add a folder or an extension.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
  // The empty test is needed on its own, since all_of is true for an empty string.
  if (name.empty() || !plain) {
    return false;
  }
  out = name;
  return true;
}

// Error texts here name the picture but not the file; ReadPlan adds that.
std::string ReadPictures(const json& pictures, DevRunPlan& plan) {
  if (!pictures.is_array()) {
    return "\"pictures\" must be an array";
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    const json& entry = pictures[i];
    const std::string at = "picture " + std::to_string(i) + ": ";
    if (!entry.is_object()) {
      return at + "must be an object";
    }
    DevRunPicture picture;
    if (!entry.contains("seconds") || !IsSeconds(entry["seconds"], false)) {
      return at + "\"seconds\" must be a number above 0, at most 86400";
    }
    picture.seconds = entry["seconds"].get<double>();
    if (!entry.contains("name") || !PictureName(entry["name"], picture.name)) {
      return at + "\"name\" must be letters, digits, - or _";
    }
    if (entry.contains("camera") && !CameraView(entry["camera"], picture.camera)) {
      return at + "\"camera\" must be " + kViewChoice;
    }
    // Added only once the whole entry has passed, so the list never holds a half-read picture.
    plan.pictures.push_back(std::move(picture));
  }
  return {};
}

// The order of reading matters in two places: "headless" before "seconds", whose absence it
// decides on, and "frame_rate" before "inputs", whose times it converts.
std::string ReadPlan(const json& file, const fs::path& path, DevRunPlan& plan) {
  const std::string where = path.string() + ": ";
  if (!file.is_object()) {
    return where + "must hold an object";
  }
  // A new entry has to be listed here as well as read below, or files using it are refused.
  // Refusing unknown names keeps a misspelt entry from being silently ignored.
  static const char* const kKnown[] = {"scene",      "assets",   "overrides", "inputs", "seconds",
                                       "frame_rate", "headless", "report",    "camera", "pictures"};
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
    if (!WholeNumber(rate, 1, 1000, plan.frame_rate)) {
      return where + "\"frame_rate\" must be a whole number from 1 to 1000";
    }
  }
  if (file.contains("headless")) {
    if (!file["headless"].is_boolean()) {
      return where + "\"headless\" must be true or false";
    }
    plan.headless = file["headless"].get<bool>();
  }
  // Only a run in the window may go on until it is closed.
  const bool seconds_given = file.contains("seconds");
  // A given value is checked whatever the mode; a missing one is an error only when headless. So
  // {"headless": false} without "seconds" passes, while leaving out both fails because headless
  // defaults to true.
  if (seconds_given ? !IsSeconds(file["seconds"], false) : plan.headless) {
    return where + "\"seconds\" must be a number above 0, at most 86400 (only a run in the " +
           "window may leave it out)";
  }
  // 0.0 stands for a run with no set end. It cannot be confused with a value from the file, as
  // IsSeconds refuses 0 here.
  plan.seconds = seconds_given ? file["seconds"].get<double>() : 0.0;
  for (const char* name : {"assets", "report"}) {
    if (!file.contains(name)) {
      continue;
    }
    if (!file[name].is_string() || file[name].get<std::string>().empty()) {
      return where + "\"" + name + "\" must be a path";
    }
    // Resolved against the run file's folder now, so the plan's users need not know where that
    // file was.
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
      // Only the shape is checked here; whether the object, kind and fields exist can be told only
      // against a loaded world, in ApplyOverrides.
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
  if (file.contains("camera")) {
    if (!CameraView(file["camera"], plan.camera)) {
      return where + "\"camera\" must be " + kViewChoice;
    }
  }
  if (file.contains("pictures")) {
    if (std::string error = ReadPictures(file["pictures"], plan); !error.empty()) {
      return where + error;
    }
  }
  if (file.contains("inputs")) {
    // Set even when the list of events turns out empty: giving "inputs" at all is what makes the
    // run scripted.
    plan.scripted = true;
    return ReadInputs(file["inputs"], path, plan);
  }
  return {};
}

}  // namespace

// An empty `error` is the only sign of success; `plan.file` is filled in either way.
DevRunLoad LoadDevRun(const std::string& path) {
  DevRunLoad load;
  load.plan.file = path;
  std::optional<json> file = ReadJson(path, load.error);
  // When there is no value, ReadJson has already set `load.error`.
  if (file) {
    load.error = ReadPlan(*file, fs::path(path), load.plan);
  }
  return load;
}

}  // namespace kestrel::app
