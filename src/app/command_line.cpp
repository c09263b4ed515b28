/*
 * Turns the argument list into options or a message for the user. One pass matches the names,
 * checks numbers as they are read and ends at the first problem. Rules about combinations come
 * after the pass, so the order of the options does not matter to them. The caller must look at the
 * error first, because the options may be partly filled when it is set.
 */
#include "app/command_line.h"

#include <charconv>
#include <string_view>

namespace kestrel::app {

namespace {

constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;

// Accepts the text only if all of it is one number in range; from_chars stops at the first foreign
// character, so the end check rejects "640px". On failure `out` keeps its value.
bool ReadSide(std::string_view text, int& out) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < kMinSide || n > kMaxSide) {
    return false;
  }
  out = n;
  return true;
}

// "1024x768".
bool ReadSize(std::string_view text, int& width, int& height) {
  // Splits at the first x, so "1024x768x2" leaves "768x2" for the height, which ReadSide rejects.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) {
    return false;
  }
  int w = 0;
  int h = 0;
  if (!ReadSide(text.substr(0, x), w) || !ReadSide(text.substr(x + 1), h)) {
    return false;
  }
  // Written only once both sides are good, so a bad height cannot leave a new width behind.
  width = w;
  height = h;
  return true;
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& o = result.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument as the value and moves `i` onto it, so the loop does not read
    // it again as an option. A missing or empty value sets the error, and the callers then return
    // at once.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        result.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later bad argument still gives an error along with the
      // help flag.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--check-content") {
      o.check_content = true;
    } else if (a == "--frames") {
      std::string text;
      if (!value(text)) {
        return result;
      }
      long n = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
      // A number too large for long is reported through `ec`, and trailing text such as "10x"
      // through `end`. Zero is allowed and differs from leaving the option out.
      if (ec != std::errc() || end != text.data() + text.size() || n < 0) {
        result.error = "--frames needs a whole number of 0 or more, not '" + text + "'";
        return result;
      }
      o.frames = n;
    } else if (a == "--scene") {
      if (!value(o.scene)) {
        return result;
      }
    } else if (a == "--assets") {
      if (!value(o.assets)) {
        return result;
      }
    } else if (a == "--profile") {
      if (!value(o.profile)) {
        return result;
      }
    } else if (a == "--name-server") {
      if (!value(o.name_server)) {
        return result;
      }
    } else if (a == "--dev-run") {
      if (!value(o.dev_run)) {
        return result;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) {
        return result;
      }
    } else if (a == "--size") {
      std::string text;
      if (!value(text)) {
        return result;
      }
      if (!ReadSize(text, o.width, o.height)) {
        // The lower bound is spelled out in this text while the upper one comes from its constant,
        // so a change to kMinSide must be repeated here.
        result.error = "--size needs WIDTHxHEIGHT in pixels, each 16 to " +
                       std::to_string(kMaxSide) + ", not '" + text + "'";
        return result;
      }
    } else {
      result.error = "unknown option '" + a + "' (see --help)";
      return result;
    }
  }
  if (o.headless && (o.offscreen || !o.screenshot.empty())) {
    result.error =
        "--headless draws nothing: it cannot be combined with --offscreen or --screenshot";
  }
  // This tests whether --frames was given, not its value, so --frames 0 conflicts too. When both
  // combination rules are broken, this message replaces the one above.
  if (!o.dev_run.empty() && (o.check_content || o.frames || !o.scene.empty())) {
    result.error =
        "--dev-run takes its scene and length from its file: it cannot be combined "
        "with --check-content, --frames or --scene";
  }
  return result;
}

// The default size in this text repeats the initial values in CommandLine and has to change with
// them.
std::string CommandLineHelp() {
  return "Usage: kestrel [options]\n"
         "  (no options)       play: the start-up screen, then the main menu, in a window\n"
         "  --headless         run the frame loop without a window\n"
         "  --offscreen        render into an image with no display instead of a window\n"
         "  --screenshot FILE  write the last frame to FILE as a PNG\n"
         "  --size WxH         the window or offscreen image in pixels (default 1280x720)\n"
         "  --frames N         stop after N frames\n"
         "  --scene NAME       start in the named scene\n"
         "  --assets DIR       content folder (default: the project's assets/)\n"
         "  --profile FILE     saved profile (default: the user's data folder)\n"
         "  --name-server H:P  room service for battles (default: a server inside the game)\n"
         "  --check-content    load every scene, template, data file, table and text table in\n"
         "                     the content folder, report every error (keys given twice\n"
         "                     too), and exit non-zero if there was one\n"
         "  --dev-run FILE     developer run: the scene, field overrides, scripted inputs, game\n"
         "                     seconds, headless or window, the report path, the camera view\n"
         "                     and timed pictures come from the JSON FILE, e.g. {\"scene\":\n"
         "                     \"Gameplay\", \"seconds\": 20, \"overrides\":\n"
         "                     [{\"object\": \"MainGameplay\", \"kind\":\n"
         "                     \"MainGameplay\", \"fields\": {\"test_mode\": true,\n"
         "                     \"test_vehicle\": 5}}], \"inputs\": \"inputs.json\",\n"
         "                     \"headless\": true, \"report\": \"report.json\"}; inputs are timed\n"
         "                     keys, touches, pad axes and buttons, tilt (full format in\n"
         "                     src/app/dev_run_file.h); --assets, --profile, --headless,\n"
         "                     --offscreen, --size and --screenshot still apply. Exit codes:\n"
         "                     0 ran, 1 the scene or display failed, 2 no content folder,\n"
         "                     3 a bad run or input file, 4 an override that does not apply,\n"
         "                     5 the report could not be written\n"
         "  --help             show this text\n";
}

}  // namespace kestrel::app
