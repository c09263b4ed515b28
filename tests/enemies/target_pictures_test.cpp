// A look for a person at every ground and sea target from the shipped templates, from the air,
// kept as targets/<name>.png: each shows where it stands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/camera_view.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_texture.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "support/model_picture.h"
#include "support/offscreen_gl.h"
#include "support/plane_kinds.h"

namespace kestrel::game {
namespace {

// The GL device is opened once and shared by the suite, while the world and the held template
// files are new for each test.
class TargetPictureTest : public ::testing::Test {
 protected:
  // May leave device_ null where no offscreen context can be had; the test checks this before it
  // draws anything.
  static void SetUpTestSuite() { device_ = kestrel::testing::OpenOffscreenGl(160, 90); }
  static void TearDownTestSuite() { device_.reset(); }
  void SetUp() override {
    kestrel::testing::RegisterPlaneKinds();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    world_.MakeCurrent();
  }
  void TearDown() override { Resources::Clear(); }

  // Returns null when the file does not load or has no root, which the caller turns into a failed
  // assertion.
  Object* Spawn(const std::string& path, Vector3 at, float yaw) {
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    // Keeps a share of the file in the fixture, so it lives on after this function's own pointer
    // is gone.
    held_.push_back(file);
    return file && file->Root()
               ? world_.Instantiate(file->Root(), at, Quaternion::Euler(0.0f, yaw, 0.0f))
               : nullptr;
  }
  // Walks the tree depth first, parent before children. An item holds a bare mesh pointer, so the
  // objects must outlive the list.
  static void Collect(const Object& object, std::vector<DrawItem>& items) {
    const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    // Inactive objects add nothing, which keeps wrecks that wait switched off out of the picture.
    // Their children are still visited, each judged by its own state in the hierarchy.
    if (renderer != nullptr && renderer->mesh && object.ActiveInHierarchy()) {
      DrawItem item;
      item.mesh = renderer->mesh.get();
      item.material = renderer->MaterialFor(0);
      item.object_to_world = object.GetTransform().LocalToWorld();
      item.world_bounds = renderer->WorldBounds();
      items.push_back(item);
    }
    for (const Object* child : object.Children()) {
      Collect(*child, items);
    }
  }
  static std::optional<Image> Picture(CameraView view, const std::vector<DrawItem>& items,
                                      const std::string& name) {
    // Dereferences the shared device, so it may be called only after the null check in the test.
    return kestrel::testing::ModelPicture(*device_, std::move(view), items,
                                          Color{0.35f, 0.5f, 0.3f, 1.0f}, 2000.0f, "targets", name);
  }
  static int Drawn(const Image& image, int x0, int y0, int x1, int y1) {
    return kestrel::testing::DrawnPixels(image, x0, y0, x1, y1, 2);
  }

  static inline std::unique_ptr<GraphicsDevice> device_;
  World world_;
  std::vector<std::shared_ptr<TemplateFile>> held_;
};

TEST_F(TargetPictureTest, EveryGroundAndSeaTargetFromAbove) {
  if (!device_) {
    GTEST_SKIP() << "no offscreen GL device here";
  }
  struct Row {
    const char* name;
    std::vector<std::string> paths;
    // Spacing is the gap between neighbouring targets; distance sets how far back and how high the
    // camera stands.
    float spacing;
    float distance;
  };
  const Row rows[] = {
      {"static",
       {"Enemies/Static/aa_gun", "Enemies/Static/bunker", "Enemies/Static/fuel_tank",
        "Enemies/Static/hangar", "Enemies/Static/radar", "Enemies/Static/sam_site"},
       45.0f,
       190.0f},
      {"ground", {"Enemies/Ground/tank", "Enemies/Ground/truck"}, 12.0f, 30.0f},
      {"sea",
       {"Enemies/Sea/patrol_boat", "Enemies/Sea/frigate", "Enemies/Sea/destroyer"},
       60.0f,
       240.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Targets of earlier rows stay in the world, but a fresh list per row means only this row's
    // are drawn.
    std::vector<DrawItem> items;
    const int count = static_cast<int>(row.paths.size());
    for (int i = 0; i < count; ++i) {
      // Centres the row on x = 0: six targets 45 apart stand from -112.5 to 112.5, two targets 12
      // apart at -6 and 6.
      Object* target = Spawn(row.paths[static_cast<size_t>(i)],
                             Vector3((i - 0.5f * (count - 1)) * row.spacing, 0.0f, 0.0f), 150.0f);
      ASSERT_NE(target, nullptr);
      Collect(*target, items);
    }
    CameraView view;
    view.field_of_view = 40.0f;
    // At distance 190 the camera is 104.5 up, and the 30 degree tilt meets the ground about 181
    // ahead, just short of the targets at z = 0.
    view.position = Vector3(0.0f, 0.55f * row.distance, -row.distance);
    view.rotation = Quaternion::Euler(30.0f, 0.0f, 0.0f);
    std::optional<Image> image = Picture(view, items, row.name);
    ASSERT_TRUE(image);
    // Splits a picture 1280 wide into one column per target: 213 pixels for six, 426 for three,
    // 640 for two.
    const int column = 1280 / count;
    for (int i = 0; i < count; ++i) {
      // Each column must hold more than 40 drawn pixels between rows 100 and 620, so one target
      // missing from the picture fails under its own path.
      EXPECT_GT(Drawn(*image, i * column, 100, (i + 1) * column, 620), 40)
          << row.paths[static_cast<size_t>(i)];
    }
  }
}

}  // namespace
}  // namespace kestrel::game
