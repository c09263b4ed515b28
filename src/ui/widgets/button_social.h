#pragma once
// ButtonSocial: a button that opens a web address in the system's browser. The address is the
// button's `url`, or, when that is empty, the address named `link` in the game's links file
// (data/links.json under the content root: {"links": {"store": "https://...", ...}}), read at
// the click so the addresses can change without a new build. With no address the click only
// warns. Opening goes through the platform's URL opener, which takes only http and https.

#include <string>
#include <string_view>

#include "ui/widgets/screen_widget_component.h"

namespace kestrel::game {

class ButtonSocial : public ScreenWidgetComponent {
 public:
  static constexpr std::string_view kLinksFile = "data/links";

  ButtonSocial() = default;
  ButtonSocial(const ButtonSocial& other)
      : ScreenWidgetComponent(other), url(other.url), link(other.link) {}

  std::string url;
  std::string link;

  void OnClick();
  // The address a click opens now; empty when none is set.
  std::string Address() const;

  // The address of `name` in the links file; empty (with a log line naming the file and the
  // entry) when the file, the entry or its text is missing.
  static std::string LinkAddress(std::string_view name);

 protected:
  void OnBound(Widget& target) override;
  std::string_view Tag() const override { return "[ButtonSocial]"; }
};

}  // namespace kestrel::game
