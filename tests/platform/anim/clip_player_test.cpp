/*
 * Plays clips on a panel and checks what reaches its transform, its child "Frame" and a component
 * that takes animated colours, floats and event calls. Play poses the object at once, each world
 * step then moves the clip's time on, and events call methods by their registered names as the
 * time passes them. The last test loads a damaged clip file to see which entries survive.
 */
#include "platform/anim/clip_player.h"

#include <gtest/gtest.h>

#include "platform/anim/anim_module.h"
#include "platform/anim/animatable.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"

namespace kestrel {
namespace {

// Stands at the receiving end of both routes out of a clip: values arrive through the Animatable
// overrides, events through the methods registered by name in the fixture.
class Tinted : public Component, public Animatable {
 public:
  void SetAnimatedColor(const Color& value) override { color = value; }
  void SetAnimatedAlpha(float value) override { alpha = value; }
  void SetAnimatedFloat(std::string_view name, float value) override {
    if (name == "glow")
      glow = value;
  }
  void OnOpened() { ++opened; }
  void OnLap() { ++laps; }
  Color color;
  // Starts at a value the clip never gives, so the opening alpha of 0 can be told from no write at
  // all.
  float alpha = -1.0f;
  float glow = 0.0f;
  int opened = 0;
  int laps = 0;
};

class ClipPlayerTest : public ::testing::Test {
 protected:
  ClipPlayerTest() : stepper(world) {
    RegisterAnimation();
    ComponentKinds::Register<Tinted>("Tinted")
        .Method("OnOpened", &Tinted::OnOpened)
        .Method("OnLap", &Tinted::OnLap);
    Resources::SetRoot(KESTREL_TEST_FIXTURES);
    world.MakeCurrent();
    panel = &world.CreateObject("panel");
    frame = &world.CreateObject("Frame");
    frame->SetParent(panel);
    tinted = panel->AddComponent<Tinted>();
    player = panel->AddComponent<ClipPlayer>();
    // Order matters: Play() without a name starts the first entry.
    player->clips = {Resources::Load<AnimationClip>("anim/panel_open"),
                     Resources::Load<AnimationClip>("anim/spin")};
  }

