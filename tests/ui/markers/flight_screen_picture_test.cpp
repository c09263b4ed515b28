/*
 * Builds a small flight scene in a real world, renders it through an offscreen GL device, draws
 * the flight interface on top and writes the result as a PNG. The order matters: the current
 * input, preferences and component kinds are set up first, then the world and renderer, then a
 * step that runs the interface components before targets and a missile are added. The checks cover
 * what a program can judge, such as which markers are visible and how often the minimap's ground
 * picture is drawn; the look itself is left to whoever opens the image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/play_state.h"
#include "core/settings.h"
#include "enemies/enemy.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"
#include "platform/ui/ui_screen_component.h"
#include "support/offscreen_gl.h"
#include "support/plane_and_markers_gameplay.h"
#include "ui/markers/crosshair_enemy.h"
#include "ui/markers/flight_markers.h"
#include "ui/markers/flight_widgets.h"
#include "ui/markers/marker_kinds.h"
#include "ui/markers/minimap.h"
#include "ui/markers/ui_missile.h"

namespace kestrel::game {
namespace {

// Shared by the landscape blocks and the minimap's culling mask; the two must agree or the ground
// would be missing from the map.
constexpr int kGroundLayer = 14;

// Makes an unlit cube, so its colour in the picture does not depend on any lights. The world owns
// the object, and the returned reference is valid while it lives there.
Object& Block(World& world, const char* name, Vector3 at, Vector3 size, Color color, int layer) {
  Object& object = world.CreateObject(name);
  object.SetLayer(layer);
  object.GetTransform().SetPosition(at);
  auto* renderer = object.AddComponent<MeshRenderer>();
  renderer->mesh = MeshToolkit::Cube(size);
  auto material = Material::Create("Unlit/Color");
  material->SetMainColor(color);
  renderer->SetMaterial(material);
  return object;
}

// The flight screen over a small coloured landscape with targets on and off screen, a team
// mate, a missile arrow and the minimap, drawn through the engine's renderer for a person to
// look at; skipped where no offscreen GL device can be made.
class FlightScreenPicture : public ::testing::TestWithParam<Vector2> {};

TEST_P(FlightScreenPicture, MarkersArrowAndMinimapOverTheView) {
  const int width = static_cast<int>(GetParam().x);
  const int height = static_cast<int>(GetParam().y);
  std::string missing;
  // When no device can be made, the reason is left in the string and becomes the skip message.
  auto device = kestrel::testing::OpenOffscreenGl(width, height, &missing);
  if (!device) {
    GTEST_SKIP() << missing;
  }
  Input input;
  input.SetScreenSize(width, height);
  // Only the address of a local object is handed over, as with the preference store below, so both
  // are cleared again at the end of the test.
  Input::SetCurrent(&input);
  RegisterMarkerKinds();
  RegisterUiComponents();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  MemoryPreferenceStore store;
  Prefs::SetCurrent(&store);
  Settings::gameMode = Settings::GameModes::Campaign;
  PlayState::global_go = true;
  {
    // The inner scope destroys the world, the renderer and the render system while the input, the
    // preferences and the GL device still exist.
    World world;
    world.MakeCurrent();
    FrameStepper stepper(world);
    GlRenderer renderer(*device);
    RenderSystem system(world, renderer);

    Block(world, "sea", {0.0f, -5.0f, 0.0f}, {16000.0f, 10.0f, 16000.0f},
          {0.16f, 0.38f, 0.58f, 1.0f}, kGroundLayer);
    Block(world, "island", {600.0f, 0.0f, 2200.0f}, {1800.0f, 30.0f, 1400.0f},
          {0.78f, 0.72f, 0.48f, 1.0f}, kGroundLayer);
    Block(world, "forest", {700.0f, 10.0f, 2300.0f}, {1100.0f, 40.0f, 800.0f},
          {0.22f, 0.48f, 0.25f, 1.0f}, kGroundLayer);
    Block(world, "cape", {-2200.0f, 0.0f, -600.0f}, {1200.0f, 30.0f, 2600.0f},
          {0.30f, 0.55f, 0.30f, 1.0f}, kGroundLayer);
    Block(world, "runway", {-2200.0f, 16.0f, -600.0f}, {120.0f, 4.0f, 1800.0f},
          {0.35f, 0.35f, 0.38f, 1.0f}, kGroundLayer);

    Object& player = world.CreateObject("Player");
    player.GetTransform().SetPose({0.0f, 420.0f, 0.0f}, Quaternion::Euler({6.0f, 15.0f, 0.0f}));
    auto* camera = player.AddComponent<Camera>();
    camera->far_clip = 20000.0f;
    camera->clear = CameraClear::kSolidColor;
    camera->background = {0.55f, 0.72f, 0.9f, 1.0f};
    Object& controller = world.CreateObject(EnemyGameplayLink::kObjectName);
    auto* gameplay = controller.AddComponent<kestrel::testing::PlaneAndMarkersGameplay>();
    gameplay->player = player.Handle();

    Object& hud = world.CreateObject("FlightInterface");
    hud.AddComponent<UiScreenComponent>()->layout = "scenes/FlightInterface";
    auto* markers = hud.AddComponent<FlightMarkers>();
    auto* minimap = hud.AddComponent<Minimap>();
    // One bit per layer: shifting 1 by 14 selects the ground blocks alone. The target blocks are
    // on layer 0 and so stay out of the ground picture.
    minimap->culling_mask = 1 << kGroundLayer;
    minimap->metres_across = 7000.0f;
    hud.AddComponent<Compass>();
    hud.AddComponent<HorizonLevel>()->pitchAmplitude = -3.0f;
    // Runs the interface components once before any marker is asked for.
    stepper.Step();

    struct Target {
      Vector3 at;
      float health;
      bool team_mate;
      bool locked;
    };
    const Target targets[] = {{{420.0f, 360.0f, 1800.0f}, 100.0f, false, true},
                              {{900.0f, 200.0f, 3200.0f}, 55.0f, false, false},
                              {{-300.0f, 480.0f, 1400.0f}, 30.0f, true, false},
                              {{3000.0f, 300.0f, -800.0f}, 100.0f, false, false}};
    std::vector<CrosshairEnemy*> made;
    for (const Target& t : targets) {
      Object& object =
          Block(world, "target", t.at, {30.0f, 10.0f, 30.0f}, {0.55f, 0.2f, 0.15f, 1.0f}, 0);
      auto* enemy = object.AddComponent<Enemy>();
      // Steps with the new component before its health is set, so whatever its first step does
      // cannot overwrite the value from the table.
      stepper.Step();
      enemy->health = t.health;
      auto* marker = dynamic_cast<CrosshairEnemy*>(markers->AddMarker(*enemy).Get());
      ASSERT_NE(marker, nullptr);
      if (t.team_mate) {
        marker->SetTeamMate();
      }
      if (t.locked) {
        marker->TargetLock();
      }
      // Keeps the table's order, so the indexes used below match it: 0 is the locked target, 1 the
      // one given a name, 3 the one out of view.
      made.push_back(marker);
    }
    made[1]->SetNameAndCountry("Falcon_7", "de");
    Object& missile = world.CreateObject("missile");
    missile.GetTransform().SetPosition({350.0f, 400.0f, -250.0f});
    ASSERT_TRUE(markers->AddMissileArrow(player, missile));

    stepper.Step(2);
    // Several steps have passed by now, yet the ground picture must have been drawn exactly once.
    EXPECT_EQ(minimap->PictureRenders(), 1);
    auto* screen = hud.GetComponent<UiScreenComponent>();
    ASSERT_NE(screen->Screen(), nullptr);
    // In the air the launch button is long gone.
    screen->Screen()->Root()->FindChild("btn_launch")->SetActive(false);
    // A frame of the game with the minimap live: the ground picture is not drawn again.
    stepper.Step();
    // Drawn after the step has rendered the world, so the interface lies over the view when the
    // pixels are read back.
    screen->Screen()->Draw(renderer);
    const std::optional<Image> image = renderer.ReadPixels(nullptr);
    EXPECT_EQ(minimap->PictureRenders(), 1);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(made[0]->Visible());
    // This target lies far off to the right of the view, so its marker must be hidden.
    EXPECT_FALSE(made[3]->Visible());
    const std::filesystem::path dir = std::filesystem::path(KESTREL_TEST_OUTPUT) / "markers";
    std::filesystem::create_directories(dir);
    // The size is part of the name, so the pictures of the two screen shapes do not overwrite each
    // other.
    const std::string path =
        (dir / ("flight_screen_" + std::to_string(width) + "x" + std::to_string(height) + ".png"))
            .string();
    EXPECT_TRUE(WritePng(path, *image)) << path;
  }
  // These pointers refer to locals that are about to die, and the play state is shared, so both
  // must be put back before another test runs in this process.
  Input::SetCurrent(nullptr);
  PlayState::Reset();
  Prefs::SetCurrent(nullptr);
}

// One wide 16:9 screen and one 4:3 screen, so the layout can be looked at in both shapes.
INSTANTIATE_TEST_SUITE_P(Screens, FlightScreenPicture,
                         ::testing::Values(Vector2(1280.0f, 720.0f), Vector2(1024.0f, 768.0f)));

}  // namespace
}  // namespace kestrel::game
