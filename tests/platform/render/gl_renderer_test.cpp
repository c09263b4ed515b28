/*
 * Draws small scenes offscreen and checks chosen pixels, so the renderer is judged by what reaches
 * the picture. Most tests pass a view and a list of objects to Draw and inspect the image it
 * returns; those that need several cameras in one picture, or submeshes, build DrawItems, call the
 * renderer themselves and then read the screen back. The screen is 160 by 90, with its centre near
 * pixel (80, 45). Images count rows from the top while CameraMath counts y from the bottom, so a
 * projected y is looked up at row 89 - y. Colours are picked so that a wrong result differs
 * plainly in at least one channel.
 */
#include "platform/render/gl_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/math/quaternion.h"
#include "platform/render/mesh_toolkit.h"
#include "platform/render/render_pass.h"
#include "platform/render/render_texture.h"
#include "render_test_support.h"

namespace kestrel {
namespace {

using testing::OffscreenRenderTest;
using testing::PixelNear;

class GlRendererTest : public OffscreenRenderTest {
 protected:
  // The black clear makes an undrawn pixel read 0, 0, 0, which lets a test tell a missing object
  // from a drawn one. Each call returns a fresh view that the test may change.
  static CameraView Camera() {
    CameraView view;
    view.clear = CameraClear::kSolidColor;
    view.background = Color::Black();
    return view;
  }
  // The cubes are one unit wide and centred on their position, so one at depth 5 has its front
  // face at 4.5.
  static Matrix4x4 At(Vector3 p, Vector3 scale = Vector3::One()) {
    return Matrix4x4::TRS(p, Quaternion::Identity(), scale);
  }
};

TEST_F(GlRendererTest, CubeAheadLandsInTheCentreAndAxesReadRightAndUp) {
  auto cube = MeshToolkit::Cube();
  const CameraView view = Camera();
  const Image image = Draw(view,
                           {{cube, Flat(Color::Red()), At({0, 0, 5})},
                            {cube, Flat(Color::Green()), At({2.5f, 0, 5}, {0.5f, 0.5f, 0.5f})},
                            {cube, Flat(Color::Blue()), At({0, 1.5f, 5}, {0.5f, 0.5f, 0.5f})}},
                           "cube_centre");
  ASSERT_EQ(image.width, 160);
  EXPECT_TRUE(PixelNear(image, 80, 45, 255, 0, 0));
  EXPECT_TRUE(PixelNear(image, 2, 2, 0, 0, 0));
  // +x is to the right of the picture and +y towards its top row.
  const CameraMath math(view, 160, 90);
  const Vector3 right = math.WorldToScreenPoint({2.5f, 0, 5});
  const Vector3 up = math.WorldToScreenPoint({0, 1.5f, 5});
  // The picture's centre is at (80, 45), so these bounds demand a clear step right and up, not a
  // rounding difference.
  EXPECT_GT(right.x, 110.0f);
  EXPECT_GT(up.y, 60.0f);
  EXPECT_TRUE(
      PixelNear(image, static_cast<int>(right.x), 89 - static_cast<int>(right.y), 0, 255, 0));
  EXPECT_TRUE(PixelNear(image, static_cast<int>(up.x), 89 - static_cast<int>(up.y), 0, 0, 255));
}

TEST_F(GlRendererTest, TurnedCameraAndOrthographicCameraStillCentreTheCube) {
  auto cube = MeshToolkit::Cube();
  struct Case {
    const char* name;
    Quaternion rotation;
    Vector3 cube_at;
    bool ortho;
  };
  // Each cube sits 5 units along the turned forward axis: a yaw of 90 degrees swings +z round to
  // +x, and a pitch of 90 swings it down to -y.
  const Case cases[] = {
      {"cube_yaw90", Quaternion::Euler(0, 90, 0), {5, 0, 0}, false},
      {"cube_pitch_down", Quaternion::Euler(90, 0, 0), {0, -5, 0}, false},
      {"cube_ortho", Quaternion::Identity(), {0, 0, 5}, true},
  };
  for (const Case& c : cases) {
    CameraView view = Camera();
    view.rotation = c.rotation;
    view.orthographic = c.ortho;
    // The size is half the visible height, so 4 units fill the 90 rows and the unit cube covers
    // about 22 of them.
    view.orthographic_size = 2.0f;
    const Image image = Draw(view, {{cube, Flat(Color::White()), At(c.cube_at)}}, c.name);
    EXPECT_TRUE(PixelNear(image, 80, 45, 255, 255, 255)) << c.name;
    EXPECT_TRUE(PixelNear(image, 1, 1, 0, 0, 0)) << c.name;
  }
}

TEST_F(GlRendererTest, BehindTheCameraAndPastFarClipIsNotDrawn) {
  auto cube = MeshToolkit::Cube();
  CameraView view = Camera();
  view.far_clip = 50.0f;
  // Both cubes lie on the view axis, one behind the eye and one at 80, past the far clip of 50, so
  // either would colour the centre if drawn.
  const Image image = Draw(
      view,
      {{cube, Flat(Color::White()), At({0, 0, -5})}, {cube, Flat(Color::White()), At({0, 0, 80})}},
      "cube_clipped");
  EXPECT_TRUE(PixelNear(image, 80, 45, 0, 0, 0));
  // A count of zero shows that the cubes were dropped before any draw was issued, not just clipped
  // away afterwards.
  EXPECT_EQ(renderer_->Stats().draw_calls, 0);
}

// Rough ground cut into tiles drawn at alternating strides, seen at a slant so that any crack
// along a shared edge would let the red background through: the skirts close every one.
TEST_F(GlRendererTest, TilesAtDifferentStridesShowNoCracksBetweenThem) {
  // The three waves add up to at most 6 + 6 + 4 = 16 in height, which keeps the ground below the
  // camera at 25.
  HeightfieldDesc desc;
  desc.height = [](float x, float z) {
    return std::sin(x * 0.9f) * 6 + std::cos(z * 1.3f) * 6 + std::sin((x + z) * 0.37f) * 4;
  };
  // Six tiles of 8 cells, each 2.5 wide, span 120 units, so starting at -60 centres the ground on
  // the origin.
  desc.origin = Vector3(-60, 0, -60);
  desc.cell_size = 2.5f;
  desc.cells_per_tile = 8;
  desc.tiles_x = 6;
  desc.tiles_z = 6;
  desc.skirt = 30;
  desc.stride = 1;
  const auto fine = MeshToolkit::HeightfieldTiles(desc);
  // Only the stride differs between the two sets, so tile i covers the same patch of ground in
  // both and the two can be mixed. A stride of 4 divides the 8 cells of a tile evenly.
  desc.stride = 4;
  const auto coarse = MeshToolkit::HeightfieldTiles(desc);
  ASSERT_EQ(fine.size(), 36u);
  ASSERT_EQ(coarse.size(), 36u);
  std::vector<Drawn> drawn;
  auto ground = Flat(Color::White());
  for (size_t i = 0; i < fine.size(); ++i) {
    // Column plus row gives a chequerboard, so tiles that share an edge differ in stride. Tile 7
    // is at (1, 1), sum 2, and is fine; its neighbour 8 is at (2, 1), sum 3, and is coarse.
    const bool odd = ((i % 6) + (i / 6)) % 2 == 1;
    drawn.push_back({odd ? coarse[i] : fine[i], ground});
  }
  CameraView view = Camera();
  view.background = Color::Red();
  view.position = Vector3(0, 25, -10);
  // The steep downward pitch keeps the ground's outer border out of the picture; red showing past
  // that border would be counted as a crack.
  view.rotation = Quaternion::Euler(60, 0, 0);
  view.far_clip = 500;
  const Image image = Draw(view, drawn, "terrain_strides");
  int background = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // White ground has full green and the red background none, so a green value under 128 marks
      // a pixel where the background shows.
      background += image.At(x, y).g < 128 ? 1 : 0;
    }
  }
  EXPECT_EQ(background, 0);
}

