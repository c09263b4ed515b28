#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/text/utf8.h"
#include "platform/ui/font_library.h"
#include "ui_test_support.h"

namespace kestrel {
namespace {

using test::SharedShaper;

TEST(TextShaping, DevanagariFormsConjunctsAndReordersVowelSigns) {
  TextStyle style;
  style.pixel_size = 32;
  // Six code points: ha, vowel sign i, na, virama, da, vowel sign ii.
  const std::string word = "\u0939\u093F\u0928\u094D\u0926\u0940";
  const TextLayoutResult layout = SharedShaper().Layout(word, style, {});
  ASSERT_FALSE(layout.glyphs.empty());
  // Shaping merges na + virama + da, so fewer glyphs than code points come out.
  EXPECT_LT(layout.glyphs.size(), CountCodePoints(word));
  // The short i sign is drawn before the consonant it follows in memory: the leftmost glyph is
  // the sign, which sits higher (it has a tall hook) than the base consonant next to it.
  EXPECT_LT(layout.glyphs[0].y, layout.glyphs[1].y);
}

TEST(TextShaping, EachWritingSystemUsesItsOwnFont) {
  FontLibrary& fonts = SharedShaper().Fonts();
  const int japanese = fonts.ChooseFace(WritingSystem::kJapanese, U'\u65E5');
  const int devanagari = fonts.ChooseFace(WritingSystem::kDevanagari, U'\u0939');
  const int latin = fonts.ChooseFace(WritingSystem::kLatin, U'\u011F');
  EXPECT_NE(fonts.FacePath(japanese).find("CJK"), std::string::npos);
  EXPECT_NE(fonts.FacePath(devanagari).find("Devanagari"), std::string::npos);
  EXPECT_TRUE(fonts.HasGlyph(latin, U'\u011F'));  // Turkish soft g
  EXPECT_TRUE(fonts.HasGlyph(latin, U'\u0130'));  // Turkish dotted capital I

  TextStyle style;
  // One line mixing three writing systems: every character gets a visible glyph.
  const TextLayoutResult mixed = SharedShaper().Layout("Go \u65E5\u672C \u0915", style, {});
  EXPECT_EQ(mixed.glyphs.size(), 5u);
  EXPECT_EQ(mixed.line_count, 1);
}

TEST(TextShaping, MissingFontFileIsLoggedAndTheChainFallsBack) {
  LogCapture capture;
  FontChains chains = DefaultFontChains();
  chains.latin.insert(chains.latin.begin(), "/nonexistent/fonts/Missing.ttf");
  chains.devanagari = {"/nonexistent/fonts/AlsoMissing.ttf"};
  FontLibrary fonts(chains);
  EXPECT_EQ(capture.Count("font file missing: /nonexistent/fonts/Missing.ttf"), 1u);
  EXPECT_EQ(capture.Count("font file missing: /nonexistent/fonts/AlsoMissing.ttf"), 1u);
  GlyphAtlas atlas(fonts);
  TextShaper shaper(fonts, atlas);
  // Latin text comes from the next font of its chain; Devanagari finds the glyphs elsewhere or
  // at least lays out without failing.
  EXPECT_EQ(shaper.Layout("Kestrel", TextStyle{}, {}).glyphs.size(), 7u);
  shaper.Layout("\u0939\u093F", TextStyle{}, {});
}

TEST(TextShaping, NoFontAtAllGivesEmptyText) {
  LogCapture capture;
  FontLibrary fonts(FontChains{{"/nonexistent/a.ttf"}, {}, {}});
  GlyphAtlas atlas(fonts);
  TextShaper shaper(fonts, atlas);
  const TextLayoutResult layout = shaper.Layout("Hello", TextStyle{}, {100.0f, 40.0f});
  EXPECT_TRUE(layout.glyphs.empty());
  EXPECT_EQ(capture.Count("no font file could be opened"), 1u);
}

TEST(TextLayout, WrapsAtSpacesAndBetweenJapaneseCharacters) {
  TextStyle style;
  style.pixel_size = 20;
  const float word = SharedShaper().Layout("Mission", style, {}).size.x;
  // Room for one word per line.
  const TextLayoutResult words =
      SharedShaper().Layout("Mission Mission Mission", style, {word * 1.5f, 0.0f});
  EXPECT_EQ(words.line_count, 3);
  EXPECT_LE(words.size.x, word * 1.5f);

  // Japanese has no spaces: lines break between characters, but never before the full stop.
  const float glyph = SharedShaper().Layout("\u7A7A", style, {}).size.x;
  const std::string sentence = "\u7A7A\u6BCD\u3092\u5B88\u308C\u3002";
  const TextLayoutResult japanese = SharedShaper().Layout(sentence, style, {glyph * 5.5f, 0.0f});
  EXPECT_EQ(japanese.line_count, 2);
  // Five characters do not fit with the stop; the fifth moves down with it.
  EXPECT_EQ(japanese.glyphs.size(), 6u);
  EXPECT_GT(japanese.glyphs[4].y, japanese.glyphs[3].y);

  // A word wider than the box is cut rather than overflowing.
  const TextLayoutResult cut = SharedShaper().Layout("Supercalifragilistic", style, {word, 0.0f});
  EXPECT_GT(cut.line_count, 1);
  EXPECT_LE(cut.size.x, word + 1.0f);

  // Explicit line breaks always break, and wrapping off keeps long lines whole.
  style.wrap = false;
  EXPECT_EQ(SharedShaper().Layout("a b c\nd", style, {5.0f, 0.0f}).line_count, 2);
}

TEST(TextLayout, AlignsInsideTheBox) {
  struct Case {
    TextAlign align;
    TextVerticalAlign vertical;
  };
  TextStyle style;
  style.pixel_size = 24;
  const Vector2 box{400.0f, 200.0f};
  const TextLayoutResult left = SharedShaper().Layout("Play", style, box);
  for (const Case c : {Case{TextAlign::kCenter, TextVerticalAlign::kMiddle},
                       Case{TextAlign::kRight, TextVerticalAlign::kBottom}}) {
    style.align = c.align;
    style.vertical_align = c.vertical;
    const TextLayoutResult layout = SharedShaper().Layout("Play", style, box);
    ASSERT_EQ(layout.glyphs.size(), left.glyphs.size());
    const float dx = layout.glyphs[0].x - left.glyphs[0].x;
    const float dy = layout.glyphs[0].y - left.glyphs[0].y;
    const float free_x = box.x - left.size.x;
    const float free_y = box.y - left.size.y;
    const float share = c.align == TextAlign::kCenter ? 0.5f : 1.0f;
    EXPECT_NEAR(dx, free_x * share, 1.0f);
    EXPECT_NEAR(dy, free_y * share, 1.0f);
  }
}

TEST(TextLayout, BrokenUtf8AndEmptyTextAreHarmless) {
  TextStyle style;
  EXPECT_TRUE(SharedShaper().Layout("", style, {100.0f, 0.0f}).glyphs.empty());
  const TextLayoutResult broken = SharedShaper().Layout(
      "a\xC3\x28\xFF"
      "b",
      style, {});
  EXPECT_GE(broken.glyphs.size(), 3u);
  style.pixel_size = -5;
  style.line_spacing = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(SharedShaper().Layout("ok", style, {}).line_count, 1);
}

}  // namespace
}  // namespace kestrel
