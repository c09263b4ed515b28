/*
 * Draws atlas frames whole or partly filled, and plain textures through a chosen rectangle. Linear
 * fills cut the quad and its texture coordinates by the same fraction, so the picture is revealed
 * rather than squeezed. The radial fill builds a list of angles, projects them onto the
 * rectangle's edge and draws the result as fans around the centre.
 */
#include "platform/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/scalar.h"
#include "platform/ui/ui_root.h"

namespace kestrel {
namespace {

constexpr float kPi = 3.14159265358979f;

// The point where a ray from the rectangle's centre at `angle` (radians clockwise from up)
// leaves the rectangle.
Vector2 EdgePoint(const UiRect& rect, float angle) {
  const Vector2 centre = rect.Center();
  const float dx = std::sin(angle);
  const float dy = std::cos(angle);
  const float half_w = rect.w * 0.5f;
  const float half_h = rect.h * 0.5f;
  // The nearer side limits the ray: in a 100 by 50 rectangle at 45 degrees, the top is reached at
  // about 35.4 and the side at 70.7, so 35.4 wins. A nearly zero component never reaches its side
  // and is left out of the division.
  float t = 1e30f;
  if (std::abs(dx) > 1e-6f) {
    t = std::min(t, half_w / std::abs(dx));
  }
  if (std::abs(dy) > 1e-6f) {
    t = std::min(t, half_h / std::abs(dy));
  }
  return {centre.x + dx * t, centre.y + dy * t};
}

}  // namespace

void Sprite::SetFillAmount(float amount) {
  fill_amount_ = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

void Sprite::Draw(const UiDrawContext& context) const {
  DrawSprite(context, GetColor());
}

void Sprite::DrawSprite(const UiDrawContext& context, Color color) const {
  // The default frame is the white texture, kept when there is no root, no atlas or no such name.
  SpriteFrame frame;
  if (const SpriteAtlas* atlas = context.root != nullptr ? context.root->Sprites() : nullptr) {
    if (const SpriteFrame* found = atlas->Find(sprite_name_)) {
      frame = *found;
    }
  }
  const UiRect rect = LocalRect();
  switch (fill_) {
    case FillMethod::kNone:
      context.Quad(rect, frame.uv, color, frame.texture);
      return;
    case FillMethod::kHorizontal: {
      const UiRect part{rect.x, rect.y, rect.w * fill_amount_, rect.h};
      const UiRect uv{frame.uv.x, frame.uv.y, frame.uv.w * fill_amount_, frame.uv.h};
      context.Quad(part, uv, color, frame.texture);
      return;
    }
    case FillMethod::kVertical: {
      const UiRect part{rect.x, rect.y, rect.w, rect.h * fill_amount_};
      // Texture v runs down while the fill grows from the bottom, so an amount of 0.25 samples v
      // from 0.75 to 1 of the frame.
      const UiRect uv{frame.uv.x, frame.uv.y + frame.uv.h * (1.0f - fill_amount_), frame.uv.w,
                      frame.uv.h * fill_amount_};
      context.Quad(part, uv, color, frame.texture);
      return;
    }
    case FillMethod::kRadial360: {
      if (fill_amount_ <= 0.0f) {
        return;
      }
      const float end = fill_amount_ * 2.0f * kPi;
      // Sample the sweep finely, and at every corner it passes so the edges stay straight.
      std::vector<float> angles;
      constexpr int kSteps = 48;
      for (int i = 0; i <= kSteps; ++i) {
        angles.push_back(end * static_cast<float>(i) / kSteps);
      }
      // Angle from straight up to the top-right corner, 45 degrees for a square; symmetry gives
      // the other three.
      const float corner = std::atan2(rect.w * 0.5f, rect.h * 0.5f);
      for (float a : {corner, kPi - corner, kPi + corner, 2.0f * kPi - corner}) {
        if (a < end) {
          angles.push_back(a);
        }
      }
      // Both halves need a point at exactly half a turn, or a gap would open between them.
      if (end > kPi) {
        angles.push_back(kPi);
      }
      // The corner and half-turn angles were appended out of order, and the fan outline must run
      // clockwise.
      std::sort(angles.begin(), angles.end());
      // Two fans around the centre, each at most half a turn, so that each is convex (the draw
      // list cuts convex shapes to clipping rectangles).
      for (int half = 0; half < 2; ++half) {
        const float from = half == 0 ? 0.0f : kPi;
        const float to = half == 0 ? kPi : 2.0f * kPi;
        std::vector<Vector2> points = {rect.Center()};
        for (float angle : angles) {
          if (angle >= from && angle <= to) {
            points.push_back(EdgePoint(rect, angle));
          }
        }
        context.Fan(points, rect, frame.uv, color, frame.texture);
      }
      return;
    }
  }
}

void TextureWidget::Draw(const UiDrawContext& context) const {
  context.Quad(LocalRect(), texture_rect_, GetColor(), texture_);
}

}  // namespace kestrel
