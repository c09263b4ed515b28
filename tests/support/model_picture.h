#pragma once
// Pictures of models for the tests that look at generated content (planes, targets): a 1280 x 720
// frame of the given draw items against a plain background under a fixed sun, kept as
// <test output>/<folder>/<name>.png, and a count of the pixels in a box that clearly differ from
// the background, which tells whether a model was drawn there at all.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/camera_view.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/image.h"
#include "platform/render/render_texture.h"

namespace kestrel::testing {

inline std::optional<Image> ModelPicture(GraphicsDevice& device, CameraView view,
                                         const std::vector<DrawItem>& items, Color background,
                                         float far_clip, const std::string& folder,
                                         const std::string& name) {
  view.clear = CameraClear::kSolidColor;
  view.background = background;
  view.far_clip = far_clip;
  view.target = RenderTexture::Create(1280, 720);
  RenderSettings settings;
  settings.sun.direction = Vector3(0.4f, -0.8f, 0.45f);
  GlRenderer renderer(device);
  renderer.RenderCamera(view, items, settings);
  std::optional<Image> image = renderer.ReadPixels(view.target.get());
  if (image) {
    EXPECT_TRUE(
        WritePng(std::string(KESTREL_TEST_OUTPUT) + "/" + folder + "/" + name + ".png", *image));
  }
  return image;
}

// Pixels of the box [x0, x1) x [y0, y1), sampled every 2 across and every `y_step` down, that
// differ clearly from the background in the picture's corner.
inline int DrawnPixels(const Image& image, int x0, int y0, int x1, int y1, int y_step = 2) {
  const Image::Pixel background = image.At(2, 2);
  int drawn = 0;
  for (int x = x0; x < x1; x += 2) {
    for (int y = y0; y < y1; y += y_step) {
      const Image::Pixel p = image.At(x, y);
      drawn += (std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                std::abs(p.b - background.b)) > 30;
    }
  }
  return drawn;
}

}  // namespace kestrel::testing
