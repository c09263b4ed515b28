/*
 * Drives an Animator frame by frame and judges it by the object's height, the current state name
 * and the number of event calls. The fixture registers the component types, loads the ship
 * controller and activates the object, after which each test changes parameters or calls Play and
 * steps the world. The last test skips the world and feeds JSON straight to the controller's
 * loader.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/anim/anim_module.h"
#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"

namespace kestrel {
namespace {

class GearListener : public Component {
 public:
  void OnGearUp() { ++raised; }
  int raised = 0;
};

// The object is inactive while the animator gets its controller, so activation finds it complete
// and enters "afloat". The capture around the load takes the warnings that this controller file
// causes on purpose.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : stepper(world) {
    RegisterAnimation();
    ComponentKinds::Register<GearListener>("GearListener")
        .Method("OnGearUp", &GearListener::OnGearUp);
    Resources::SetRoot(KESTREL_TEST_FIXTURES);
    world.MakeCurrent();
    ship = &world.CreateObject("ship");
    listener = ship->AddComponent<GearListener>();
    ship->SetActive(false);
    animator = ship->AddComponent<Animator>();
    {
      LogCapture quiet;
      animator->controller = Resources::Load<AnimatorController>("anim/ship");
    }
    ship->SetActive(true);
  }

  float Height() const { return ship->GetTransform().LocalPosition().y; }

  // Declared before the stepper, which is constructed from it and must not outlive it.
  World world;
  FrameStepper stepper;
  Object* ship = nullptr;
  GearListener* listener = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ControllerLoadDropsTransitionsToUnknownNames) {
  // The fixture has loaded this controller already, yet its warnings must appear again inside this
  // capture, so the root is set anew before the load.
  Resources::SetRoot(KESTREL_TEST_FIXTURES);
  LogCapture capture;
  auto controller = Resources::Load<AnimatorController>("anim/ship");
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->States().size(), 3u);
  // Entries 3 and 4 are each reported once and dropped; three transitions remain.
  EXPECT_EQ(controller->Transitions().size(), 3u);
  EXPECT_EQ(capture.Count("ship.asset.json: field \"transitions[3]\""), 1u);
  EXPECT_EQ(capture.Count("ship.asset.json: field \"transitions[4].when\""), 1u);
  EXPECT_EQ(animator->CurrentState(), "afloat");
}

TEST_F(AnimatorTest, BoolParameterDrivesTheStateMachine) {
  stepper.Step(5, 0.1);
  EXPECT_TRUE(animator->IsInState("afloat"));
  EXPECT_FALSE(animator->GetBool("sink"));
  animator->SetBool("sink", true);
  EXPECT_TRUE(animator->GetBool("sink"));
  // A parameter set between frames is acted on in the next step. That step spends no time in the
  // new state: the ten that follow give 10 x 0.1 s x 2 = 2 s of clip, exactly half.
  stepper.Step(1, 0.1);
  EXPECT_TRUE(animator->IsInState("sinking"));
  // The state runs at twice the clip's pace: 4 s of clip in 2 s.
  stepper.Step(10, 0.1);
  EXPECT_NEAR(Height(), -4.0f, 1e-3);
  EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4);
  // In total 25 steps ask for 5 s of a 4 s clip, so the height holds at its last value of -8.
  stepper.Step(15, 0.1);
  EXPECT_TRUE(animator->IsInState("sinking"));
  EXPECT_NEAR(Height(), -8.0f, 1e-3);
  animator->SetBool("sink", false);
  stepper.Step(1, 0.1);
  EXPECT_TRUE(animator->IsInState("afloat"));
  // A state without a clip has always played through.
  EXPECT_EQ(animator->NormalizedTime(), 1.0f);
  // "Any state" reaches sinking from a state that has no transition of its own.
  animator->Play("landing_gear", 0.5f);
  animator->SetBool("sink", true);
  stepper.Step(1, 0.1);
  EXPECT_TRUE(animator->IsInState("sinking"));
  stepper.Step(5, 0.1);
  EXPECT_TRUE(animator->IsInState("sinking"));
}

TEST_F(AnimatorTest, PlayAtNormalisedTimePosesAtOnceEvenAtSpeedZero) {
  animator->SetSpeed(0.0f);
  // Play applies the pose itself, without waiting for a frame: 0.99 of a rise to 10 is 9.9. At
  // speed zero the steps that follow must not move it.
  ASSERT_TRUE(animator->Play("landing_gear", 0.99f));
  EXPECT_NEAR(Height(), 9.9f, 1e-4);
  stepper.Step(10, 0.1);
  EXPECT_NEAR(Height(), 9.9f, 1e-4);
  EXPECT_TRUE(animator->IsInState("landing_gear"));
  animator->Play("landing_gear", 0.0f);
  EXPECT_NEAR(Height(), 0.0f, 1e-4);
  // Neither jump passes the event at the clip's end, so the listener hears nothing.
  EXPECT_EQ(listener->raised, 0);
}

TEST_F(AnimatorTest, ClipEndEventCallsTheMethodOnce) {
  animator->Play("landing_gear");
  // After 1.9 s the event is still ahead; the twentieth step reaches it. Ten more frames show that
  // leaving the state does not raise it again.
  stepper.Step(19, 0.1);
  EXPECT_EQ(listener->raised, 0);
  stepper.Step(1, 0.1);
  EXPECT_EQ(listener->raised, 1);
  stepper.Step(10, 0.1);
  EXPECT_EQ(listener->raised, 1);
  // The pose stays at the clip's end when the state moves on at its end.
  EXPECT_NEAR(Height(), 10.0f, 1e-4);
  EXPECT_TRUE(animator->IsInState("afloat"));
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheState) {
  animator->Play("landing_gear", 0.5f);
  world.Time().SetTimeScale(0.0);
  stepper.Step(10, 0.1);
  EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-5);
}

TEST_F(AnimatorTest, UnknownNamesAndMissingControllerAreRefused) {
  LogCapture capture;
  EXPECT_FALSE(animator->Play("exhaust_flaps"));
  // The write and the read of an unknown parameter log one line between them.
  animator->SetBool("gear", true);
  EXPECT_FALSE(animator->GetBool("gear"));
  EXPECT_EQ(capture.Count("no state \"exhaust_flaps\""), 1u);
  EXPECT_EQ(capture.Count("no parameter \"gear\""), 1u);
  animator->controller.reset();
  EXPECT_FALSE(animator->Play("afloat"));
  EXPECT_EQ(animator->CurrentState(), "");
  // Stepping without a controller must simply get through.
  stepper.Step(2, 0.1);
}

TEST(AnimatorControllerLoadTest, NeedsStates) {
  RegisterAnimation();
  AnimatorController controller;
  // Keeps only the field names of errors and ignores warnings, so complaints about single entries
  // do not count.
  struct Context : DataAssetContext {
    const std::string& File() const override { return file; }
    void Warning(std::string_view, std::string_view) override {}
    void Error(std::string_view field, std::string_view) override { errors.emplace_back(field); }
    std::string file = "x.asset.json";
    std::vector<std::string> errors;
  } context;
  // An empty list and a list whose one entry gives no state both fail, each with one error on
  // "states".
  EXPECT_FALSE(controller.Load(nlohmann::json::parse(R"({"states": []})"), context));
  EXPECT_FALSE(controller.Load(nlohmann::json::parse(R"({"states": [{"clip": 3}]})"), context));
  EXPECT_EQ(context.errors, (std::vector<std::string>{"states", "states"}));
}

}  // namespace
}  // namespace kestrel
