/*
 * Turns the arguments into options and picks one mode to run, whose result becomes the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dev_run.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  kestrel::app::CommandLineResult parsed = kestrel::app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kestrel: %s\n", parsed.error.c_str());
    return 2;
  }
  const kestrel::app::CommandLine& options = parsed.options;
  // The order of these tests settles combined options: help wins over a developer run, which wins
  // over the content check.
  if (options.help) {
    std::fputs(kestrel::app::CommandLineHelp().c_str(), stdout);
    return 0;
  }
  if (!options.dev_run.empty()) {
    return kestrel::app::RunDevRun(options);
  }
  if (options.check_content) {
    return kestrel::app::CheckContentFolder(options);
  }
  return kestrel::app::RunGame(options);
}
