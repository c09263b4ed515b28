/*
 * Runs a whole world through the render system and checks the pixels that reach an offscreen
 * screen of 160 by 90. Each fixture test starts with a tagged camera on a black background, adds
 * objects, then steps the world one frame, which is what makes the system draw, and reads the
 * picture back. Everything but the light test uses unlit colours, so the expected pixel equals the
 * colour given. The main camera rules need no drawing and are tested on bare worlds.
 */
#include "platform/render/render_system.h"

#include <gtest/gtest.h>

#include "platform/core/frame_stepper.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"
#include "render_test_support.h"

namespace kestrel {
namespace {

using testing::OffscreenRenderTest;
using testing::PixelNear;

class RenderSystemTest : public OffscreenRenderTest {
 protected:
  void SetUp() override {
    OffscreenRenderTest::SetUp();
    // A skip in the base set-up only returns from that function, so it must be asked for here.
    // Without a device there is no renderer, and the code below would dereference a null pointer.
    if (IsSkipped()) {
      return;
    }
    RegisterRenderComponents();
    world_ = std::make_unique<World>();
    world_->MakeCurrent();
    system_ = std::make_unique<RenderSystem>(*world_, *renderer_);
    Object& eye = world_->CreateObject("Eye");
    eye.SetTag("MainCamera");
    camera_ = eye.AddComponent<Camera>();
    camera_->clear = CameraClear::kSolidColor;
    camera_->background = Color::Black();
  }
  void TearDown() override {
    // The system was built on a reference to the world, so it has to go first.
    system_.reset();
    world_.reset();
  }

  // The returned renderer belongs to its object in the world; callers may change it before the
  // frame is drawn but must not delete it.
  MeshRenderer* AddCube(const std::string& name, Vector3 position, Color color) {
    Object& o = world_->CreateObject(name);
    o.GetTransform().SetPosition(position);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = MeshToolkit::Cube();
    r->SetMaterial(Flat(color));
    return r;
  }

  // Steps the world once, reads the screen and also saves it under the given name for looking at
  // later. If nothing can be read, the test is marked as failed and an empty image is returned.
  Image Frame(const std::string& name) {
    FrameStepper(*world_).Step();
    auto image = renderer_->ReadPixels(nullptr);
    if (!image) {
      ADD_FAILURE() << "no read-back";
      return {};
    }
    WritePng(std::string(KESTREL_TEST_OUTPUT) + "/render/" + name + ".png", *image);
    return *image;
  }

  std::unique_ptr<World> world_;
  std::unique_ptr<RenderSystem> system_;
  // Owned by the Eye object, so it is valid only while the world lives.
  Camera* camera_ = nullptr;
};

TEST_F(RenderSystemTest, CameraObjectSeesTheMeshRendererAheadOfIt) {
  AddCube("Box", {0, 0, 5}, Color::Red());
  const Image image = Frame("system_cube");
  EXPECT_TRUE(PixelNear(image, 80, 45, 255, 0, 0));
  EXPECT_EQ(Camera::Main(), camera_);
  const Vector3 screen = camera_->WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(screen.x, 80.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 45.0f, 1e-3f);
  const Ray ray = camera_->ScreenPointToRay({80, 45});
  EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
}

// The main camera is the first enabled one tagged "MainCamera", else the first enabled one, in
// creation order whatever order they were enabled in, and only ever one of the current world.
TEST(MainCameraTest, TaggedElseFirstEnabledInCreationOrderOfTheCurrentWorld) {
  // Holds an enabled camera but is never made current, so its camera must not be found even while
  // the current world has none.
  World other;
  other.CreateObject("OtherEye").AddComponent<Camera>();
  World world;
  world.MakeCurrent();
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* first = world.CreateObject("First").AddComponent<Camera>();
  Camera* second = world.CreateObject("Second").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), first);
  second->GetObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), second);
  second->GetObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), first);
  // The copy is taken while the original still exists. Once the original is destroyed and the
  // world stepped, the copy is the only active camera left, as the second one's object is
  // inactive.
  Object* copy = world.Instantiate(&first->GetObject());
  world.Destroy(&first->GetObject());
  FrameStepper(world).Step();
  EXPECT_EQ(Camera::Main(), copy->GetComponent<Camera>());
}

TEST_F(RenderSystemTest, InactiveObjectsDisabledRenderersAndOtherLayersAreNotDrawn) {
  // The three boxes stand behind one another on the view axis, each hidden for a different reason
  // and in its own colour. Any that was drawn by mistake would colour the centre pixel and show
  // which rule failed.
  MeshRenderer* hidden = AddCube("Hidden", {0, 0, 5}, Color::Red());
  hidden->GetObject().SetActive(false);
  MeshRenderer* disabled = AddCube("Disabled", {0, 0, 6}, Color::Green());
  disabled->SetEnabled(false);
  MeshRenderer* other_layer = AddCube("Layer9", {0, 0, 7}, Color::Blue());
  other_layer->GetObject().SetLayer(9);
  camera_->culling_mask = ~(1 << 9);
  const Image image = Frame("system_hidden");
  EXPECT_TRUE(PixelNear(image, 80, 45, 0, 0, 0));
  EXPECT_FALSE(camera_->DrawsLayer(9));
  EXPECT_TRUE(camera_->DrawsLayer(0));
}