TEST_F(GlRendererTest, LinearFogReachesItsColourAtTheEndDistance) {
  auto cube = MeshToolkit::Cube();
  auto lit = Material::Create("Kestrel/Lit");
  lit->SetMainColor(Color::White());
  RenderSettings settings;
  settings.fog.enabled = true;
  settings.fog.color = {0.5f, 0.6f, 0.7f, 1.0f};
  settings.fog.start = 10.0f;
  settings.fog.end = 40.0f;
  // Full white ambient with the sun off lights all faces alike, leaving fog as the one thing that
  // can change the cubes' colour.
  settings.ambient = Color::White();
  settings.sun.intensity = 0.0f;
  CameraView view = Camera();
  view.far_clip = 200.0f;
  const Image image =
      Draw(view, {{cube, lit, At({-3, 0, 8}, {2, 2, 2})}, {cube, lit, At({3, 0, 60}, {12, 12, 2})}},
           "fog", settings);
  const CameraMath math(view, 160, 90);
  // These points lie on the front faces: the cube at 8 is 2 deep and starts at 7, short of the
  // fog's start at 10, and the one at 60 starts at 59, past its end at 40.
  const Vector3 near_cube = math.WorldToScreenPoint({-3, 0, 7});
  const Vector3 far_cube = math.WorldToScreenPoint({3, 0, 59});
  // Ambient white on white, before fog starts: white.
  EXPECT_TRUE(PixelNear(image, static_cast<int>(near_cube.x), 89 - static_cast<int>(near_cube.y),
                        255, 255, 255));
  // Beyond the end distance: the fog colour exactly (0.5, 0.6, 0.7 authored).
  EXPECT_TRUE(PixelNear(image, static_cast<int>(far_cube.x), 89 - static_cast<int>(far_cube.y), 128,
                        153, 179, 3));
}

