/*
 * Keeps a text, its style and a cached layout in step. Setters only mark the layout dirty; Refresh
 * rebuilds it when Layout, TextSize, PrepareDraw or drawing next needs it, which is why the cache
 * is mutable. Text comes either from SetText or, through a key, from the root's Localization. The
 * layout is in screen pixels, so results are divided by PixelsPerUnit on the way back to interface
 * units.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/text/utf8.h"
#include "platform/ui/ui_root.h"

namespace kestrel {

Label::Label(std::string name) : Widget(std::move(name)) {}

void Label::SetText(std::string_view text) {
  // Literal text drops the key; otherwise the next language change would overwrite it.
  key_.clear();
  if (text_ != text) {
    text_ = std::string(text);
    dirty_ = true;
    RestartTypewriter();
  }
}

void Label::SetTypewriter(float glyphs_per_second, bool real_time) {
  // NaN, infinite and negative rates become 0, which means off.
  typewriter_rate_ =
      std::isfinite(glyphs_per_second) && glyphs_per_second > 0.0f ? glyphs_per_second : 0.0f;
  typewriter_real_time_ = real_time;
  RestartTypewriter();
}

size_t Label::VisibleGlyphCount() const {
  const size_t all = Layout().glyphs.size();
  if (typewriter_rate_ <= 0.0f) {
    return all;
  }
  // typed_ keeps its fraction between frames and is cut only here: at 30 glyphs per second, three
  // steps of 0.016 s give 1.44, so one glyph shows.
  return std::min(all, static_cast<size_t>(typed_));
}

void Label::Update(float scaled_dt, float unscaled_dt) {
  Widget::Update(scaled_dt, unscaled_dt);
  if (typewriter_rate_ > 0.0f) {
    const float dt = typewriter_real_time_ ? unscaled_dt : scaled_dt;
    if (std::isfinite(dt) && dt > 0.0f) {
      // Capped so that a long pause cannot overflow the count.
      typed_ = std::min(typed_ + typewriter_rate_ * dt, 1e6f);
    }
  }
}

void Label::SetPlainText(std::string_view text, size_t max_code_points) {
  SetText(TruncateCodePoints(text, max_code_points));
}

void Label::SetKey(std::string_view key) {
  if (key.empty()) {
    key_.clear();
    return;
  }
  key_ = std::string(key);
  OnLanguageChanged();
}

void Label::OnLanguageChanged() {
  if (key_.empty()) {
    return;
  }
  const UiRoot* root = Root();
  const Localization* localization = root != nullptr ? root->GetLocalization() : nullptr;
  // Without a localization to ask, the key itself is shown.
  std::string text = localization != nullptr ? localization->Get(key_) : key_;
  // A text that is the same in both languages keeps its layout and its typewriter progress.
  if (text != text_) {
    text_ = std::move(text);
    dirty_ = true;
    RestartTypewriter();
  }
}

void Label::SetFontSize(int size) {
  size = std::clamp(size, 1, 512);
  if (size != font_size_) {
    font_size_ = size;
    dirty_ = true;
  }
}

void Label::SetAlign(TextAlign align) {
  align_ = align;
  dirty_ = true;
}

void Label::SetVerticalAlign(TextVerticalAlign align) {
  vertical_align_ = align;
  dirty_ = true;
}

void Label::SetWrap(bool wrap) {
  wrap_ = wrap;
  dirty_ = true;
}

void Label::SetOverflow(LabelOverflow overflow) {
  overflow_ = overflow;
  dirty_ = true;
}

void Label::Refresh() const {
  const UiRoot* root = Root();
  TextShaper* shaper = root != nullptr ? root->Text() : nullptr;
  const float scale = root != nullptr ? root->PixelsPerUnit() : 1.0f;
  // The scale is compared here because a change of screen density does not set dirty_.
  if (!dirty_ && scale == laid_out_scale_) {
    return;
  }
  dirty_ = false;
  laid_out_scale_ = scale;
  layout_ = TextLayoutResult{};
  if (shaper == nullptr) {
    return;
  }
  TextStyle style;
  // Font size 24 at scale 1.5 is rasterised at 36 pixels; tiny scales still give at least 1.
  style.pixel_size =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(font_size_) * scale)));
  style.align = align_;
  style.vertical_align = vertical_align_;
  style.wrap = wrap_ && overflow_ != LabelOverflow::kResizeFreely;
  Vector2 box{Size().x * scale, Size().y * scale};
  // A zero extent leaves that direction unbounded, so the text alone decides the size.
  if (overflow_ == LabelOverflow::kResizeFreely) {
    box = Vector2::Zero();
  } else if (overflow_ == LabelOverflow::kResizeHeight) {
    box.y = 0.0f;
  }
  layout_ = shaper->Layout(text_, style, box);
  if (overflow_ != LabelOverflow::kClamp && !resizing_) {
    Vector2 size = Size();
    if (overflow_ == LabelOverflow::kResizeFreely) {
      // Rounded up so that the text still fits: 50 pixels at scale 1.5 are 33.3 units, stored as
      // 34.
      size.x = std::ceil(layout_.size.x / scale);
    }
    size.y = std::ceil(layout_.size.y / scale);
    // While the flag is set, a Refresh reached from inside SetSize lays out but does not resize
    // again, which stops the recursion.
    resizing_ = true;
    const_cast<Label*>(this)->SetSize(size);
    resizing_ = false;
    // Alignment inside the new rectangle needs the final size.
    if (dirty_) {
      // Cleared by hand, as this second layout already uses the new size.
      dirty_ = false;
      layout_ = shaper->Layout(text_, style, {Size().x * scale, Size().y * scale});
    }
  }
}

const TextLayoutResult& Label::Layout() const {
  Refresh();
  return layout_;
}

Vector2 Label::TextSize() const {
  const UiRoot* root = Root();
  const float scale = root != nullptr ? root->PixelsPerUnit() : 1.0f;
  return Layout().size / scale;
}

void Label::PrepareDraw() const {
  Refresh();
}

void Label::Draw(const UiDrawContext& context) const {
  DrawText(context, GetColor());
}

void Label::DrawText(const UiDrawContext& context, Color color) const {
  const UiRoot* root = context.root;
  TextShaper* shaper = root != nullptr ? root->Text() : nullptr;
  if (shaper == nullptr) {
    return;
  }
  const TextLayoutResult& layout = Layout();
  const float scale = root->PixelsPerUnit();
  // Read after Layout(), since laying out can add glyphs and double the atlas, and the texture
  // coordinates must divide by the current size.
  const float atlas_w = static_cast<float>(shaper->Atlas().Width());
  const float atlas_h = static_cast<float>(shaper->Atlas().Height());
  const UiRect rect = LocalRect();
  const float top = rect.y + rect.h;
  const size_t visible = VisibleGlyphCount();
  for (size_t i = 0; i < visible; ++i) {
    const PlacedGlyph& glyph = layout.glyphs[i];
    // Layout y runs down from the top and widget y runs up: with top 100, scale 2, glyph.y 10 and
    // height 20, the quad's lower edge is at 85.
    const UiRect quad{rect.x + glyph.x / scale, top - (glyph.y + glyph.h) / scale, glyph.w / scale,
                      glyph.h / scale};
    const UiRect uv{static_cast<float>(glyph.atlas_x) / atlas_w,
                    static_cast<float>(glyph.atlas_y) / atlas_h, glyph.w / atlas_w,
                    glyph.h / atlas_h};
    context.Quad(quad, uv, color, kUiGlyphTexture);
  }
}

}  // namespace kestrel
