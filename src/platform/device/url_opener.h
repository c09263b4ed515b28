#pragma once
// Opening a web address in the system's browser. Only http and https addresses with a host are
// passed on; any other scheme (file:, javascript:, intent:, a bare path), an address with control
// characters and an overlong one are refused with a log line. The address goes to the system's
// own URL call as one string, never through a shell, so nothing in it is run.
//
// Every accepted address is recorded. A hook, when set, takes accepted addresses instead of the
// system, so tests never open a browser; without a video system (a headless run) addresses are
// only recorded and logged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr size_t kMaxUrlBytes = 2048;

// True when `url` is an http or https address this opener would pass on.
bool IsWebAddress(std::string_view url);

// False when refused or when the system could not open it.
bool OpenUrl(std::string_view url);

// While set, accepted addresses go to the hook (its result is OpenUrl's) instead of the system.
// An empty function restores the system's call.
void SetUrlOpenerHook(std::function<bool(std::string_view)> hook);
// Every address accepted so far, oldest first.
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();

}  // namespace kestrel