TEST_F(GlRendererTest, CullingMaskAndLayerCullDistancesHideWhatTheyShould) {
  auto cube = MeshToolkit::Cube();
  CameraView view = Camera();
  // Clears bit 5 and leaves the other bits set, so layer 5 is hidden and the remaining layers stay
  // visible.
  view.culling_mask = ~(1u << 5);
  view.layer_cull_distances[7] = 20.0f;
  // Layer 14 has the same limit as layer 7, but its slab is 40 deep around z = 30 and so begins at
  // 10, within the limit of 20. Culling by the centre alone would lose it.
  view.layer_cull_distances[14] = 20.0f;
  std::vector<Drawn> objects = {
      {cube, Flat(Color::Red()), At({-3, 0, 10}), 5},                // masked out
      {cube, Flat(Color::Green()), At({0, 0, 30}), 7},               // beyond its layer distance
      {cube, Flat(Color::Blue()), At({3, 0, 30}, {40, 1, 40}), 14},  // centre far, bounds near
      {cube, Flat(Color::White()), At({0, 2, 30}), 0},               // no layer limit
  };
  const Image image = Draw(view, objects, "culling");
  const CameraMath math(view, 160, 90);
  auto pixel_at = [&](Vector3 world) {
    const Vector3 s = math.WorldToScreenPoint(world);
    return image.At(static_cast<int>(s.x), 89 - static_cast<int>(s.y));
  };
  EXPECT_EQ(pixel_at({-3, 0, 9.5f}).r, 0);
  EXPECT_EQ(pixel_at({0, 0, 29.5f}).g, 0);
  EXPECT_GT(pixel_at({3, 0, 11}).b, 200);
  // The white cube is raised to y = 2 so that it shows above the slab, whose front face reaches
  // only 0.5 up at depth 10.
  EXPECT_GT(pixel_at({0, 2, 29.5f}).r, 200);
  // The slab and the white cube account for the two draws; the masked and the too distant cube
  // cost none.
  EXPECT_EQ(renderer_->Stats().draw_calls, 2);
}

