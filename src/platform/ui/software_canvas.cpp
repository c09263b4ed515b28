/*
 * Rasterizes indexed triangles into an RGBA byte image, batch by batch in list order, so later
 * shapes blend over earlier ones. For each batch it picks a texel source and a clip rectangle,
 * then tests pixel centres inside each triangle's bounding box. Colours and texture coordinates
 * are interpolated with the same three weights, and the tinted texel is blended into the target.
 */
#include "platform/ui/software_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/glyph_atlas.h"

namespace kestrel {
namespace {

struct Texel {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

// The C++ remainder keeps the sign of the dividend, so -1 with size 4 gives -1, which becomes 3.
int Wrap(int value, int size) {
  const int m = value % size;
  return m < 0 ? m + size : m;
}

}  // namespace

void SoftwareCanvas::Render(const UiDrawList& list, const GlyphAtlas* glyphs, Image& target) const {
  // Pixels are written later without a bounds check, so the buffer must match the dimensions
  // exactly.
  if (target.Empty() ||
      target.rgba.size() != static_cast<size_t>(target.width) * target.height * 4) {
    return;
  }
  const auto& vertices = list.Vertices();
  const auto& indices = list.Indices();
  for (const UiBatch& batch : list.Batches()) {
    const Image* image = nullptr;
    if (batch.texture > kUiGlyphTexture) {
      if (auto found = textures_.find(batch.texture); found != textures_.end()) {
        image = found->second;
      }
    }
    if (batch.texture == kUiGlyphTexture && glyphs == nullptr) {
      continue;
    }
    // The atlas supplies only alpha, leaving rgb white so the vertex colour tints the glyph. Its
    // coordinates clamp to the edge, while image coordinates repeat. A missing or empty image
    // keeps the default white texel.
    auto sample = [&](float u, float v) {
      Texel texel;
      if (batch.texture == kUiGlyphTexture) {
        const int x = std::clamp(static_cast<int>(u * glyphs->Width()), 0, glyphs->Width() - 1);
        const int y = std::clamp(static_cast<int>(v * glyphs->Height()), 0, glyphs->Height() - 1);
        texel.a = glyphs->Pixels()[static_cast<size_t>(y) * glyphs->Width() + x] / 255.0f;
      } else if (image != nullptr && !image->Empty()) {
        const int x = Wrap(static_cast<int>(std::floor(u * image->width)), image->width);
        const int y = Wrap(static_cast<int>(std::floor(v * image->height)), image->height);
        const Image::Pixel p = image->At(x, y);
        texel = {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
      }
      return texel;
    };
    int clip_x0 = 0;
    int clip_y0 = 0;
    int clip_x1 = target.width;
    int clip_y1 = target.height;
    // The scissor can only shrink the target's bounds. If they do not overlap, the pixel loops run
    // zero times.
    if (batch.scissor.enabled) {
      clip_x0 = std::max(clip_x0, batch.scissor.x);
      clip_y0 = std::max(clip_y0, batch.scissor.y);
      clip_x1 = std::min(clip_x1, batch.scissor.x + batch.scissor.w);
      clip_y1 = std::min(clip_y1, batch.scissor.y + batch.scissor.h);
    }
    const std::uint32_t end = std::min<std::uint32_t>(batch.first_index + batch.index_count,
                                                      static_cast<std::uint32_t>(indices.size()));
    for (std::uint32_t t = batch.first_index; t + 2 < end; t += 3) {
      // A triangle with an index outside the vertex array is skipped and the rest of the batch
      // still draws.
      if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() ||
          indices[t + 2] >= vertices.size()) {
        continue;
      }
      const UiVertex& a = vertices[indices[t]];
      const UiVertex& b = vertices[indices[t + 1]];
      const UiVertex& c = vertices[indices[t + 2]];
      // Twice the signed area. Dividing by it cancels the winding sign, so both windings fill;
      // near-zero or non-finite areas are dropped before that division.
      const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      if (std::abs(area) < 1e-8f || !std::isfinite(area)) {
        continue;
      }
      const int x0 = std::max(clip_x0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
      const int x1 = std::min(clip_x1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
      const int y0 = std::max(clip_y0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
      const int y1 = std::min(clip_y1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          // Pixels are tested at their centres.
          const float px = static_cast<float>(x) + 0.5f;
          const float py = static_cast<float>(y) + 0.5f;
          // Each weight is the share of the area opposite its vertex. For a (0,0), b (4,0), c
          // (0,4) and pixel (0,0), the weights are 0.75, 0.125 and 0.125.
          const float w0 = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
          const float w1 = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
          const float w2 = 1.0f - w0 - w1;
          if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) {
            continue;
          }
          const float u = w0 * a.u + w1 * b.u + w2 * c.u;
          const float v = w0 * a.v + w1 * b.v + w2 * c.v;
          const Texel texel = sample(u, v);
          const float r = texel.r * (w0 * a.color.r + w1 * b.color.r + w2 * c.color.r);
          const float g = texel.g * (w0 * a.color.g + w1 * b.color.g + w2 * c.color.g);
          const float bl = texel.b * (w0 * a.color.b + w1 * b.color.b + w2 * c.color.b);
          const float alpha =
              std::clamp(texel.a * (w0 * a.color.a + w1 * b.color.a + w2 * c.color.a), 0.0f, 1.0f);
          if (alpha <= 0.0f) {
            continue;
          }
          uint8_t* pixel = &target.rgba[(static_cast<size_t>(y) * target.width + x) * 4];
          // Full intensity at alpha 0.5 over a byte of 100 gives 127.5 + 50, rounded to 178.
          auto blend = [alpha](uint8_t under, float over) {
            const float mixed = std::clamp(over, 0.0f, 1.0f) * 255.0f * alpha +
                                static_cast<float>(under) * (1.0f - alpha);
            return static_cast<uint8_t>(std::lround(std::clamp(mixed, 0.0f, 255.0f)));
          };
          pixel[0] = blend(pixel[0], r);
          pixel[1] = blend(pixel[1], g);
          pixel[2] = blend(pixel[2], bl);
          // Alpha accumulates instead of being mixed towards the source, so an opaque pixel stays
          // at 255.
          pixel[3] = static_cast<uint8_t>(
              std::lround(std::clamp(alpha * 255.0f + pixel[3] * (1.0f - alpha), 0.0f, 255.0f)));
        }
      }
    }
  }
}

}  // namespace kestrel
