#pragma once
// What the game may ask about the machine it runs on: memory, processors, graphics, screen, the
// system's language and the platform, and whether the screen may sleep. The system is asked
// once, on first use. The screen starts at 1920x1080 until the window layer reports the real
// size; tests replace any value with Set and go back to the system's answers with Reset. Main
// thread only.

#include <string>

namespace kestrel {

struct DeviceInfo {
  int memory_mb = -1;  // -1 when the system does not say
  int processor_count = 1;
  int graphics_memory_mb = -1;  // -1 when the graphics driver does not say
  int graphics_fill_rate = -1;  // megapixels a second; -1 when unknown
  int screen_width = 1920;
  int screen_height = 1080;
  std::string language = "Unknown";  // see system_language.h
  std::string platform;              // "Linux", "Android", "Windows", "macOS", "iOS"
  bool is_mobile = false;
  bool is_development = false;  // a build with assertions on: debug tools and logs allowed
};

class Device {
 public:
  static const DeviceInfo& Info();
  // Replaces every value, until the next Set or Reset.
  static void Set(const DeviceInfo& info);
  // Sizes below 1 pixel are refused with a log line.
  static void SetScreenSize(int width, int height);
  static void Reset();

  // The game keeps the screen on while it runs (no sleep time-out); the window layer and the
  // phone builds apply it. Off until asked; Reset leaves it as it is.
  static void SetScreenNeverSleeps(bool never);
  static bool ScreenNeverSleeps();

  // Asks the system now, with the headless screen size.
  static DeviceInfo QuerySystem();
};

}  // namespace kestrel