TEST_F(GlRendererTest, RenderTextureTargetCanBeReadAndSampled) {
  auto cube = MeshToolkit::Cube();
  CameraView view = Camera();
  // A target of its own size replaces the screen, so the image read back is 64 by 64 and its
  // centre is at (32, 32).
  view.target = RenderTexture::Create(64, 64);
  view.background = Color::Blue();
  const Image offscreen = Draw(view, {{cube, Flat(Color::Yellow()), At({0, 0, 4})}}, "target");
  ASSERT_EQ(offscreen.width, 64);
  EXPECT_TRUE(PixelNear(offscreen, 32, 32, 255, 235, 4));
  EXPECT_TRUE(PixelNear(offscreen, 1, 1, 0, 0, 255));

  // The texture then shows on a quad seen by the screen camera.
  auto screen_material = Material::Create("Unlit/Texture");
  // This is the texture the first Draw has just filled, so that draw has to come before the one
  // that samples it.
  screen_material->SetTexture("_MainTex", view.target);
  auto quad = MeshToolkit::Plane(8, 8);
  // A plane lies flat with its face towards +y. Turning it by -90 degrees about x points that face
  // to -z, back at the camera.
  const Matrix4x4 facing = Matrix4x4::TRS({0, 0, 5}, Quaternion::Euler(-90, 0, 0), Vector3::One());
  const Image screen = Draw(Camera(), {{quad, screen_material, facing}}, "target_sampled");
  EXPECT_TRUE(PixelNear(screen, 80, 45, 255, 235, 4));
}

TEST_F(GlRendererTest, DecalsDrawThePictureNamedBaseMap) {
  CameraView source = Camera();
  source.target = RenderTexture::Create(16, 16);
  source.background = Color::Green();
  // With nothing to draw, the clear alone fills the target with green, which makes it a plain
  // one-colour picture.
  Draw(source, {}, "decal_picture");
  // Without its picture a decal draws white; with it, the picture.
  auto decal = Material::Create("Kestrel/Decal");
  decal->SetTexture("_BaseMap", source.target);
  auto quad = MeshToolkit::Plane(8, 8);
  const Matrix4x4 facing = Matrix4x4::TRS({0, 0, 5}, Quaternion::Euler(-90, 0, 0), Vector3::One());
  const Image screen = Draw(Camera(), {{quad, decal, facing}}, "decal_base_map");
  // Red and blue at zero tell the green picture from the white that a decal shows without one.
  EXPECT_TRUE(PixelNear(screen, 80, 45, 0, 255, 0));
}

TEST_F(GlRendererTest, RenderScaleStillFillsTheScreen) {
  auto cube = MeshToolkit::Cube();
  RenderSettings settings;
  // Half scale asks for 80 by 45 pixels of scene. The centre and corner checks below would fail if
  // that smaller picture were left unstretched in one part of the screen.
  settings.render_scale = 0.5f;
  const Image image =
      Draw(Camera(), {{cube, Flat(Color::Red()), At({0, 0, 5})}}, "render_scale", settings);
  ASSERT_EQ(image.width, 160);
  EXPECT_TRUE(PixelNear(image, 80, 45, 255, 0, 0));
  EXPECT_TRUE(PixelNear(image, 2, 2, 0, 0, 0));
}

TEST_F(GlRendererTest, SkyboxFillsTheBackgroundAndObjectsDrawOverIt) {
  auto cube = MeshToolkit::Cube();
  RenderSettings settings;
  settings.skybox = Material::Create("Kestrel/Sky");
  settings.skybox->SetColor("_SkyTint", {0.1f, 0.3f, 0.9f, 1});
  settings.skybox->SetColor("_GroundColor", {0.3f, 0.2f, 0.1f, 1});
  // Keeps the view's own default clear instead of the solid colour from Camera(), which would
  // replace the sky.
  CameraView view;
  view.rotation = Quaternion::Euler(-30, 0, 0);
  // Looking up 30 degrees, the view axis has climbed 5 * tan(30) = 2.89 at depth 5, so a cube at
  // height 2.9 sits in the centre.
  const Image image = Draw(view, {{cube, Flat(Color::Red()), At({0, 2.9f, 5})}}, "sky", settings);
  const Image::Pixel top = image.At(80, 2);
  // The sky tint has more blue than red and the ground colour the reverse, so this also shows that
  // the sky is the right way up.
  EXPECT_GT(top.b, top.r);
  EXPECT_TRUE(PixelNear(image, 80, 45, 255, 0, 0));
}

