/*
 * Builds one shared vertex and index array from convex polygons, with batches marking runs of
 * indices that draw alike. AddFan cuts a polygon against the four scissor edges in turn, joins or
 * opens a batch, then appends the vertices and their triangles.
 */
#include "platform/ui/draw_list.h"

#include <cmath>

namespace kestrel {
namespace {

UiVertex Mix(const UiVertex& a, const UiVertex& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t,
          a.v + (b.v - a.v) * t, Color::LerpUnclamped(a.color, b.color, t)};
}

// Keeps the part of a convex polygon on the inner side of one edge (inside(v) >= 0).
template <typename Distance>
std::vector<UiVertex> ClipEdge(const std::vector<UiVertex>& polygon, Distance distance) {
  std::vector<UiVertex> out;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const UiVertex& a = polygon[i];
    const UiVertex& b = polygon[(i + 1) % polygon.size()];
    const float da = distance(a);
    const float db = distance(b);
    if (da >= 0.0f) {
      out.push_back(a);
    }
    // The edge crosses the boundary, so da and db differ in sign and the divisor cannot be zero.
    // With da = 3 and db = -1 the new vertex lies at t = 0.75.
    if ((da >= 0.0f) != (db >= 0.0f)) {
      out.push_back(Mix(a, b, da / (da - db)));
    }
  }
  return out;
}

}  // namespace

void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

void UiDrawList::AddFan(const UiVertex* vertices, int count, int texture,
                        const UiScissor& scissor) {
  if (vertices == nullptr || count < 3) {
    return;
  }
  // Clipping happens here, on the geometry, so that every renderer shows the same picture
  // whether or not it applies scissor rectangles.
  std::vector<UiVertex> clipped;
  if (scissor.enabled) {
    clipped.assign(vertices, vertices + count);
    const auto left = static_cast<float>(scissor.x);
    const auto top = static_cast<float>(scissor.y);
    const auto right = static_cast<float>(scissor.x + scissor.w);
    const auto bottom = static_cast<float>(scissor.y + scissor.h);
    clipped = ClipEdge(clipped, [left](const UiVertex& v) { return v.x - left; });
    clipped = ClipEdge(clipped, [right](const UiVertex& v) { return right - v.x; });
    clipped = ClipEdge(clipped, [top](const UiVertex& v) { return v.y - top; });
    clipped = ClipEdge(clipped, [bottom](const UiVertex& v) { return bottom - v.y; });
    // Leaving before a batch is opened keeps fully clipped polygons from adding empty batches.
    if (clipped.size() < 3) {
      return;
    }
    vertices = clipped.data();
    count = static_cast<int>(clipped.size());
  }
  // Only the last batch may be extended; joining an earlier one would change the drawing order.
  if (batches_.empty() || batches_.back().texture != texture ||
      !(batches_.back().scissor == scissor)) {
    UiBatch batch;
    batch.texture = texture;
    batch.scissor = scissor;
    batch.first_index = static_cast<std::uint32_t>(indices_.size());
    batches_.push_back(batch);
  }
  // Taken before the insert, since indices count from the start of the shared array: a quad added
  // after 8 vertices gives 8, 9, 10 and 8, 10, 11.
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  for (int i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + static_cast<std::uint32_t>(i));
    indices_.push_back(base + static_cast<std::uint32_t>(i + 1));
  }
  batches_.back().index_count += static_cast<std::uint32_t>((count - 2) * 3);
}

}  // namespace kestrel
