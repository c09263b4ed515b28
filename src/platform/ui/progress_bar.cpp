/*
 * Draws a full-width background quad, then a foreground quad over its left part; at value 0.25 a
 * 200-wide bar gets a 50-wide fill.
 */
#include "platform/ui/progress_bar.h"

#include <cmath>

#include "platform/math/scalar.h"

namespace kestrel {

void ProgressBar::SetValue(float value) {
  // NaN is replaced before clamping.
  value_ = std::isnan(value) ? 0.0f : Clamp01(value);
}

void ProgressBar::Draw(const UiDrawContext& context) const {
  const UiRect rect = LocalRect();
  const UiRect full{0.0f, 0.0f, 1.0f, 1.0f};
  context.Quad(rect, full, background_color * GetColor(), kUiWhiteTexture);
  context.Quad({rect.x, rect.y, rect.w * value_, rect.h}, full, foreground_color * GetColor(),
               kUiWhiteTexture);
}

}  // namespace kestrel