// Counts its runs and draws one mesh 5 units down the z axis, so a test can check both that the
// pass was called and that its drawing arrived. It shares ownership of the mesh and material,
// which lets a test hand over temporaries.
class CountingPass : public RenderPass {
 public:
  CountingPass(RenderPassEvent event, std::shared_ptr<Mesh> mesh,
               std::shared_ptr<Material> material)
      : event_(event), mesh_(std::move(mesh)), material_(std::move(material)) {}
  RenderPassEvent Event() const override { return event_; }
  void Execute(RenderPassContext& context) override {
    ++calls;
    context.DrawMesh(*mesh_, 0, *material_,
                     Matrix4x4::TRS({0, 0, 5}, Quaternion::Identity(), Vector3::One()));
  }
  int calls = 0;

 private:
  RenderPassEvent event_;
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
};

TEST_F(GlRendererTest, PassesRunAtTheirEventAndCanDraw) {
  auto pass = std::make_shared<CountingPass>(RenderPassEvent::kAfterTransparents,
                                             MeshToolkit::Cube(), Flat(Color::Green()));
  CameraView view = Camera();
  // The view gets a share of the pass while the test keeps its own, through which it reads the
  // count afterwards.
  view.passes.push_back(pass);
  // No objects are passed in, so green at the centre can come only from the pass.
  const Image image = Draw(view, {}, "pass");
  EXPECT_EQ(pass->calls, 1);
  EXPECT_TRUE(PixelNear(image, 80, 45, 0, 255, 0));
}

TEST_F(GlRendererTest, DepthOrderDecidesWhichCameraDrawsLast) {
  auto cube = MeshToolkit::Cube();
  std::vector<DrawItem> items;
  // Both cubes fill the same place on different layers, and each camera's mask lets through one of
  // them, so the centre colour names the camera that drew last.
  Drawn red{cube, Flat(Color::Red()), At({0, 0, 5}), 1};
  Drawn green{cube, Flat(Color::Green()), At({0, 0, 5}), 2};
  items.push_back(Item(red));
  items.push_back(Item(green));
  CameraView late = Camera();
  late.depth = 5;
  late.culling_mask = 1u << 2;
  CameraView early = Camera();
  early.depth = -1;
  early.culling_mask = 1u << 1;
  // Listed against their depth on purpose: 5 comes before -1 here. Drawing in list order would
  // leave red on the screen, while sorting by depth ends with green.
  const CameraView* cameras[] = {&late, &early};
  renderer_->RenderFrame(cameras, items, {});
  const auto image = renderer_->ReadPixels(nullptr);
  ASSERT_TRUE(image);
  EXPECT_TRUE(PixelNear(*image, 80, 45, 0, 255, 0));
}

TEST_F(GlRendererTest, EmissionAndVertexColoursShowInTheLitShader) {
  auto cube = MeshToolkit::Cube(Vector3::One(), {0.5f, 0.5f, 0.5f, 1});
  auto lit = Material::Create("Kestrel/Lit");
  lit->SetColor("_EmissionColor", {0.0f, 0.5f, 0.0f, 1});
  RenderSettings dark;
  // With neither ambient nor sun, emission is the one source of light left, so the first picture
  // must be black.
  dark.ambient = Color::Black();
  dark.sun.intensity = 0;
  const Image plain = Draw(Camera(), {{cube, lit, At({0, 0, 5})}}, "lit_plain", dark);
  EXPECT_TRUE(PixelNear(plain, 80, 45, 0, 0, 0));
  // Setting the emission colour has no effect until the keyword is on; the black picture above was
  // drawn with the colour already set.
  lit->EnableKeyword("_EMISSION");
  const Image glowing = Draw(Camera(), {{cube, lit, At({0, 0, 5})}}, "lit_emission", dark);
  // Green arrives as 0.5 * 255, about 128, so the grey vertex colour does not dim the emission.
  EXPECT_TRUE(PixelNear(glowing, 80, 45, 0, 128, 0));
  RenderSettings bright;
  bright.ambient = Color::White();
  bright.sun.intensity = 0;
  // Emission goes off again so that its green does not add to the grey expected under white
  // ambient.
  lit->DisableKeyword("_EMISSION");
  const Image tinted = Draw(Camera(), {{cube, lit, At({0, 0, 5})}}, "lit_vertex_colour", bright);
  EXPECT_TRUE(PixelNear(tinted, 80, 45, 128, 128, 128));
}

