#pragma once
// Shared set-up for the toolkit tests: one font library and glyph atlas for the whole program
// (opening the Japanese collection for every test would be slow), and a root of a known size.

#include <memory>

#include "platform/ui/font_library.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_root.h"

namespace kestrel::test {

inline TextShaper& SharedShaper() {
  static FontLibrary fonts;
  static GlyphAtlas atlas(fonts);
  static TextShaper shaper(fonts, atlas);
  return shaper;
}

// A 1920 x 1080 screen seen as 1920 x 1080 interface units: pixels and units differ only in
// the origin (top-left against centre) and the direction of y.
inline std::unique_ptr<UiRoot> MakeRoot(Localization* localization = nullptr) {
  return std::make_unique<UiRoot>("Root", 1080.0f, Vector2{1920.0f, 1080.0f}, &SharedShaper(),
                                  localization);
}

// Screen pixel of an interface point on such a root.
inline Vector2 Pixel(float x, float y) {
  return {x + 960.0f, 540.0f - y};
}

}  // namespace kestrel::test
