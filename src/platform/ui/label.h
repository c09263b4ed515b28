#pragma once
// A text widget: literal text, or a localisation key whose text follows the interface language.
// Text from other players (names) goes through SetPlainText: shown exactly as given and cut to a
// cap of code points. The text is shaped and laid out in the widget's rectangle at the screen's
// pixel density, cached until the text, size, style, language or screen scale changes.
// With the typewriter on, the glyphs appear one after another at a rate, starting again whenever
// the text changes or the label is activated.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/text_layout.h"
#include "platform/ui/widget.h"

namespace kestrel {

enum class LabelOverflow {
  // Lines past the rectangle still show; the rectangle keeps its size.
  kClamp,
  // The rectangle takes the size of the text on one line per paragraph.
  kResizeFreely,
  // The width stays, the height follows the wrapped text.
  kResizeHeight,
};

inline constexpr size_t kPlainTextCap = 24;

class Label : public Widget {
 public:
  explicit Label(std::string name = {});

  void SetText(std::string_view text);
  void SetPlainText(std::string_view text, size_t max_code_points = kPlainTextCap);
  // Empty clears the key and leaves the text as it is.
  void SetKey(std::string_view key);
  const std::string& Key() const { return key_; }
  // What is shown.
  const std::string& Text() const { return text_; }

  int FontSize() const { return font_size_; }
  void SetFontSize(int size);
  TextAlign Align() const { return align_; }
  void SetAlign(TextAlign align);
  TextVerticalAlign VerticalAlign() const { return vertical_align_; }
  void SetVerticalAlign(TextVerticalAlign align);
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap);
  LabelOverflow Overflow() const { return overflow_; }
  void SetOverflow(LabelOverflow overflow);

  // Glyphs per second on the game's scaled clock (or the real one); 0 (or a bad rate) turns the
  // typewriter off and shows everything.
  void SetTypewriter(float glyphs_per_second, bool real_time = false);
  void RestartTypewriter() { typed_ = 0.0f; }
  // Glyphs shown now (all of them with the typewriter off).
  size_t VisibleGlyphCount() const;

  // The laid-out text in the root's screen pixels (empty outside a root with a text system).
  const TextLayoutResult& Layout() const;
  // The text's extent in interface units.
  Vector2 TextSize() const;

  void Update(float scaled_dt, float unscaled_dt) override;
  void PrepareDraw() const override;
  void Draw(const UiDrawContext& context) const override;
  void OnLanguageChanged() override;

 protected:
  void OnGeometryChanged() override { dirty_ = true; }
  void OnActivated() override { RestartTypewriter(); }
  void DrawText(const UiDrawContext& context, Color color) const;

 private:
  void Refresh() const;

  std::string text_;
  std::string key_;
  int font_size_ = 24;
  TextAlign align_ = TextAlign::kLeft;
  TextVerticalAlign vertical_align_ = TextVerticalAlign::kTop;
  bool wrap_ = true;
  LabelOverflow overflow_ = LabelOverflow::kClamp;
  float typewriter_rate_ = 0.0f;
  bool typewriter_real_time_ = false;
  float typed_ = 0.0f;

  mutable TextLayoutResult layout_;
  mutable bool dirty_ = true;
  mutable float laid_out_scale_ = 0.0f;
  mutable bool resizing_ = false;
};

}  // namespace kestrel
