#pragma once
// The developer run: one scene, changed and driven from files, for a fixed length of game time,
// with a report at the end. For tests, benchmarks and people trying a change.
//
// The run file (JSON; relative paths are relative to its folder):
//   {"scene": "Gameplay",                          the catalogue name, required
//    "assets": "../assets",                        content folder (default: the game's)
//    "overrides": [{"object": "MainGameplay",      an object's name, or a path "Root/Child"
//                   "kind": "MainGameplay",        a registered component kind on it
//                   "fields": {"lives": 3}}],      values as in scene files
//    "inputs": "inputs.json",                      a scripted input file, or its content inline
//    "seconds": 20,                                game time to run once the scene is up, > 0;
//                                                  a run in the window may leave it out and
//                                                  goes on until the window closes
//    "frame_rate": 60,                             frames per game second (1..1000, default 60)
//    "headless": true,                             default true; false opens the window
//    "report": "report.json"}                      where the report goes (default: none)
// Overrides are applied as soon as the scene's objects are built, before their creation
// callbacks, so OnCreate already sees them. In the fields, {"object": "Name"} and
// {"component": "Name", "kind": "K"} name objects by name or path.
//
// The input file: {"screen": [1280, 720], "events": [...]} or just the array of events. Each
// event has a "time" in seconds from the scene's first frame and one action:
//   {"key": "W", "down": true}   {"key": "W", "down": false}   {"key": "Space", "hold": 0.5}
//   {"touch": 0, "tap": [x, y]}  {"touch": 0, "down": [x, y]}  {"touch": 0, "move": [x, y]}
//   {"touch": 0, "up": [x, y]}   {"touch": 0, "drag": {"from": [x, y], "to": [x, y], "seconds": s}}
//   {"axis": "LeftX", "value": 0.5, "pad": 0}   {"button": "A", "down": true, "pad": 0}
//   {"tilt": [x, y, z]}          (device acceleration in g)
// Without "inputs", a run in the window hears the person at it, headless runs hear nothing.
// Touch places are screen pixels, (0, 0) at the bottom-left as in the engine's input. Keys: A-Z,
// 0-9, Escape, Space, Return, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl, Up,
// Down, Left, Right. Axes: LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger. Buttons: A, B,
// X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight. With a
// script, in the window too the game hears the script only; the window still closes with Escape.
//
// Until the game has its flight interface and camera rig, a run with a gameplay controller is
// flown from the desk (desk_pilot.h: the script's keys fly it too), and a run that draws
// pictures of a scene without a camera looks through a chase view (chase_view.h).
//
// The report: {"scene", "frames", "seconds", "exit_code",
//   "plane": null or {"object", "position": [x, y, z], "rotation": [x, y, z] (Euler degrees),
//                     "speed", "altitude", "flying", "crashed", "throttle", "roll_input",
//                     "pitch_input", "post_stall"},
//   "alerts": [warning and error lines], "log": [{"level": "info|warning|error", "text"}]}
// The plane is the first flight model in the world.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/input/scripted_input.h"

namespace kestrel {
class World;
}

namespace kestrel::app {

// Exit codes beyond those of RunGame.
inline constexpr int kDevRunBadFile = 3;
inline constexpr int kDevRunBadOverride = 4;
inline constexpr int kDevRunReportNotWritten = 5;

struct DevRunOverride {
  std::string object;
  std::string kind;
  nlohmann::json fields;
};

struct DevRunPlan {
  std::string file;
  std::string scene;
  // Empty: the game's content folder.
  std::string assets;
  std::vector<DevRunOverride> overrides;
  ScriptedInput inputs;
  // The file gave "inputs": in the window too, the game hears the script only.
  bool scripted = false;
  int screen_width = 1280;
  int screen_height = 720;
  double seconds = 0.0;
  int frame_rate = 60;
  bool headless = true;
  // Empty: no report.
  std::string report;
};

struct DevRunLoad {
  DevRunPlan plan;
  // Empty when the files were understood; else what was wrong, naming the file and the entry.
  std::string error;
};

DevRunLoad LoadDevRun(const std::string& path);

// Applies the plan's overrides to the loaded world; empty on success, else the first problem,
// naming the object, the kind and the field.
std::string ApplyOverrides(World& world, const std::vector<DevRunOverride>& overrides);

// Runs options.dev_run. 0 on success; RunGame's codes for the scene and the content, or the
// codes above.
int RunDevRun(const CommandLine& options);

}  // namespace kestrel::app