TEST_F(GlRendererTest, FloatTargetsFallBackWhenTheDeviceCannotRenderThem) {
  // Kept as a copy, not a reference, since the lines below change the device's own record.
  GraphicsCapabilities saved = device_->Capabilities();
  device_->MutableCapabilities().half_float_targets = false;
  device_->MutableCapabilities().float_targets = false;
  auto half = RenderTexture::Create(8, 8, RenderTextureFormat::kR16F);
  auto full = RenderTexture::Create(8, 8, RenderTextureFormat::kRGBA32F);
  EXPECT_NE(half->GlName(), 0u);
  EXPECT_NE(full->GlName(), 0u);
  // The fallback keeps the channel count: one float channel becomes R8 and four become RGBA8.
  EXPECT_EQ(half->ActualFormat(), RenderTextureFormat::kR8);
  EXPECT_EQ(full->ActualFormat(), RenderTextureFormat::kRGBA8);
  // The real capabilities must be back before the last texture is made, as its expected format
  // depends on what this device can do.
  device_->MutableCapabilities() = saved;
  auto kept = RenderTexture::Create(8, 8, RenderTextureFormat::kRGBA16F);
  EXPECT_NE(kept->GlName(), 0u);
  EXPECT_EQ(kept->ActualFormat(),
            saved.half_float_targets ? RenderTextureFormat::kRGBA16F : RenderTextureFormat::kRGBA8);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

class GlResourceTest : public testing::OffscreenRenderTest {
 protected:
  static CameraView Camera() {
    CameraView view;
    view.clear = CameraClear::kSolidColor;
    view.background = Color::Black();
    return view;
  }
};

TEST_F(GlResourceTest, PngTextureShowsUprightOnAQuad) {
  // Top half red, bottom half blue, as written to the file.
  Image picture;
  picture.width = 4;
  picture.height = 4;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool top = y < 2;
      // Four bytes per pixel are appended row by row from the top, so rows 0 and 1 are red and
      // rows 2 and 3 blue.
      picture.rgba.insert(picture.rgba.end(),
                          {uint8_t(top ? 255 : 0), 0, uint8_t(top ? 0 : 255), 255});
    }
  }
  const std::string path = std::string(KESTREL_TEST_OUTPUT) + "/render/two_halves.png";
  ASSERT_TRUE(WritePng(path, picture));
  auto texture = Texture::Load(path);
  ASSERT_NE(texture, nullptr);
  // Nearest filtering keeps the border between the halves sharp, with no blend of red and blue
  // spreading from it.
  texture->SetFilter(TextureFilter::kNearest);
  auto material = Material::Create("Unlit/Texture");
  material->SetTexture("_MainTex", texture);
  // The plane's v grows along +z; stood up facing the camera, +z becomes +y.
  const Matrix4x4 facing = Matrix4x4::TRS({0, 0, 5}, Quaternion::Euler(-90, 0, 0), Vector3::One());
  const Image image = Draw(Camera(), {{MeshToolkit::Plane(4, 4), material, facing}}, "texture");
  // Rows 30 and 60 lie 15 above and 15 below the centre; an upside-down upload would swap the two
  // colours.
  EXPECT_TRUE(PixelNear(image, 80, 30, 255, 0, 0));
  EXPECT_TRUE(PixelNear(image, 80, 60, 0, 0, 255));
}

