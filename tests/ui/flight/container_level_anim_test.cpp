#include "ui/flight/container_level_anim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "ui/flight/flight_interface_fixture.h"

namespace kestrel::game {
namespace {

// The bar of the complete panel as the real interface file lays it out, run on a fixed clock.
class LevelBarTest : public FlightInterfaceTest {
 protected:
  ContainerLevelAnim& Bar() { return *ui_->containerLevelAnim.Get(); }
  float BarValue() const {
    return dynamic_cast<const ProgressBar*>(ui_->Find("progressLevel"))->Value();
  }
  float LevelScale() const { return ui_->Find("val_currLevel")->Scale().x; }

  struct Frame {
    float bar;
    float scale;
    int stored;
  };
  // Steps the award to its end, recording every frame.
  std::vector<Frame> Run(float dt) {
    std::vector<Frame> frames;
    for (int guard = 0; guard < 10000 && Bar().IsAnimating(); ++guard) {
      Bar().Step(dt);
      frames.push_back({BarValue(), LevelScale(), Settings::GetTotalXP()});
    }
    return frames;
  }
};

TEST_F(LevelBarTest, ShowsTheStoredTotalAsLevelProgressAndExperienceLeft) {
  ASSERT_NE(ui_->containerLevelAnim.Get(), nullptr);
  ASSERT_NE(ui_->mp_containerLevelAnim.Get(), nullptr);
  struct Case {
    int total;
    const char* current;
    const char* next;
    float bar;
    const char* left;
  };
  for (const Case& c :
       {Case{0, "LVL 1", "LVL 2", 0.0f, "10000 XP"}, Case{9999, "LVL 1", "LVL 2", 0.9999f, "1 XP"},
        Case{10000, "LVL 2", "LVL 3", 0.0f, "10000 XP"},
        Case{12500, "LVL 2", "LVL 3", 0.25f, "7500 XP"}}) {
    SCOPED_TRACE(c.total);
    Settings::SetTotalXP(c.total);
    Bar().UpdateUIInstant();
    EXPECT_EQ(Text("val_currLevel"), c.current);
    EXPECT_EQ(Text("val_nextLevel"), c.next);
    EXPECT_EQ(Text("val_xp_left"), c.left);
    EXPECT_NEAR(BarValue(), c.bar, 1e-5f);
  }
  // The words follow the interface language.
  localization_.SetLanguage("German");
  Bar().OnFrame();
  EXPECT_EQ(Text("val_currLevel"), "STUFE 2");
  EXPECT_EQ(Text("val_xp_left"), "7500 EP");
}

// 4500 on 8000 crosses into level 2 once: the labels pop up to 1.3 and back over 0.3 s while the
// run waits, the bar restarts empty, and the profile takes 12500 only at the end.
TEST_F(LevelBarTest, AnAwardRunsUpAcrossALevelWithOnePopAndStoresAtTheEnd) {
  Settings::SetTotalXP(8000);
  Bar().UpdateUIInstant();
  ui_->AwardExperience(4500);
  ASSERT_TRUE(Bar().IsAnimating());
  const std::vector<Frame> frames = Run(0.05f);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(Bar().LevelUps(), 1);
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    EXPECT_EQ(frames[i].stored, 8000) << "frame " << i;
  }
  EXPECT_EQ(frames.back().stored, 12500);
  size_t first_pop = frames.size();
  size_t pop_end = frames.size();
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].scale > 1.0f && first_pop == frames.size()) {
      first_pop = i;
    }
    if (first_pop < i && frames[i].scale == 1.0f && pop_end == frames.size()) {
      pop_end = i;
    }
  }
  ASSERT_LT(pop_end + 1, frames.size());
  EXPECT_NEAR(frames[first_pop + 2].scale, 1.3f, 1e-3f);  // 0.15 s into the pop
  EXPECT_NEAR(static_cast<float>(pop_end - first_pop + 1) * 0.05f, 0.3f, 0.051f);
  // The frame after the pop shows the new level's bar empty.
  EXPECT_FLOAT_EQ(frames[pop_end + 1].bar, 0.0f);
  EXPECT_FLOAT_EQ(frames[pop_end + 1].scale, 1.0f);
  // The pop (its first step shares the crossing frame) and one frame lengthen the run: the same
  // award inside one level takes that much less.
  Settings::SetTotalXP(0);
  Bar().Init(4500);
  const size_t plain = Run(0.05f).size();
  EXPECT_EQ(frames.size() - plain, pop_end - first_pop + 1);
  Settings::SetTotalXP(12500);
  Bar().UpdateUIInstant();
  EXPECT_NEAR(frames.back().bar, 0.25f, 1e-5f);
  EXPECT_EQ(Text("val_currLevel"), "LVL 2");
  EXPECT_FLOAT_EQ(LevelScale(), 1.0f);
}

