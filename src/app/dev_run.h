#pragma once
// The developer run: one scene, changed and driven from files, for a fixed length of game time,
// with a report at the end. For tests, benchmarks and people trying a change.
//
// The run file and its input script are described in dev_run_file.h.
//
// A run of the gameplay scene is flown through the game's own controls and camera rig: the
// script's keys, touches and pad events reach them through the engine's input as a person's
// would.
//
// The report: {"scene", "frames", "seconds", "exit_code",
//   "plane": null or {"object", "position": [x, y, z], "rotation": [x, y, z] (Euler degrees),
//                     "speed", "altitude", "flying", "crashed", "throttle", "roll_input",
//                     "pitch_input", "post_stall"},
//   "camera": null or the camera rig's view ("exterior", "cockpit", "front", "top"),
//   "alerts": [warning and error lines], "log": [{"level": "info|warning|error", "text"}]}
// The plane is the first flight model in the world. Bytes of the log that are not UTF-8 are
// written as U+FFFD.

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dev_run_file.h"

namespace kestrel {
class World;
}

namespace kestrel::app {

// Exit codes beyond those of RunGame.
inline constexpr int kDevRunBadFile = 3;
inline constexpr int kDevRunBadOverride = 4;
inline constexpr int kDevRunReportNotWritten = 5;

// Applies the plan's overrides to the loaded world; empty on success, else the first problem,
// naming the object, the kind and the field.
std::string ApplyOverrides(World& world, const std::vector<DevRunOverride>& overrides);

// Where the picture `name` of a run goes: beside `screenshot`, named after it with "_" + name
// before the extension (".png" when it has none): "out/run.png" + "top" is "out/run_top.png".
std::string PicturePath(const std::string& screenshot, const std::string& name);

// Enters the camera view `view` (one of kDevRunCameraViews) on the world's camera rig; false
// while there is no rig or it has no plane yet.
bool EnterCameraView(World& world, const std::string& view);

// Runs options.dev_run. 0 on success; RunGame's codes for the scene and the content, or the
// codes above.
int RunDevRun(const CommandLine& options);

}  // namespace kestrel::app
