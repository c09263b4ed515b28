#pragma once
// How a scene brings up an interface: the component names an interface file by its resource path
// ("scenes/WidgetGallery" reads scenes/WidgetGallery.ui.json under the content root) and, from
// its start, runs it each frame: the engine's input is routed to it and its tweens and springs
// advance on the world's clocks. The language tables come from "localization" under the same
// root. A missing or broken file is logged and leaves the component idle. Call
// RegisterUiComponents() once before loading scenes that use it (calling it again is harmless).

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/ui/ui_screen.h"

namespace kestrel {

class UiScreenComponent : public Component {
 public:
  UiScreenComponent() = default;
  // A copy names the same file and builds its own interface when it starts.
  UiScreenComponent(const UiScreenComponent& other) : Component(other), layout(other.layout) {}

  std::string layout;

  void OnStart() override;
  void OnFrame() override;
  // Null before the start or when the file could not be built.
  UiScreen* Screen() const { return screen_.get(); }

 private:
  std::unique_ptr<UiScreen> screen_;
};

void RegisterUiComponents();

}  // namespace kestrel
