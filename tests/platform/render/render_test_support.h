#pragma once
// One offscreen GL device shared by a test program (making contexts on the software renderer
// is slow), plus helpers to draw a scene and keep its picture in the test output folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "support/offscreen_gl.h"

namespace kestrel::testing {

class OffscreenRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!device_) {
      device_ = OpenOffscreenGl(160, 90, &missing_);
    }
  }
  static void TearDownTestSuite() { device_.reset(); }

  void SetUp() override {
    if (!device_) {
      GTEST_SKIP() << missing_;
    }
    renderer_ = std::make_unique<GlRenderer>(*device_);
  }

  struct Drawn {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Matrix4x4 transform = Matrix4x4::Identity();
    int layer = 0;
  };

  static DrawItem Item(const Drawn& o) {
    DrawItem item;
    item.mesh = o.mesh.get();
    item.material = o.material.get();
    item.object_to_world = o.transform;
    item.world_bounds = o.mesh->LocalBounds().Transformed(o.transform);
    item.layer = o.layer;
    return item;
  }

  // Draws the objects through one camera and returns the screen (also saved as name.png).
  Image Draw(const CameraView& view, const std::vector<Drawn>& objects, const std::string& name,
             const RenderSettings& settings = {}) {
    std::vector<DrawItem> items;
    for (const auto& o : objects) {
      items.push_back(Item(o));
    }
    renderer_->RenderCamera(view, items, settings);
    std::optional<Image> image = renderer_->ReadPixels(view.target.get());
    if (!image) {
      ADD_FAILURE() << "no read-back for " << name;
      return {};
    }
    WritePng(std::string(KESTREL_TEST_OUTPUT) + "/render/" + name + ".png", *image);
    return *image;
  }

  static std::shared_ptr<Material> Flat(Color gamma) {
    auto m = Material::Create("Unlit/Color");
    m->SetMainColor(gamma);
    return m;
  }

  static inline std::unique_ptr<GraphicsDevice> device_;
  // Why there is no device, when there is none.
  static inline std::string missing_;
  std::unique_ptr<GlRenderer> renderer_;
};

inline ::testing::AssertionResult PixelNear(const Image& image, int x, int y, int r, int g, int b,
                                            int tolerance = 6) {
  const Image::Pixel p = image.At(x, y);
  if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
      std::abs(p.b - b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "pixel (" << x << "," << y << ") is " << int(p.r) << "," << int(p.g) << "," << int(p.b)
         << ", expected " << r << "," << g << "," << b;
}

}  // namespace kestrel::testing
