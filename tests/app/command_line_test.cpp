/*
 * Runs argument lists through ParseCommandLine and checks which are accepted, what the error says
 * for the others, and which values the options end up with. Nothing is launched; the paths and
 * scene names are only parsed.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace kestrel::app {
namespace {

TEST(CommandLineTest, ParsesOptionsAndRejectsBadOnes) {
  struct Case {
    std::vector<std::string> args;
    std::string error_part;  // empty: expected to parse
  };
  // A value that starts with a dash is still taken as the option's value, so "--frames -3" fails
  // as a number and not as a missing value.
  const Case cases[] = {
      {{}, ""},
      {{"--headless", "--frames", "30", "--scene", "MainMenu"}, ""},
      {{"--assets", "/tmp/a", "--profile", "/tmp/p.db"}, ""},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-3"}, "whole number"},
      {{"--frames", "12x"}, "whole number"},
      {{"--scene", ""}, "--scene needs a value"},
      {{"--fly"}, "unknown option '--fly'"},
      {{"--offscreen", "--frames", "3", "--screenshot", "shot.png"}, ""},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--headless", "--offscreen"}, "cannot be combined"},
      {{"--dev-run", "run.json", "--headless", "--assets", "/tmp/a"}, ""},
      {{"--dev-run"}, "--dev-run needs a value"},
      {{"--dev-run", "run.json", "--frames", "3"}, "takes its scene and length from its file"},
      {{"--dev-run", "run.json", "--scene", "Start"}, "takes its scene and length from its file"},
      {{"--size", "1024x768"}, ""},
      {{"--size"}, "--size needs a value"},
      {{"--size", "1024"}, "WIDTHxHEIGHT"},
      {{"--size", "1024x"}, "WIDTHxHEIGHT"},
      {{"--size", "8x8"}, "each 16 to 8192"},
      {{"--size", "99999x768"}, "WIDTHxHEIGHT"},
      {{"--size", "-1024x768"}, "WIDTHxHEIGHT"},
      {{"--size", "1024x768x2"}, "WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    CommandLineResult r = ParseCommandLine(c.args);
    // The empty part needs its own branch: searching for an empty string succeeds in any text, so
    // a wrongly rejected row would pass.
    if (c.error_part.empty()) {
      EXPECT_EQ(r.error, "") << testing::PrintToString(c.args);
    } else {
      EXPECT_NE(r.error.find(c.error_part), std::string::npos)
          << testing::PrintToString(c.args) << " gave '" << r.error << "'";
    }
  }
  // No size is given here, so width and height show the defaults.
  CommandLine o = ParseCommandLine({"--headless", "--frames", "30", "--scene", "MainMenu"}).options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.scene, "MainMenu");
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  // A fresh parse replaces the options, so nothing carries over from the call before.
  o = ParseCommandLine({"--size", "1024x768"}).options;
  EXPECT_EQ(o.width, 1024);
  EXPECT_EQ(o.height, 768);
}

}  // namespace
}  // namespace kestrel::app
