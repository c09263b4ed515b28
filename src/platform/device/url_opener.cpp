/*
 * Checks that an address has a web form and passes it to the system through SDL. OpenUrl validates
 * first, records the address, then leaves the outcome to the hook if one is set; without a hook,
 * SDL is called only when a real display is in use. The hook and the record are process-wide and
 * last until replaced or cleared.
 */
#include "platform/device/url_opener.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <utility>

#include "platform/core/log.h"

namespace kestrel {
namespace {

std::function<bool(std::string_view)>& Hook() {
  static std::function<bool(std::string_view)> hook;
  return hook;
}

std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}

// Only the text is lower-cased, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
      return false;
    }
  }
  return true;
}

// For log lines: an address from content may be long or hostile.
std::string Shown(std::string_view url) {
  std::string shown;
  for (char c : url.substr(0, 120)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7f ? '?' : c;
  }
  return url.size() > 120 ? shown + "..." : shown;
}

// SDL's "offscreen" and "dummy" drivers initialise video without showing anything, so they count
// as having no display.
bool HasVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) != "offscreen" &&
         std::string_view(driver) != "dummy";
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlBytes) {
    return false;
  }
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Tested as unsigned, since bytes from 0x80 up could be negative as plain char and be refused
    // as control characters. Refusing zero bytes also keeps c_str() in OpenUrl from cutting the
    // address short.
    if (byte < 0x20 || byte == 0x7f) {
      return false;
    }
  }
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow: "https://" or "https:///x" leads nowhere.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

bool OpenUrl(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warning("[Device] refused to open \"{0}\": only http and https addresses are opened",
                 Shown(url));
    return false;
  }
  // Recorded before the outcome is known, so the list also holds addresses the hook declined or
  // the system failed to open, but not those refused above.
  Opened().emplace_back(url);
  if (Hook()) {
    return Hook()(url);
  }
  if (!HasVideo()) {
    Log::Info("[Device] no display: not opening {0}", Shown(url));
    // Reported as success, so a run without a display takes the same path in the caller as one
    // that opened the address.
    return true;
  }
  // SDL needs a null-terminated string, which a string_view does not guarantee.
  const std::string address(url);
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Warning("[Device] the system could not open {0}: {1}", Shown(url), SDL_GetError());
    return false;
  }
  return true;
}

void SetUrlOpenerHook(std::function<bool(std::string_view)> hook) {
  Hook() = std::move(hook);
}

const std::vector<std::string>& OpenedUrls() {
  return Opened();
}

void ClearOpenedUrls() {
  Opened().clear();
}

}  // namespace kestrel
