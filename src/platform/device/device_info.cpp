/*
 * Answers questions about the machine from one cached DeviceInfo, filled from the system when
 * first needed. Info, Set and SetScreenSize all work on that value, and Reset empties it so that
 * the next Info queries again. The screen-sleep choice is a separate flag outside the cache.
 */
#include "platform/device/device_info.h"

#include <unistd.h>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/device/system_language.h"

namespace kestrel {
namespace {

int SystemMemoryMb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0) {
    // Widened before the multiplication, because a 32-bit long would overflow: 2097152 pages of
    // 4096 bytes are 8589934592 bytes, which gives 8192.
    return static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024));
  }
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string name;
    long long kb = 0;
    if (fields >> name >> kb && name == "MemTotal:" && kb > 0) {
      return static_cast<int>(kb / 1024);
    }
  }
  return -1;
}

int ProcessorCount() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online > 0) {
    return static_cast<int>(online);
  }
  const unsigned threads = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is not known, so the result is held to at
  // least 1.
  return threads > 0 ? static_cast<int>(threads) : 1;
}

constexpr const char* PlatformName() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return "iOS";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Linux";
#endif
}

std::optional<DeviceInfo>& Current() {
  static std::optional<DeviceInfo> current;
  return current;
}

}  // namespace

// The graphics figures and the screen size keep their DeviceInfo defaults, as nothing here asks
// the system for them.
DeviceInfo Device::QuerySystem() {
  DeviceInfo info;
  info.memory_mb = SystemMemoryMb();
  info.processor_count = ProcessorCount();
  info.language = LanguageFromLocale(MessagesLocale());
  info.platform = PlatformName();
  // Compares against the exact spellings PlatformName returns, so the two must change together.
  info.is_mobile = info.platform == "Android" || info.platform == "iOS";
#ifdef NDEBUG
  info.is_development = false;
#else
  info.is_development = true;
#endif
  return info;
}

const DeviceInfo& Device::Info() {
  std::optional<DeviceInfo>& current = Current();
  if (!current) {
    current = QuerySystem();
  }
  // The reference points into the shared value: a later Set or SetScreenSize shows through it, and
  // Reset leaves it dangling.
  return *current;
}

void Device::Set(const DeviceInfo& info) {
  Current() = info;
}

void Device::SetScreenSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Warning("[Device] Screen size {0}x{1} refused; it stays {2}x{3}", width, height,
                 Info().screen_width, Info().screen_height);
    return;
  }
  // Called for its side effect: it fills an empty cache, so the dereferences below have a value
  // and the other fields hold the system's answers.
  Info();
  Current()->screen_width = width;
  Current()->screen_height = height;
}

void Device::Reset() {
  Current().reset();
}

namespace {
bool g_screen_never_sleeps = false;
}  // namespace

void Device::SetScreenNeverSleeps(bool never) {
  g_screen_never_sleeps = never;
}

bool Device::ScreenNeverSleeps() {
  return g_screen_never_sleeps;
}

}  // namespace kestrel
