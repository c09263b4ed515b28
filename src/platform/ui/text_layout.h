#pragma once
// Turns UTF-8 text into positioned glyphs: split into runs by writing system, shaped with
// HarfBuzz (so Devanagari conjuncts and vowel signs and Japanese punctuation come out right),
// broken into lines at spaces and between Japanese characters, then aligned in a box. Positions
// are in pixels of the given size, x right and y down from the box's top-left corner. Invalid
// UTF-8 lays out as replacement characters; no font at all gives an empty layout.

#include <string_view>
#include <vector>

#include "platform/math/vector.h"
#include "platform/ui/glyph_atlas.h"

namespace kestrel {

class FontLibrary;

enum class TextAlign { kLeft, kCenter, kRight };
enum class TextVerticalAlign { kTop, kMiddle, kBottom };

struct TextStyle {
  int pixel_size = 24;
  TextAlign align = TextAlign::kLeft;
  TextVerticalAlign vertical_align = TextVerticalAlign::kTop;
  // Break lines that would pass the box width (a zero box width never breaks).
  bool wrap = true;
  // Multiplies the fonts' own line height.
  float line_spacing = 1.0f;
};

struct PlacedGlyph {
  // Quad in layout pixels (y down from the box's top-left).
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  // Where its coverage sits in the atlas, in atlas pixels.
  int atlas_x = 0;
  int atlas_y = 0;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  // Extent of the text itself (widest line, all lines' height).
  Vector2 size;
  int line_count = 0;
};

class TextShaper {
 public:
  TextShaper(FontLibrary& fonts, GlyphAtlas& atlas) : fonts_(fonts), atlas_(atlas) {}

  // Lays out `text` in a box of `box` pixels (0 width: as wide as the text, 0 height: as tall).
  TextLayoutResult Layout(std::string_view text, const TextStyle& style, Vector2 box);

  FontLibrary& Fonts() { return fonts_; }
  GlyphAtlas& Atlas() { return atlas_; }

 private:
  FontLibrary& fonts_;
  GlyphAtlas& atlas_;
};

}  // namespace kestrel
