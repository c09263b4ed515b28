#pragma once
// The game's run loop: content root, profile, world, a window or offscreen display unless
// headless, and the start scene (the one asked for, else the catalogue's first: the start-up
// screen, which goes on to the menu), then
// frames until the frame budget is spent, the game quits or the process is asked to stop
// (SIGINT, SIGTERM). Every frame's profile changes are committed at its end, and once more at
// quit, so stopping the process at any point keeps every finished frame.

#include <functional>

#include "app/command_line.h"

namespace kestrel {
class World;
}

namespace kestrel::app {

// What a run built on the game's loop adds to it (the developer run). Every hook may be empty.
struct RunHooks {
  // After the world and its display are up, before the start scene is asked for.
  std::function<void(World&)> prepare;
  // Once, when the start scene's objects are built and before any of their creation callbacks
  // (fields set here are what their OnCreate sees); a non-zero result ends the run with that
  // exit code once the load is done.
  std::function<int(World&)> scene_built;
  // Once, right after the start scene has loaded and before any of its objects has started;
  // a non-zero result ends the run with that exit code.
  std::function<int(World&)> scene_ready;
  // After each frame once the scene is ready; false ends the run.
  std::function<bool(World&)> after_frame;
  // After after_frame, in a run that draws: a file to write this frame's picture to as a PNG, or
  // empty for none. A picture that cannot be written makes the run's exit code 1.
  std::function<std::string(World&)> picture;
  // At the end of a run that got its scene, before the world quits; gets the run's exit code
  // and returns the one to use.
  std::function<int(World&, int)> finish;
  // Every frame advances the clocks by this many seconds instead of the real time elapsed
  // (0 keeps the real clock).
  double fixed_frame_length = 0.0;
  // With after_frame set, whether frames keep to real time (so that a person can watch) rather
  // than run as fast as they can.
  bool paced = false;
};

// 0 on a clean run; 1 when the start scene or the content could not be loaded; 2 for a content
// folder that does not exist.
int RunGame(const CommandLine& options);
int RunGame(const CommandLine& options, const RunHooks& hooks);

// Runs the content check over the content folder, and the interface's text tables when it has
// them, and prints every problem. 0 when sound.
int CheckContentFolder(const CommandLine& options);

}  // namespace kestrel::app