TEST_F(GlResourceTest, TextureWithTooFewBytesIsNotUploaded) {
  Image short_image;
  short_image.width = 64;
  short_image.height = 64;
  // 64 by 64 pixels at four bytes each need 16384 bytes, and only 16 are supplied.
  short_image.rgba.assign(16, 255);
  Texture texture(std::move(short_image));
  texture.name = "short";
  LogCapture capture;
  EXPECT_EQ(texture.GlName(), 0u);
  // Asked twice on purpose: the second request must also give 0, yet the log line may appear only
  // once.
  EXPECT_EQ(texture.GlName(), 0u);
  EXPECT_EQ(capture.Count("Texture short: 16 bytes for 64x64 pixels"), 1u);
}

TEST_F(GlResourceTest, DynamicMeshChangesShowOnTheNextDraw) {
  auto cube = MeshToolkit::Cube();
  cube->MarkDynamic();
  auto material = Material::Create("Unlit/Color");
  const Matrix4x4 at = Matrix4x4::TRS({0, 0, 5}, Quaternion::Identity(), Vector3::One());
  // The first draw puts the mesh in use with its original colours, so the second can pass only if
  // the later change reaches the device.
  const Image white = Draw(Camera(), {{cube, material, at}}, "dynamic_before");
  EXPECT_TRUE(PixelNear(white, 80, 45, 255, 255, 255));
  // Sized from the mesh's own vertices, so that there is exactly one colour for each.
  cube->SetColors(std::vector<Color>(cube->Vertices().size(), Color::Green()));
  const Image green = Draw(Camera(), {{cube, material, at}}, "dynamic_after");
  EXPECT_TRUE(PixelNear(green, 80, 45, 0, 255, 0));
}

