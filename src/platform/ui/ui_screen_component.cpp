/*
 * Turns a layout path into a running screen at start and drives it each frame with the world's
 * scaled and unscaled time. Failure at any step leaves the screen pointer null, which is what the
 * frame step tests before doing anything.
 */
#include "platform/ui/ui_screen_component.h"

#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/scene/resources.h"

namespace kestrel {

void UiScreenComponent::OnStart() {
  const std::optional<std::filesystem::path> file = Resources::Resolve(layout, ".ui.json");
  if (!file) {
    Log::Error("[UI] object \"{0}\": interface \"{1}\" refused", GetObject().Name(), layout);
    return;
  }
  // The size used when there is no current input to report the real one.
  Vector2 screen{1280.0f, 720.0f};
  if (const Input* input = Input::Current()) {
    screen = {static_cast<float>(input->ScreenWidth()), static_cast<float>(input->ScreenHeight())};
  }
  // Held locally until its root is known to exist, so Screen() never returns one without a tree.
  auto built = std::make_unique<UiScreen>(file->string(),
                                          (Resources::Root() / "localization").string(), screen);
  if (built->Root() == nullptr) {
    Log::Error("[UI] object \"{0}\": interface \"{1}\" could not be built", GetObject().Name(),
               layout);
    return;
  }
  screen_ = std::move(built);
}

void UiScreenComponent::OnFrame() {
  if (screen_ == nullptr) {
    return;
  }
  const GameTime& time = GetWorld().Time();
  const auto scaled = static_cast<float>(time.DeltaTime());
  const auto unscaled = static_cast<float>(time.UnscaledDeltaTime());
  if (const Input* input = Input::Current()) {
    screen_->Frame(*input, scaled, unscaled);
  } else if (UiRoot* root = screen_->Root()) {
    // Without input, tweens and springs still advance; only routing is skipped.
    root->UpdateFrame(scaled, unscaled);
  }
}

void RegisterUiComponents() {
  ComponentKinds::Register<UiScreenComponent>("UiScreen")
      .Field("layout", &UiScreenComponent::layout);
}

}  // namespace kestrel
