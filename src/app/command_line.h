#pragma once
// The game's command line: what to run (window, headless, content check) and where the content
// and the profile live. Parsing never exits the process; the caller decides what an error means.

#include <optional>
#include <string>
#include <vector>

namespace kestrel::app {

struct CommandLine {
  bool help = false;
  bool headless = false;
  // Render into an image with no display instead of a window.
  bool offscreen = false;
  bool check_content = false;
  // Frames to run before exiting; unset runs until the game quits.
  std::optional<long> frames;
  std::string scene;
  std::string assets;
  std::string profile;
  // Where the last frame goes as a PNG; empty writes none.
  std::string screenshot;
  // The window's or offscreen image's size in pixels.
  int width = 1280;
  int height = 720;
  // A developer run file (see app/dev_run.h); empty for a normal run.
  std::string dev_run;
  // "host:port" of the room service's name server; empty uses a server inside the game.
  std::string name_server;
};

struct CommandLineResult {
  CommandLine options;
  // Empty when the arguments were understood; otherwise what was wrong, for the user.
  std::string error;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp();

}  // namespace kestrel::app
