#pragma once
// What the game may ask about the machine it runs on: memory, processors, screen, the system's
// language and the platform. The system is asked once, on first use. The screen starts at
// 1920x1080 until the window layer reports the real size; tests replace any value with Set and
// go back to the system's answers with Reset. Main thread only.

#include <string>

namespace kestrel {

struct DeviceInfo {
  int memory_mb = -1;  // -1 when the system does not say
  int processor_count = 1;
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

  // Asks the system now, with the headless screen size.
  static DeviceInfo QuerySystem();
};

}  // namespace kestrel
