#pragma once
// The game's run loop: content root, profile, world, a window or offscreen display unless
// headless, and the start scene, then
// frames until the frame budget is spent, the game quits or the process is asked to stop
// (SIGINT, SIGTERM). Every frame's profile changes are committed at its end, and once more at
// quit, so stopping the process at any point keeps every finished frame.

#include "app/command_line.h"

namespace kestrel::app {

// 0 on a clean run; 1 when the start scene or the content could not be loaded; 2 for a content
// folder that does not exist.
int RunGame(const CommandLine& options);

// The showcase view (window, or offscreen with --offscreen) with its sound, on the content folder.
int RunShowcase(const CommandLine& options);

// Runs the content check over the content folder and prints every problem. 0 when sound.
int CheckContentFolder(const CommandLine& options);

}  // namespace kestrel::app
