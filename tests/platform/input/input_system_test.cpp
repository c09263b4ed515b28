/*
 * Checks that InputSystem ties an input source to the world's frames. While it exists, stepping
 * the world advances the script and components read the result through Input::Current();
 * destroying it ends both.
 */
#include "platform/input/input_system.h"

#include <gtest/gtest.h>

#include "platform/core/frame_stepper.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"

namespace kestrel {
namespace {

// Turns a view by touch 0 and by the mouse, as a drag-to-look control would.
class LookControl : public Component {
 public:
  // Touch and mouse movement add to the same total, so a drag that also arrived as mouse movement
  // would turn the view twice.
  void OnFrame() override {
    const Input* input = Input::Current();
    ASSERT_NE(input, nullptr);
    for (const Touch& t : input->Touches()) {
      if (t.id == 0) {
        x += t.delta.x;
      }
    }
    if (input->GetMouseButton(MouseButton::kLeft)) {
      x += input->MouseDelta().x;
    }
  }
  float x = 0.0f;
};

TEST(InputSystemTest, OneScriptedTouchDragTurnsTheViewOnce) {
  World world;
  world.MakeCurrent();
  Input input;
  ScriptedInput script;
  // The drag starts on frame 1 and takes five more frames, so it finishes within the ten stepped
  // below.
  script.Drag(1, 0, {300, 300}, {400, 300}, 5);
  InputSystem system(world, input, script);
  EXPECT_EQ(Input::Current(), &input);
  auto* look = world.CreateObject("View").AddComponent<LookControl>();
  FrameStepper(world).Step(10);
  EXPECT_FLOAT_EQ(look->x, 100.0f);
  EXPECT_EQ(script.Frame(), 10);
}

TEST(InputSystemTest, RemovesItselfWhenDestroyed) {
  World world;
  Input input;
  ScriptedInput script;
  {
    InputSystem system(world, input, script);
    FrameStepper(world).Step(2);
  }
  EXPECT_EQ(Input::Current(), nullptr);
  FrameStepper(world).Step(2);
  // The count stays at 2 because the later frames no longer reach the script.
  EXPECT_EQ(script.Frame(), 2);
}

}  // namespace
}  // namespace kestrel
