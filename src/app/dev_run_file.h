#pragma once
// Reading a developer run's files (the run file and its input script) into a plan; nothing is
// run here (dev_run.h runs it). Every problem comes back as one text naming the file and the
// entry; malformed files (bad JSON, overflowing numbers, wrong types) never throw.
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
//    "report": "report.json",                      where the report goes (default: none)
//    "camera": "cockpit",                          the view the camera rig enters once the
//                                                  plane is up: "exterior", "cockpit",
//                                                  "front" or "top" (default: the rig's own)
//    "pictures": [{"seconds": 3, "name": "top",    with --screenshot FILE: a picture at that
//                  "camera": "top"}]}              game time, written beside FILE as
//                                                  FILE's name + "_" + name (letters, digits,
//                                                  - and _); with "camera" the rig enters that
//                                                  view half a second before, so it settles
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

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/input/scripted_input.h"

namespace kestrel::app {

struct DevRunOverride {
  std::string object;
  std::string kind;
  nlohmann::json fields;
};

// A picture taken during the run (see "pictures" above).
struct DevRunPicture {
  double seconds = 0.0;
  std::string name;
  // Empty: the view stays as it is.
  std::string camera;
};

// The camera views a run may ask for, by the names run files use.
inline constexpr const char* kDevRunCameraViews[] = {"exterior", "cockpit", "front", "top"};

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
  // Empty: the rig's own view.
  std::string camera;
  std::vector<DevRunPicture> pictures;
};

struct DevRunLoad {
  DevRunPlan plan;
  // Empty when the files were understood; else what was wrong, naming the file and the entry.
  std::string error;
};

DevRunLoad LoadDevRun(const std::string& path);

}  // namespace kestrel::app
