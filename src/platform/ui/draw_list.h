#pragma once
// What the toolkit hands to a renderer each frame: coloured, textured triangles in screen pixels
// (origin top-left, y down), grouped into batches that share a texture and a scissor rectangle.
// Texture 0 is plain white, 1 is the glyph atlas (coverage only); others are ids the game gives
// its renderer. Geometry is already cut to each batch's scissor, so a renderer may ignore it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/vector.h"
#include "platform/ui/affine2d.h"

namespace kestrel {

inline constexpr int kUiWhiteTexture = 0;
inline constexpr int kUiGlyphTexture = 1;

struct UiVertex {
  float x = 0.0f;
  float y = 0.0f;
  float u = 0.0f;
  float v = 0.0f;
  Color color;
};

struct UiScissor {
  bool enabled = false;
  // Pixels, top-left origin.
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const UiScissor&, const UiScissor&) = default;
};

struct UiBatch {
  int texture = kUiWhiteTexture;
  UiScissor scissor;
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

class UiDrawList {
 public:
  void Clear();
  // A convex polygon as a triangle fan from its first vertex, cut to the scissor first.
  void AddFan(const UiVertex* vertices, int count, int texture, const UiScissor& scissor);
  // A quad given counter-clockwise or clockwise (two triangles 0-1-2, 0-2-3).
  void AddQuad(const UiVertex (&corners)[4], int texture, const UiScissor& scissor) {
    AddFan(corners, 4, texture, scissor);
  }

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  const std::vector<UiBatch>& Batches() const { return batches_; }
  size_t TriangleCount() const { return indices_.size() / 3; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<UiBatch> batches_;
};

}  // namespace kestrel
