#pragma once
// The screen's safe area as insets from each edge, in pixels: the part a notch, a camera cut-out
// or rounded corners cover. The windowing layer reports none on desktop, so the insets are 0
// there, unless a developer previews a phone: KESTREL_SAFE_AREA="left,top,right,bottom" in the
// environment (read once), or an override set from code (tests, developer runs), which wins.

#include <optional>
#include <string_view>

namespace kestrel {

struct SafeAreaInsets {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  friend bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

// Four comma-separated non-negative finite numbers; nullopt for anything else.
std::optional<SafeAreaInsets> ParseSafeAreaInsets(std::string_view text);

SafeAreaInsets CurrentSafeAreaInsets();
// nullopt goes back to the environment's (or none).
void SetSafeAreaInsetsOverride(std::optional<SafeAreaInsets> insets);

}  // namespace kestrel
