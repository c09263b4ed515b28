#pragma once
// Everything one running interface needs, in one place for the app: the fonts and glyph atlas,
// the language tables, the root built from a scene file, and its drawing through the renderer.
// Each frame: Frame() routes the input and advances tweens and springs; Draw() renders the
// interface over whatever was drawn before. A file that fails to build leaves an empty screen
// (Root() null) that does nothing, with the reasons logged. Buttons may switch the language with
// the click methods "Language.English", "Language.Japanese"... (one per interface language).

#include <memory>
#include <string>

#include "platform/ui/font_library.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/localization.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_root.h"

namespace kestrel {

class Input;
class Renderer;

class UiScreen {
 public:
  // `localization_directory` holds the ten tables (assets/localization).
  UiScreen(const std::string& scene_file, const std::string& localization_directory,
           Vector2 screen_pixels);

  UiRoot* Root() const { return root_.get(); }
  Localization& GetLocalization() { return localization_; }
  UiRenderer& Drawing() { return renderer_; }

  void Frame(const Input& input, float scaled_dt, float unscaled_dt);
  void Draw(Renderer& renderer);

 private:
  FontLibrary fonts_;
  GlyphAtlas atlas_{fonts_};
  TextShaper shaper_{fonts_, atlas_};
  Localization localization_;
  std::unique_ptr<UiRoot> root_;
  UiRenderer renderer_;
};

}  // namespace kestrel
