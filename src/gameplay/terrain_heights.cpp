/*
 * Builds a square grid of ground heights once, in the constructor, and answers every later query
 * from that grid. Generate computes one height from layered noise, a central lift and a drop
 * towards the sea; the constructor calls it for each grid point and records the highest result.
 * Sample reads a stored point and HeightAt blends four of them, so changing a shape means
 * constructing a new object.
 */
#include "gameplay/terrain_heights.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/perlin_noise.h"
#include "platform/math/random.h"

namespace kestrel::game {

namespace {

// Larger grids would cost more memory than a phone should spend on one map.
constexpr int kMaxSamples = 1025;

// Rises from 0 to 1 between the edges with a level start and finish. Equal or reversed edges
// become a hard step, which also avoids dividing by zero when a fade is 0.
float SmoothStep(float edge0, float edge1, float x) {
  if (edge1 <= edge0) {
    return x < edge0 ? 0.0f : 1.0f;
  }
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

TerrainHeights::TerrainHeights(const TerrainShape& shape) : shape_(shape) {
  const float size = std::isfinite(shape.size) && shape.size > 1.0f ? shape.size : 1.0f;
  // An unusable cell size falls back to the whole side, giving one cell and a 2 by 2 grid.
  float cell = std::isfinite(shape.cell_size) && shape.cell_size > 0.0f ? shape.cell_size : size;
  int cells = std::max(1, static_cast<int>(std::lround(size / cell)));
  cells = std::min(cells, kMaxSamples - 1);
  // The cell is stretched so that whole cells fill the side exactly. With size 12000 and cell 7,
  // 1714 cells are capped to 1024 and the cell becomes 11.71875.
  cell = size / static_cast<float>(cells);
  shape_.octaves = std::clamp(shape.octaves, 1, 8);
  samples_ = cells + 1;
  cell_ = cell;
  half_ = size * 0.5f;
  // The noise repeats every 256 units; the seed picks where in that square this map lies.
  Random random(static_cast<std::uint64_t>(static_cast<std::uint32_t>(shape.seed)));
  offset_ = Vector2(random.Range(0.0f, 128.0f), random.Range(0.0f, 128.0f));
  grid_.assign(static_cast<size_t>(samples_) * static_cast<size_t>(samples_), 0.0f);
  highest_ = -std::numeric_limits<float>::infinity();
  for (int row = 0; row < samples_; ++row) {
    for (int column = 0; column < samples_; ++column) {
      const float h = Generate(-half_ + static_cast<float>(column) * cell_,
                               -half_ + static_cast<float>(row) * cell_);
      grid_[static_cast<size_t>(row) * static_cast<size_t>(samples_) +
            static_cast<size_t>(column)] = h;
      highest_ = std::max(highest_, h);
    }
  }
}

// Works in kilometres for the noise and metres for the distance from the centre.
float TerrainHeights::Generate(float x, float z) const {
  const float km_x = x * 0.001f;
  const float km_z = z * 0.001f;
  float frequency = std::isfinite(shape_.frequency) ? shape_.frequency : 0.35f;
  float amplitude = 1.0f;
  float total = 0.0f;
  float weight = 0.0f;
  for (int octave = 0; octave < shape_.octaves; ++octave) {
    const float n = PerlinNoise(offset_.x + km_x * frequency, offset_.y + km_z * frequency);
    // Peaks at 1 where n is 0.5 and falls to 0 at both ends; squaring narrows the crest, so n =
    // 0.25 gives 0.5 and then 0.25.
    const float ridge = 1.0f - std::fabs(2.0f * n - 1.0f);
    const float ridges = std::clamp(shape_.ridges, 0.0f, 1.0f);
    total += amplitude * (n * (1.0f - ridges) + ridge * ridge * ridges);
    weight += amplitude;
    amplitude *= 0.5f;
    frequency *= 2.0f;
  }
  // Dividing by the summed amplitudes (1.9375 for five octaves) keeps the range independent of the
  // octave count. The clamp matters because pow of a negative base with a fractional exponent is
  // not a number.
  const float noise = std::clamp(total / weight, 0.0f, 1.0f);
  const float exponent =
      std::isfinite(shape_.exponent) && shape_.exponent > 0.0f ? shape_.exponent : 1.0f;
  const float r = std::sqrt(x * x + z * z);
  float h = shape_.base_height + shape_.max_height * std::pow(noise, exponent);
  h += shape_.centre_lift *
       (1.0f - SmoothStep(shape_.centre_radius, shape_.centre_radius + shape_.centre_fade, r));
  h -= shape_.sea_drop * SmoothStep(shape_.sea_radius, shape_.sea_radius + shape_.sea_fade, r);
  return std::isfinite(h) ? h : 0.0f;
}

float TerrainHeights::Sample(int column, int row) const {
  column = std::clamp(column, 0, samples_ - 1);
  row = std::clamp(row, 0, samples_ - 1);
  return grid_[static_cast<size_t>(row) * static_cast<size_t>(samples_) +
               static_cast<size_t>(column)];
}

float TerrainHeights::HeightAt(float x, float z) const {
  if (!std::isfinite(x) || !std::isfinite(z)) {
    return 0.0f;
  }
  const float last = static_cast<float>(samples_ - 1);
  // Clamped while still a float, so a far-off position never reaches the integer cast.
  const float u = std::clamp((x + half_) / cell_, 0.0f, last);
  const float v = std::clamp((z + half_) / cell_, 0.0f, last);
  // Stops one short of the last sample so that c + 1 exists; on the far edge fu is then 1.
  const int c = std::min(static_cast<int>(u), samples_ - 2);
  const int r = std::min(static_cast<int>(v), samples_ - 2);
  const float fu = u - static_cast<float>(c);
  const float fv = v - static_cast<float>(r);
  const float bottom = Sample(c, r) + (Sample(c + 1, r) - Sample(c, r)) * fu;
  const float top = Sample(c, r + 1) + (Sample(c + 1, r + 1) - Sample(c, r + 1)) * fu;
  return bottom + (top - bottom) * fv;
}

}  // namespace kestrel::game
