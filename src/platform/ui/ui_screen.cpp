/*
 * Loads the language tables and builds the widget tree with them. Each frame input reaches the
 * tree before it advances, so what handlers change counts in that update; drawing first refreshes
 * the item list from the tree, then submits it.
 */
#include "platform/ui/ui_screen.h"

#include "platform/render/render_settings.h"
#include "platform/ui/ui_input_router.h"
#include "platform/ui/ui_scene_builder.h"

namespace kestrel {

UiScreen::UiScreen(const std::string& scene_file, const std::string& localization_directory,
                   Vector2 screen_pixels) {
  localization_.LoadDirectory(localization_directory);
  root_ = LoadUiScene(scene_file, screen_pixels, &shaper_, &localization_);
  if (root_ != nullptr) {
    for (std::string_view language : kLanguageNames) {
      // The handler keeps a view of the name, not a copy, so the text behind kLanguageNames must
      // outlive the root.
      root_->RegisterMethod("Language." + std::string(language),
                            [this, language] { localization_.SetLanguage(language); });
    }
  }
}

void UiScreen::Frame(const Input& input, float scaled_dt, float unscaled_dt) {
  if (root_ == nullptr) {
    return;
  }
  RouteInput(input, *root_);
  root_->UpdateFrame(scaled_dt, unscaled_dt);
}

void UiScreen::Draw(Renderer& renderer) {
  if (root_ == nullptr) {
    return;
  }
  renderer_.Build(*root_);
  renderer.RenderCamera(renderer_.Camera(*root_), renderer_.Items(), RenderSettings{});
}

}  // namespace kestrel