  World world;
  FrameStepper stepper;
  Object* panel = nullptr;
  Object* frame = nullptr;
  Tinted* tinted = nullptr;
  ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, LoadsAClipNamedAfterItsFileWithSortedKeys) {
  const AnimationClip* clip = player->Find("panel_open");
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
  EXPECT_EQ(clip->Wrap(), ClipWrap::kOnce);
  EXPECT_EQ(clip->Curves().size(), 5u);
  // The first key must be the earliest, whatever order the file lists them in.
  EXPECT_FLOAT_EQ(clip->Curves()[0].keys[0].time, 0.0f);
}

TEST_F(ClipPlayerTest, DefaultClipPosesAtOnceAndRunsOnGameTime) {
  ASSERT_TRUE(player->Play());
  EXPECT_TRUE(player->IsPlaying("panel_open"));
  EXPECT_FLOAT_EQ(panel->GetTransform().LocalPosition().y, -40.0f);
  EXPECT_FLOAT_EQ(tinted->alpha, 0.0f);

  world.Time().SetTimeScale(0.0);
  // Thirty frames pass, but at time scale zero each adds nothing to the clip's time.
  stepper.Step(30, 0.1);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_FLOAT_EQ(panel->GetTransform().LocalPosition().y, -40.0f);

  world.Time().SetTimeScale(1.0);
  // 0.2 s of 0.5 s is 40 percent: the height goes from -40 to -24 and alpha from 0 to 0.4.
  stepper.Step(2, 0.1);
  EXPECT_NEAR(panel->GetTransform().LocalPosition().y, -24.0f, 1e-3);
  EXPECT_NEAR(tinted->alpha, 0.4f, 1e-5);
  EXPECT_EQ(frame->GetTransform().LocalScale().x, 0.0f);  // step keys hold until the next
  stepper.Step(1, 0.1);
  EXPECT_EQ(frame->GetTransform().LocalScale().x, 1.0f);
  EXPECT_EQ(tinted->opened, 0);

  // Six steps make 0.6 s, past the end at 0.5 s. The final pose must be the exact last keys, and
  // the event at the end must fire although no frame lands on it.
  stepper.Step(3, 0.1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(tinted->opened, 1);
  EXPECT_FLOAT_EQ(panel->GetTransform().LocalPosition().y, 0.0f);
  EXPECT_NEAR(tinted->color.b, 1.0f, 1e-6);
  EXPECT_NEAR(tinted->color.a, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(tinted->glow, 2.0f);
  // A finished clip must not fire its event again.
  stepper.Step(3, 0.1);
  EXPECT_EQ(tinted->opened, 1);
}

TEST_F(ClipPlayerTest, UnscaledClipsRunWhileTheGameIsPaused) {
  // With this set the clip follows unscaled time, so 0.6 s of frames finish it at time scale zero.
  player->unscaled_time = true;
  player->Play("panel_open");
  world.Time().SetTimeScale(0.0);
  stepper.Step(6, 0.1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(tinted->opened, 1);
}

TEST_F(ClipPlayerTest, LoopsWrapAndCountEachLapOnce) {
  player->Play("spin");
  // The event lies at the start of the clip, so Play itself counts the first lap.
  EXPECT_EQ(tinted->laps, 1);
  stepper.Step(25, 0.1);  // 2.5 s: two more laps begin
  EXPECT_TRUE(player->IsPlaying("spin"));
  EXPECT_EQ(tinted->laps, 3);
  EXPECT_NEAR(panel->GetTransform().LocalEulerAngles().y, 45.0f, 0.01f);
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(ClipPlayerTest, PlayingAnotherClipReplacesTheFirst) {
  player->Play("panel_open");
  stepper.Step(2, 0.1);
  // One player runs one clip at a time; the new one starts at zero and does not take over the 0.2
  // s already played.
  player->Play("spin");
  EXPECT_FALSE(player->IsPlaying("panel_open"));
  EXPECT_TRUE(player->IsPlaying("spin"));
  EXPECT_DOUBLE_EQ(player->Time(), 0.0);
}

TEST_F(ClipPlayerTest, RefusesUnknownClipsAndInactiveObjects) {
  {
    LogCapture capture;
    EXPECT_FALSE(player->Play("panel_close"));
    EXPECT_EQ(capture.Count("no clip named \"panel_close\""), 1u);
  }
  panel->SetActive(false);
  // The default clip exists here, so the refusal comes from the inactive object alone. Below it is
  // the other way round: an active object with no clips to choose from.
  EXPECT_FALSE(player->Play());
  EXPECT_FALSE(player->IsPlaying());
  player->clips.clear();
  panel->SetActive(true);
  EXPECT_FALSE(player->Play());
}

TEST_F(ClipPlayerTest, EventWithoutAMethodLogsAndGoesOn) {
  auto clip = std::make_shared<AnimationClip>();
  clip->SetName("ping");
  // With no curves, this event is all the clip has. Two steps pass 0.1 s, and the failed call must
  // not keep the player from reaching the end.
  clip->AddEvent({0.1f, "NoSuchMethod"});
  player->clips = {clip};
  player->Play();
  LogCapture capture;
  stepper.Step(2, 0.1);
  EXPECT_EQ(capture.Count("no component on \"panel\" has a method \"NoSuchMethod\""), 1u);
  EXPECT_FALSE(player->IsPlaying());
}

TEST(AnimationClipLoadTest, BadEntriesAreSkippedWithWarningsNamingTheField) {
  RegisterAnimation();
  Resources::SetRoot(KESTREL_TEST_FIXTURES);
  LogCapture capture;
  auto clip = Resources::Load<AnimationClip>("anim/broken_clip");
  ASSERT_TRUE(clip);
  for (const char* field :
       {"wrap", "curves[0].property", "curves[1].keys[0].time", "curves[1].keys[1].value",
        "curves[2].name", "curves[3]", "events[0]"}) {
    // Exactly one warning for each field: a bad entry is neither passed over in silence nor
    // reported twice.
    EXPECT_EQ(capture.Count(field), 1u) << field;
  }
  EXPECT_GE(capture.Count("broken_clip"), 7u);
  // Curves 0, 2 and 3 are rejected whole. Curve 1 loses only its two bad keys and stays with the
  // one that is left, so the clip still loads.
  ASSERT_EQ(clip->Curves().size(), 1u);
  EXPECT_EQ(clip->Curves()[0].keys.size(), 1u);
  EXPECT_FLOAT_EQ(clip->Length(), 2.0f);
}

}  // namespace
}  // namespace kestrel
