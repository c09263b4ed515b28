#pragma once
// The one way tests open an offscreen GL device (SDL's offscreen video on whatever GL ES the
// machine has, Mesa's software renderer where there is no GPU). Where no device can be made the
// caller gets null and the reason, and skips with it:
//   auto device = kestrel::testing::OpenOffscreenGl(160, 90, &why);
//   if (!device) GTEST_SKIP() << why;
//
// Why the driver is pinned: Mesa's DRI driver makes a one-time allocation that it never frees.
// When the last device closes, SDL unloads EGL and EGL unloads the driver; from then on no
// mapped memory points at that allocation, and LeakSanitizer reports it as a leak at exit. The
// pin keeps the driver loaded for the life of the program, so the allocation stays reachable.
// It only matters to the leak checker; rendering is the same with or without it. The driver is
// found by asking the dynamic linker which driver EGL actually loaded, so no library path is
// written down here and nothing new is ever loaded.

#include <dlfcn.h>
#include <link.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/graphics_device.h"

namespace kestrel::testing {

// True for the file of a GL driver that EGL loads at run time: a DRI driver ("swrast_dri.so",
// "iris_dri.so") or the shared gallium library newer Mesa builds put them in.
inline bool IsGlDriverFile(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  constexpr std::string_view kDriSuffix = "_dri.so";
  const bool dri =
      file.size() > kDriSuffix.size() && file.substr(file.size() - kDriSuffix.size()) == kDriSuffix;
  return dri || file.starts_with("libgallium");
}

// Pins every GL driver now loaded (see the top of this file); the number pinned. Takes a
// reference on each with RTLD_NOLOAD, which never loads a library that is not already there.
inline int PinLoadedGlDrivers() {
  std::vector<std::string> drivers;
  // Only collected here: the loader's list is not changed while it is being walked.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        if (info->dlpi_name != nullptr && IsGlDriverFile(info->dlpi_name)) {
          static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
        }
        return 0;
      },
      &drivers);
  int pinned = 0;
  for (const std::string& driver : drivers) {
    pinned += dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  }
  return pinned;
}

// An offscreen device of the given size with its driver pinned, or null when this machine has
// no GL; `why`, when given, then says what failed (the renderer's own error line).
inline std::unique_ptr<GraphicsDevice> OpenOffscreenGl(int width, int height,
                                                       std::string* why = nullptr) {
  LogCapture capture;
  GraphicsDeviceOptions options;
  options.backend = GraphicsBackend::kOffscreen;
  options.width = width;
  options.height = height;
  std::unique_ptr<GraphicsDevice> device = GraphicsDevice::Create(options);
  if (device) {
    PinLoadedGlDrivers();
  } else if (why != nullptr) {
    *why = "no offscreen GL device here";
    for (const LogLine& line : capture.Lines()) {
      if (line.level == LogLevel::kError) {
        *why += ": " + line.text;
      }
    }
  }
  return device;
}

}  // namespace kestrel::testing