TEST_F(RenderSystemTest, MaterialCopyChangesOnlyItsOwnRenderer) {
  MeshRenderer* left = AddCube("Left", {-1.5f, 0, 5}, Color::White());
  MeshRenderer* right = AddCube("Right", {1.5f, 0, 5}, Color::White());
  // Both renderers now share one material. Asking the left one for its copy gives it a material of
  // its own, and asking again must return that same copy and not make another.
  right->SetMaterial(left->materials[0]);
  left->MaterialCopy(0)->SetMainColor(Color::Red());
  EXPECT_EQ(left->MaterialCopy(0), left->SharedMaterial(0));
  EXPECT_NE(left->SharedMaterial(0), right->SharedMaterial(0));
  const Image image = Frame("system_material_copy");
  // Takes the centre of the front face, at 5 - 0.5 = 4.5. Screen points count y from the bottom
  // and image rows from the top, hence 89 - y when looking up the pixel.
  const Vector3 l = camera_->WorldToScreenPoint({-1.5f, 0, 4.5f});
  const Vector3 r = camera_->WorldToScreenPoint({1.5f, 0, 4.5f});
  EXPECT_TRUE(PixelNear(image, static_cast<int>(l.x), 89 - static_cast<int>(l.y), 255, 0, 0));
  EXPECT_TRUE(PixelNear(image, static_cast<int>(r.x), 89 - static_cast<int>(r.y), 255, 255, 255));
  EXPECT_EQ(left->MaterialCopy(5), nullptr);
}

TEST_F(RenderSystemTest, ViewFollowsTheCameraObjectAndItsFields) {
  Object& eye = camera_->GetObject();
  // Turning 90 degrees about y points the camera along +x, so the box at x = 6 is five units ahead
  // of it.
  eye.GetTransform().SetPose({1, 2, 3}, Quaternion::Euler(0, 90, 0));
  // More entries than there are bits in a layer mask, to show that a list of any length is
  // accepted; the negative distance must come out as zero.
  camera_->layer_cull_distances = std::vector<float>(40, 25.0f);
  camera_->layer_cull_distances[2] = -4;
  camera_->viewport = {0.5f, 0, 0.5f, 1};
  const CameraView view = camera_->View();
  EXPECT_EQ(view.position, Vector3(1, 2, 3));
  EXPECT_EQ(view.layer_cull_distances[1], 25.0f);
  EXPECT_EQ(view.layer_cull_distances[2], 0.0f);
  EXPECT_EQ(view.viewport.x, 0.5f);
  AddCube("Ahead", {6, 2, 3}, Color::Green());
  const Image image = Frame("system_turned_viewport");
  // The viewport is the right half of the screen, columns 80 to 159, so its centre is at column
  // 120. Column 40 lies outside it and stays black.
  EXPECT_TRUE(PixelNear(image, 120, 45, 0, 255, 0));
  EXPECT_TRUE(PixelNear(image, 40, 45, 0, 0, 0));
}

TEST_F(RenderSystemTest, TheFirstActiveLightIsTheSun) {
  MeshRenderer* box = AddCube("Box", {0, 0, 5}, Color::White());
  box->SetMaterial(Material::Create("Kestrel/Lit"));
  system_->Settings().ambient = Color::Black();
  // With no ambient light and the stored sun turned off, any brightness in the picture has to come
  // from the Light component added below.
  system_->Settings().sun.intensity = 0;
  Object& sun_object = world_->CreateObject("Sun");
  auto* sun = sun_object.AddComponent<Light>();
  // Shining straight at the face the camera sees.
  sun_object.GetTransform().SetRotation(Quaternion::LookRotation(Vector3::Forward()));
  const Image lit = Frame("system_sun");
  EXPECT_TRUE(PixelNear(lit, 80, 45, 255, 245, 224, 4));
  EXPECT_EQ(system_->Settings().sun.direction, Vector3::Forward());
  // The light now travels towards the camera and strikes only the far side of the box, leaving the
  // visible face black.
  sun_object.GetTransform().SetRotation(Quaternion::LookRotation(Vector3::Back()));
  const Image from_behind = Frame("system_sun_behind");
  EXPECT_TRUE(PixelNear(from_behind, 80, 45, 0, 0, 0));
  sun->intensity = 0.5f;
  sun_object.GetTransform().SetRotation(Quaternion::LookRotation(Vector3::Forward()));
  sun->color = Color::White();
  const Image half = Frame("system_sun_half");
  // Half the light in linear is about 186 of 255 once written back in gamma.
  EXPECT_TRUE(PixelNear(half, 80, 45, 186, 186, 186, 3));
}

}  // namespace
}  // namespace kestrel