TEST_F(GlResourceTest, EachSubmeshDrawsWithItsOwnMaterial) {
  auto mesh = std::make_shared<Mesh>();
  // Two quads meet at x = 0, and the vertices along that edge are given twice so that each submesh
  // has four of its own.
  mesh->SetVertices({{-2, -1, 0},
                     {-2, 1, 0},
                     {0, 1, 0},
                     {0, -1, 0},
                     {0, -1, 0},
                     {0, 1, 0},
                     {2, 1, 0},
                     {2, -1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  mesh->SetTriangles({4, 5, 6, 4, 6, 7}, 1);
  const Matrix4x4 at = Matrix4x4::TRS({0, 0, 5}, Quaternion::Identity(), Vector3::One());
  auto red = Flat(Color::Red());
  auto blue = Flat(Color::Blue());
  std::vector<DrawItem> items = {Item({mesh, red, at}), Item({mesh, blue, at})};
  // The other item is left at its default, submesh 0; without this line both materials would draw
  // the left quad.
  items[1].submesh = 1;
  renderer_->RenderCamera(Camera(), items, {});
  const auto image = renderer_->ReadPixels(nullptr);
  ASSERT_TRUE(image);
  // Columns 60 and 100 lie 20 to either side of the centre, one inside each quad.
  EXPECT_TRUE(PixelNear(*image, 60, 45, 255, 0, 0));
  EXPECT_TRUE(PixelNear(*image, 100, 45, 0, 0, 255));
}

TEST_F(GlResourceTest, DecalsSitOnSurfacesAndUiDrawsOverEverything) {
  auto wall = MeshToolkit::Plane(6, 6);
  const Matrix4x4 facing = Matrix4x4::TRS({0, 0, 5}, Quaternion::Euler(-90, 0, 0), Vector3::One());
  auto decal = Material::Create("Kestrel/Decal");
  decal->SetMainColor({0, 1, 0, 0.5f});
  auto small = MeshToolkit::Plane(1, 1);
  // A UI quad in an overlay camera, drawn last.
  auto ui = Material::Create("UI/Default");
  ui->SetMainColor(Color::Yellow());
  // Wall and decal share one matrix and so lie in exactly the same plane; the decal has to show in
  // spite of equal depth.
  const Drawn scene[] = {{wall, Flat(Color::Red()), facing}, {small, decal, facing}};
  const std::vector<DrawItem> items = {Item(scene[0]), Item(scene[1])};
  renderer_->RenderCamera(Camera(), items, {});
  CameraView overlay;
  overlay.orthographic = true;
  // Half the height is 45 units over 90 rows, so one unit is one pixel. The badge at (-60, 30) is
  // then centred on column 80 - 60 = 20 and row 45 - 30 = 15.
  overlay.orthographic_size = 45;
  // Clearing nothing keeps the first camera's picture, which the checks on the wall and decal
  // still need.
  overlay.clear = CameraClear::kNothing;
  overlay.depth = 10;
  const Drawn badge{MeshToolkit::Plane(10, 10), ui,
                    Matrix4x4::TRS({-60, 30, 1}, Quaternion::Euler(-90, 0, 0), Vector3::One())};
  const std::vector<DrawItem> ui_items = {Item(badge)};
  renderer_->RenderCamera(overlay, ui_items, {});
  const auto image = renderer_->ReadPixels(nullptr);
  ASSERT_TRUE(image);
  WritePng(std::string(KESTREL_TEST_OUTPUT) + "/render/decal_ui.png", *image);
  // Half green over red, blended in gamma space as the framebuffer holds it.
  EXPECT_TRUE(PixelNear(*image, 80, 45, 128, 128, 0, 8));
  // 25 rows above the centre is beyond the small decal but still on the wall, so plain red shows.
  EXPECT_TRUE(PixelNear(*image, 80, 20, 255, 0, 0));
  EXPECT_TRUE(PixelNear(*image, 20, 15, 255, 235, 4));
}

TEST_F(GlResourceTest, DepthTargetsAreNotReadBackAsColour) {
  auto depth = RenderTexture::Create(16, 16, RenderTextureFormat::kDepth);
  EXPECT_NE(depth->GlName(), 0u);
  CameraView view = Camera();
  view.target = depth;
  // Drawing to the depth target first shows that a camera accepts one; only the reading of it is
  // refused.
  renderer_->RenderCamera(view, {}, {});
  LogCapture capture;
  EXPECT_FALSE(renderer_->ReadPixels(depth.get()));
  EXPECT_EQ(capture.Count("cannot be read back"), 1u);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// Draws the camera's low-resolution picture onto the screen once the camera is done.
class CopyToScreen : public RenderPass {
 public:
  // The copy has to wait until the camera has finished, or later drawing would be missing from the
  // screen.
  RenderPassEvent Event() const override { return RenderPassEvent::kAfterEverything; }
  void Execute(RenderPassContext& context) override {
    // A camera that draws straight to the screen has no target, and then there is nothing to copy.
    if (context.Target() != nullptr) {
      context.Blit(*context.Target(), nullptr);
    }
  }
};

TEST_F(GlResourceTest, LowResolutionCameraIsCopiedToTheScreen) {
  CameraView view = Camera();
  // About a quarter of the screen each way: 160 / 4 = 40, and 90 / 4 = 22.5 cut to 22.
  view.target = RenderTexture::Create(40, 22);
  view.passes.push_back(std::make_shared<CopyToScreen>());
  auto cube = MeshToolkit::Cube();
  const Drawn box{cube, Flat(Color::Green()),
                  Matrix4x4::TRS({0, 0, 5}, Quaternion::Identity(), Vector3::One())};
  renderer_->RenderCamera(view, std::vector<DrawItem>{Item(box)}, {});
  const auto screen = renderer_->ReadPixels(nullptr);
  ASSERT_TRUE(screen);
  WritePng(std::string(KESTREL_TEST_OUTPUT) + "/render/low_resolution.png", *screen);
  // The full width shows that the picture read is the screen, not the camera's 40-pixel target.
  EXPECT_EQ(screen->width, 160);
  EXPECT_TRUE(PixelNear(*screen, 80, 45, 0, 255, 0));
  EXPECT_TRUE(PixelNear(*screen, 3, 3, 0, 0, 0));
}

}  // namespace
}  // namespace kestrel
