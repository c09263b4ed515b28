#pragma once
// The shape of a map's ground, as numbers: a square of `size` metres centred on the origin,
// sampled every `cell_size` metres, heights from layered noise that a seed fixes. The same
// parameters and seed always give the same heights on every machine, so the content tools and
// the game agree on where the ground is. Heights are metres above sea level (y = 0); negative
// heights lie under the sea. Between samples the height is interpolated bilinearly.

#include <vector>

#include "platform/math/vector.h"

namespace kestrel::game {

struct TerrainShape {
  float size = 12000.0f;
  float cell_size = 30.0f;
  int seed = 0;
  // Noise features per kilometre at the coarsest octave.
  float frequency = 0.35f;
  int octaves = 5;
  // Height of the tallest noise peak above base_height.
  float max_height = 1200.0f;
  float base_height = 0.0f;
  // Raises peaks to this power: above 1 makes flat lowlands and sharp peaks.
  float exponent = 1.5f;
  // 0 = rolling noise, 1 = ridges (mountain chains).
  float ridges = 0.0f;
  // Added inside centre_radius, fading out over the next centre_fade metres.
  float centre_lift = 0.0f;
  float centre_radius = 2000.0f;
  float centre_fade = 1500.0f;
  // Subtracted beyond sea_radius, fully from sea_radius + sea_fade: open sea at the edges.
  float sea_drop = 0.0f;
  float sea_radius = 4000.0f;
  float sea_fade = 1000.0f;
};

class TerrainHeights {
 public:
  TerrainHeights() = default;
  // Bad numbers (non-positive size or cell, no octaves) are raised to the smallest usable grid.
  explicit TerrainHeights(const TerrainShape& shape);

  const TerrainShape& Shape() const { return shape_; }
  // Samples along each side (cells + 1).
  int Samples() const { return samples_; }
  float CellSize() const { return cell_; }
  // The corner with the smallest x and z.
  Vector3 Origin() const { return Vector3(-half_, 0.0f, -half_); }
  // Row by row, columns along x, rows along z.
  const std::vector<float>& Grid() const { return grid_; }
  float Sample(int column, int row) const;
  // Bilinear between samples; outside the square the nearest edge sample holds.
  float HeightAt(float x, float z) const;
  // The highest sample.
  float Highest() const { return highest_; }

 private:
  float Generate(float x, float z) const;

  TerrainShape shape_;
  int samples_ = 2;
  float cell_ = 1.0f;
  float half_ = 0.5f;
  float highest_ = 0.0f;
  Vector2 offset_;
  std::vector<float> grid_ = std::vector<float>(4, 0.0f);
};

}  // namespace kestrel::game