// A frame crosses at most one pop, however many levels it jumps.
TEST_F(LevelBarTest, EachCrossingFramePopsOnce) {
  struct Case {
    float dt;
    int pops;
  };
  for (const Case& c : {Case{0.05f, 2}, Case{0.5f, 2}, Case{1.5f, 1}}) {
    SCOPED_TRACE(c.dt);
    Settings::SetTotalXP(0);
    ContainerLevelAnim& bar = Bar();
    const int before = bar.LevelUps();
    bar.Init(25000);
    Run(c.dt);
    EXPECT_EQ(bar.LevelUps() - before, c.pops);
    EXPECT_EQ(Settings::GetTotalXP(), 25000);
    EXPECT_EQ(Text("val_currLevel"), "LVL 3");
  }
}

TEST_F(LevelBarTest, ASecondAwardDuringARunChangesNothing) {
  Settings::SetTotalXP(8000);
  Bar().Init(4500);
  Bar().Step(0.3f);
  Bar().Init(100000);
  Run(0.05f);
  EXPECT_EQ(Settings::GetTotalXP(), 12500);
}

// Leaving the panel before the run ends still stores the award, once.
TEST_F(LevelBarTest, AnAwardCutShortIsStoredOnce) {
  Settings::SetTotalXP(8000);
  Bar().Init(4500);
  for (int frame = 0; frame < 10; ++frame) {
    Bar().Step(0.05f);
  }
  ASSERT_TRUE(Bar().IsAnimating());
  EXPECT_EQ(Settings::GetTotalXP(), 8000);
  Bar().SetEnabled(false);
  EXPECT_EQ(Settings::GetTotalXP(), 12500);
  EXPECT_FALSE(Bar().IsAnimating());
  EXPECT_FLOAT_EQ(LevelScale(), 1.0f);
  Bar().SetEnabled(true);
  Run(0.05f);
  EXPECT_EQ(Settings::GetTotalXP(), 12500);

  // Leaving the scene mid-run (the bar's object goes) stores it too.
  Bar().Init(4500);
  Bar().Step(0.05f);
  sky_.world.Destroy(&Bar().GetObject());
  sky_.Frames(1);
  EXPECT_EQ(Settings::GetTotalXP(), 17000);
}

TEST_F(LevelBarTest, TheBattleEndFadeAwardsTheBattleExperienceOnItsOwnBar) {
  Settings::SetTotalXP(1000);
  ui_->FadeInAndOutMultiplayer(0.0f, nullptr);
  for (int frame = 0; frame < 40; ++frame) {
    ui_->Tick(0.02f, 0.02f);
  }
  ContainerLevelAnim* battle_bar = ui_->mp_containerLevelAnim.Get();
  ASSERT_NE(battle_bar, nullptr);
  EXPECT_TRUE(battle_bar->IsAnimating());
  EXPECT_FALSE(Bar().IsAnimating());
  for (int frame = 0; frame < 100 && battle_bar->IsAnimating(); ++frame) {
    battle_bar->Step(0.05f);
  }
  EXPECT_EQ(Settings::GetTotalXP(), 1000 + UIManager::kBattleExperience);
}

}  // namespace
}  // namespace kestrel::game
