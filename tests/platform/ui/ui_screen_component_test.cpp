/*
 * Runs interface screens as components of a world, from layout name to working widgets. The
 * fixture supplies a current world and a current input of 1280 x 720; a test sets a component's
 * layout, or loads a scene that does, and then runs a frame, after which the screen can be
 * inspected. Taps go in through the same input object, and layouts that can't be built are judged
 * by the log.
 */
#include "platform/ui/ui_screen_component.h"

#include <gtest/gtest.h>

#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_description.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace kestrel {
namespace {

class UiScreenInWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    // Registration is repeated here and again for every test, so it has to accept kinds that are
    // already known.
    RegisterUiComponents();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    world.MakeCurrent();
    input.SetScreenSize(1280, 720);
    Input::SetCurrent(&input);
  }
  // The current input is a pointer to a fixture member, so it is cleared before that member is
  // destroyed.
  void TearDown() override { Input::SetCurrent(nullptr); }

  World world;
  Input input;
};

TEST_F(UiScreenInWorld, SceneComponentRunsTheGalleryAndRoutesInput) {
  const ComponentKind* kind = ComponentKinds::Find("UiScreen");
  ASSERT_NE(kind, nullptr);
  EXPECT_NE(kind->FindField("layout"), nullptr);

  Object& object = world.CreateObject("Gallery");
  auto* component = object.AddComponent<UiScreenComponent>();
  component->layout = "scenes/WidgetGallery";
  // The layout is set only after AddComponent has returned, so the screen is built from it during
  // this frame.
  world.RunFrame(0.016);
  ASSERT_NE(component->Screen(), nullptr);
  UiRoot* root = component->Screen()->Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ScreenSize(), (Vector2{1280.0f, 720.0f}));

  // A tap on the Play button through the engine's input reaches its click.
  auto* play = dynamic_cast<Button*>(root->FindChild("Play"));
  ASSERT_NE(play, nullptr);
  int clicks = 0;
  play->on_click.Add([&] { ++clicks; });
  const Vector2 pixel = root->InterfaceToScreen(play->LocalToInterface({0.0f, 0.0f}));
  // Screen pixels count y from the top and input positions from the bottom, so y is flipped by the
  // screen height: pixel row 200 becomes 520.
  const Vector2 position{pixel.x, 720.0f - pixel.y};
  input.TouchDown(1, position);
  world.RunFrame(0.016);
  // Starts a new input frame, so the press and the release are routed in separate frames as one
  // tap.
  input.BeginFrame();
  input.TouchUp(1, position);
  world.RunFrame(0.016);
  EXPECT_EQ(clicks, 1);

  // The language row switches every label at once.
  EXPECT_TRUE(root->InvokeMethod("Language.Hindi"));
  EXPECT_EQ(component->Screen()->GetLocalization().Language(), "Hindi");
  auto* title = dynamic_cast<Label*>(root->FindChild("Title"));
  ASSERT_NE(title, nullptr);
  // No frame runs between the language change and this check, so the label must already hold the
  // new text.
  EXPECT_EQ(title->Text(), component->Screen()->GetLocalization().Get("gallery_title"));
}

// The one-object scene that brings up the gallery loads through the ordinary scene path.
TEST_F(UiScreenInWorld, GalleryScenePassesTheSceneLoader) {
  const char* kScene = R"({"objects": [{"name": "WidgetGallery", "components": [
      {"kind": "UiScreen", "fields": {"layout": "scenes/WidgetGallery"}}]}]})";
  SceneParseResult parsed =
      ParseSceneDescription(nlohmann::json::parse(kScene), "scenes/WidgetGallery.scene.json");
  ASSERT_TRUE(parsed.Ok());
  SceneBuildResult built = BuildScene(parsed.description, world, world.ActiveScene());
  // The message is evaluated only when the assertion fails, so errors[0] isn't read after a
  // successful build.
  ASSERT_TRUE(built.Ok()) << built.errors[0].Text();
  ASSERT_EQ(built.roots.size(), 1u);
  world.RunFrame(0.016);
  auto* component = built.roots[0].Get()->GetComponent<UiScreenComponent>();
  ASSERT_NE(component, nullptr);
  ASSERT_NE(component->Screen(), nullptr);
  EXPECT_NE(component->Screen()->Root()->FindChild("Sample"), nullptr);
}

TEST_F(UiScreenInWorld, BadLayoutsAreLoggedAndLeaveTheComponentIdle) {
  LogCapture capture;
  Object& object = world.CreateObject("Broken");
  auto* missing = object.AddComponent<UiScreenComponent>();
  missing->layout = "scenes/NoSuchInterface";
  auto* escaping = object.AddComponent<UiScreenComponent>();
  escaping->layout = "../outside";
  world.RunFrame(0.016);
  // The second frame shows that a failed layout isn't reported again: each message below must
  // still have been logged exactly once.
  world.RunFrame(0.016);
  EXPECT_EQ(missing->Screen(), nullptr);
  EXPECT_EQ(escaping->Screen(), nullptr);
  EXPECT_EQ(capture.Count("interface \"scenes/NoSuchInterface\" could not be built"), 1u);
  EXPECT_EQ(capture.Count("interface \"../outside\" refused"), 1u);
}

}  // namespace
}  // namespace kestrel
