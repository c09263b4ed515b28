// The rules that end a game, run on the real controller over the fixture content with a real
// profile file: what a win ranks and pays and what reaches the reopened profile, the countdown,
// the tutorial steps, survival waves and rewards, the battle clock and its pay.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/mission_outcome.h"
#include "main_gameplay_test_support.h"
#include "platform/core/pools.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace kestrel::game::testing {
namespace {

// Runs the real controller with fake weapons, a recording interface and a list of raised
// achievements, then compares what it called, showed and stored. Start() opens play and attaches
// the fakes; calls go to the shared journal and texts to the interface's own list. The profile is
// a real SQLite file committed by an end-of-frame hook, so a result counts as stored only after a
// step, and tests read it back through a reopened store. Table tests reset the hand-over and the
// profile before each case and leave play by loading another scene. The rank, reward and clock
// tests need no world.
class FakeWeapons : public VehicleWeapons {
 public:
  void Init() override {}
  float Health() const override { return health; }
  void SetHealth(float value) override { health = value; }
  void SetInitHealth(float) override {}
  WeaponLoadout Loadout() const override { return loadout; }
  void SetLoadout(const WeaponLoadout& value) override { loadout = value; }
  void StopSounds() override {}
  void FireMissile() override {}
  void FireMachineGun(bool fire) override { Note(std::string("gun ") + (fire ? "on" : "off")); }
  void FireFlares() override {}
  void UnlockCurrentTarget() override {}
  void Hit(float power) override { health -= power; }
  int MachineGunRounds() const override { return rounds; }
  int FlaresLeft() const override { return loadout.tot_flares; }
  float MachineGunHealth() const override { return 1.0f; }

  float health = 100.0f;
  int rounds = 999;
  WeaponLoadout loadout;
};

// The interface entries the rules call, written into the journal.
class RecordingInterface : public FakeInterface {
 public:
  // The tests match the whole line, for example "ui.Tutorial 8 slow" when time is to stop and
  // "ui.Tutorial 11 live" when it is not.
  void ShowTutorial(int tut, bool stop_time) override {
    Note("ui.Tutorial " + std::to_string(tut) + (stop_time ? " slow" : " live"));
  }
  void ShowJobCompletePanel() override { Note("ui.CompletePanel"); }
  // Runs the callback at once instead of after a fade, so whatever the controller does behind the
  // cover has happened by the time this call returns.
  void FadeInAndOutFail(float, std::function<void()> behind_cover) override {
    Note("ui.FadeFail");
    behind_cover();
  }
  // Drops its callback, so nothing the controller hands over for behind this fade runs in these
  // tests.
  void FadeInAndOutMultiplayer(float, std::function<void()>) override { Note("ui.FadeBattle"); }
  void Show250Container() override { Note("ui.250"); }
  void AwardExperience(int xp) override { Note("ui.Experience " + std::to_string(xp)); }
  void FocusWidget(std::string_view widget) override { Note("ui.Focus " + std::string(widget)); }
  // Kept out of the journal, so tests that compare the whole journal are not disturbed by text
  // updates. Each entry reads "widget=text".
  void SetText(std::string_view widget, const std::string& text) override {
    texts.emplace_back(std::string(widget) + "=" + text);
  }
  // Only showing is recorded. Hiding leaves no trace, so the journal cannot be used to prove that
  // a widget was hidden.
  void SetShown(std::string_view widget, bool shown) override {
    if (shown) {
      Note("ui.Show " + std::string(widget));
    }
  }

  std::vector<std::string> texts;
};

// Keeps repeats and order, which lets tests tell an achievement raised once from one raised on
// every frame.
class SpyAchievements : public GameplayAchievements {
 public:
  void UnlockAchievement(int id) override { raised.push_back(id); }
  std::vector<int> raised;
};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The profile is a real file, committed at the end of every frame as the running game does.
class MissionRulesTest : public MainGameplayTest {
 protected:
  void SetUp() override {
    MainGameplayTest::SetUp();
    ComponentKinds::Register<FakeWeapons>("FakeWeapons");
    ComponentKinds::Register<RecordingInterface>("RecordingInterface");
    ComponentKinds::Register<SpyAchievements>("SpyAchievements");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep test processes that run side by side off each other's
    // files.
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("rules_" + std::to_string(getpid()) + "_" + info->name() + ".db");
    Remove();
    Open();
    Object& wrapper = world_.CreateObject("AchievementsWrapper");
    // The fixture keeps a plain pointer to the component on this object, so the object has to
    // survive the scene loads between cases.
    wrapper.KeepAcrossLoads();
    achievements_ = wrapper.AddComponent<SpyAchievements>();
    world_.AddPhaseHook(Phase::kEndOfFrame, [this] {
      // Tests close the profile and then go on stepping, so the hook has to cope with no profile
      // being open.
      if (profile_ != nullptr) {
        profile_->EndFrame();
      }
    });
  }

  void TearDown() override {
    // The store is closed before its files are removed, and both happen before the base fixture
    // takes down what the tests ran on.
    Close();
    Remove();
    MainGameplayTest::TearDown();
  }

  void Open() {
    // Closing first matters: the assignment below opens the new store before it would release the
    // old one, and both would then hold the same file.
    Close();
    profile_ = OpenSqlitePreferenceStore(path_.string());
    Prefs::SetCurrent(profile_.get());
    // Play opens without the tutorial by default. Tests that want it write a lower step after this
    // and before Start().
    profile_->SetInt("tutorial", MainGameplay::kTutorialDone);
  }
  // An empty profile file for the next case of a table.
  void Fresh() {
    Close();
    // Must stand between Close and Open, so that the files are deleted while no store has them
    // open and the next one starts empty.
    Remove();
    Open();
  }
  void Close() {
    // Prefs is pointed at the in-memory fixture store before the profile is freed, so it never
    // holds a dangling pointer. Calling this with no profile open does no harm.
    Prefs::SetCurrent(&store_);
    profile_.reset();
  }
  void Remove() {
    // SQLite keeps its write-ahead log and shared memory in side files, which must go along with
    // the database. Removing a file that does not exist is not an error.
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) {
      std::filesystem::remove(path_.string() + suffix);
    }
  }
  // The profile as the next start of the game finds it.
  std::unique_ptr<PreferenceStore> Reopened() {
    // Leaves profile_ null, so the test may not touch it again until Open() or Fresh(). The caller
    // owns the returned store and must release it before removing the files.
    Close();
    return OpenSqlitePreferenceStore(path_.string());
  }

  // Opens play in `mode` with a plane that has weapons, the recording interface and the spy
  // achievement wrapper.
  MainGameplay* Start(Settings::GameModes mode) {
    Settings::gameMode = mode;
    MainGameplay* main = Play();
    // Returns null after recording a failure. Callers stop on that with ASSERT_NE, since weapons_
    // and ui_ were not renewed.
    if (main == nullptr || main->CurrentVehicle() == nullptr) {
      ADD_FAILURE() << "play did not open with a plane";
      return nullptr;
    }
    Vehicle* vehicle = main->CurrentVehicle();
    weapons_ = vehicle->GetObject().AddComponent<FakeWeapons>();
    vehicle->weaponController = weapons_;
    ui_ = main->GetObject().AddComponent<RecordingInterface>();
    main->uIManager = ui_;
    // Drops what opening play wrote, so a test can compare the journal exactly with what its own
    // actions cause.
    Journal().clear();
    return main;
  }

  static void DestroyWave(World& world, const Level& wave) {
    for (const ObjectHandle& enemy : wave.enemies) {
      world.Destroy(enemy.Get());
    }
  }

  std::filesystem::path path_;
  std::unique_ptr<PreferenceStore> profile_;
  // Plain pointers to components owned by their objects. Start() sets weapons_ and ui_ anew for
  // each game, and they must not be used once that game's scene is gone.
  FakeWeapons* weapons_ = nullptr;
  RecordingInterface* ui_ = nullptr;
  SpyAchievements* achievements_ = nullptr;
};

// With 1000 or more left, health of 80 gives two stars and less gives one. From 500 to 999, health
// of 50 gives one star and less gives none; below 500 health no longer matters. A health that is
// not a number counts as low: 1800 gives 1 and 999 gives 0.
TEST(MissionRankTest, TheTimeLimitAndHealthDecideTheRank) {
  struct Case {
    int limit;
    float health;
    int rank;
  };
  // Thresholds 1000 (two stars) and 500 (one).
  const Case cases[] = {
      {1800, 100.0f, 2}, {1800, 80.0f, 2}, {1800, 79.9f, 1},         {1800, 40.0f, 1},
      {1000, 80.0f, 2},  {999, 100.0f, 1}, {999, 50.0f, 1},          {999, 49.9f, 0},
      {500, 60.0f, 1},   {499, 100.0f, 0}, {1800, std::nanf(""), 1}, {999, std::nanf(""), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissionRank(c.limit, 1000, 500, c.health), c.rank)
        << "limit " << c.limit << " health " << c.health;
  }
}

// Coins are 0, 2 or 5 by rank plus the mission index: rank 2 on mission 7 pays 5 + 7 = 12. Ranks
// out of range are clamped, so -3 pays as 0 and 9 as 2, and the returned rank is the clamped one.
TEST(MissionRankTest, EachRankPaysItsCreditsCoinsStarsAndExperience) {
  Mission mission;
  mission.rank_0_credits = 100;
  mission.rank_1_credits = 200;
  mission.rank_2_credits = 300;
  struct Case {
    int rank;
    int mission_index;
    MissionReward reward;
  };
  const Case cases[] = {
      {0, 0, {0, 100, 0, 0, 2500}},  {1, 0, {1, 200, 2, 1, 3500}},  {2, 0, {2, 300, 5, 2, 4500}},
      {2, 7, {2, 300, 12, 2, 4500}}, {-3, 4, {0, 100, 4, 0, 2500}}, {9, 1, {2, 300, 6, 2, 4500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rank " + std::to_string(c.rank) + " mission " + std::to_string(c.mission_index));
    const MissionReward reward = RewardForRank(c.rank, mission, c.mission_index);
    EXPECT_EQ(reward.rank, c.reward.rank);
    EXPECT_EQ(reward.credits, c.reward.credits);
    EXPECT_EQ(reward.coins, c.reward.coins);
    EXPECT_EQ(reward.stars, c.reward.stars);
    EXPECT_EQ(reward.experience, c.reward.experience);
  }
}

// Rounding up keeps 00:01 on show until the time is really gone: 0.4 gives 00:01, and 59.5 becomes
// 60 seconds, shown as 01:00. Negative, infinite and undefined times all read 00:00.
TEST(BattleClockTextTest, SecondsRoundUpIntoMinutesAndSeconds) {
  struct Case {
    float time;
    const char* text;
  };
  const Case cases[] = {{240.0f, "04:00"},
                        {239.2f, "04:00"},
                        {59.5f, "01:00"},
                        {61.0f, "01:01"},
                        {0.4f, "00:01"},
                        {0.0f, "00:00"},
                        {-3.0f, "00:00"},
                        {std::nanf(""), "00:00"},
                        {std::numeric_limits<float>::infinity(), "00:00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(MainGameplay::FormatTime(c.time), c.text) << c.time;
  }
}

TEST_F(MissionRulesTest, AWinRanksPaysAndStoresItsResultsInTheProfile) {
  struct Case {
    int mission;
    int limit;
    float health;
    int earlier_stars;
    int stars;
    int credits;
    int coins;
    int xp;
  };
  // Mission credits 1000, 2500 and 5000; the earlier stars are replaced, also by fewer.
  const Case cases[] = {
      {0, 1800, 100.0f, 0, 2, 5000, 5, 4500},
      {0, 1800, 40.0f, 2, 1, 2500, 2, 3500},
      {0, 400, 100.0f, 2, 0, 1000, 0, 2500},
      {3, 999, 49.0f, 1, 0, 1000, 3, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mission " + std::to_string(c.mission) + " limit " + std::to_string(c.limit));
    ResetHandOver();
    Fresh();
    profile_->SetInt("money", 700);
    profile_->SetInt("gold", 9);
    // An earlier result is stored so that the case shows it being overwritten: 2 stars followed by
    // a weaker win leave 1.
    profile_->SetInt(IndexedKey("missionstars", 0, c.mission), c.earlier_stars);
    Settings::mission = 0;
    MainGameplay* main = Start(Settings::GameModes::Campaign);
    ASSERT_NE(main, nullptr);
    // Play opens on mission 0 and the index changes only afterwards, so coins, texts and profile
    // keys must follow the index as it stands when the win is called. Index 3 at rank 0 pays 0 + 3
    // coins.
    Settings::mission = c.mission;
    main->secondsLeft = c.limit;
    main->currPoints = 1234;
    main->destroyedEnemies = 6;
    weapons_->health = c.health;
    main->JobComplete(true);
    stepper_.Step();
    EXPECT_TRUE(main->win_or_fail);
    EXPECT_EQ(main->finalCredits, c.credits);
    EXPECT_TRUE(Contains(Journal(), "ui.CompletePanel"));
    EXPECT_TRUE(Contains(Journal(), "ui.Show rank" + std::to_string(c.stars)));
    EXPECT_TRUE(Contains(Journal(), "ui.Experience " + std::to_string(c.xp)));
    // The interface counts missions from 1, while the profile keys count from 0.
    EXPECT_TRUE(Contains(ui_->texts, "val_mission=" + std::to_string(c.mission + 1)));
    EXPECT_TRUE(Contains(ui_->texts, "val_total_credits=+" + std::to_string(c.credits)));
    EXPECT_TRUE(Contains(ui_->texts, "val_total_coins=" + std::to_string(c.coins)));
    EXPECT_TRUE(Contains(ui_->texts, "val_total_points=1234"));
    EXPECT_TRUE(Contains(ui_->texts, "val_destroyed_enemies=6"));

    // Pays the credits a second time but not the coins. For the first case money ends at 700 + 2 *
    // 5000 = 10700 and gold at 9 + 5 = 14.
    main->AddDoubleReward();
    EXPECT_TRUE(Contains(ui_->texts, "val_total_credits=+" + std::to_string(2 * c.credits)));
    stepper_.Step();

    // Reads from the file through a new store, so a value that only reached memory would be missed
    // here. The step above has committed the doubled pay.
    std::unique_ptr<PreferenceStore> saved = Reopened();
    EXPECT_EQ(saved->GetInt("money"), 700 + 2 * c.credits);
    EXPECT_EQ(saved->GetInt("gold"), 9 + c.coins);
    EXPECT_EQ(saved->GetInt(IndexedKey("missionstars", 0, c.mission)), c.stars);
    // A win unlocks the next mission, whatever its rank; the cases include wins with no stars.
    EXPECT_EQ(saved->GetInt(IndexedKey("missionstatus", 0, c.mission + 1)), 1);
    EXPECT_EQ(saved->GetInt("totaldeaths"), 0);
    // The reopened store still holds the files that Remove() deletes next.
    saved.reset();
    Remove();
    scenes_->Load("LoadGameplay");
    stepper_.Step(2);
  }
}

TEST_F(MissionRulesTest, CompletedMissionCountsRaiseTheirAchievementsInOrder) {
  struct Case {
    int earlier_wins;
    std::vector<int> raised;
  };
  // The win itself adds one to the count.
  const Case cases[] = {{0, {0}}, {3, {0}}, {4, {1, 0}}, {39, {9, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier_wins);
    ResetHandOver();
    Fresh();
    for (int i = 0; i < c.earlier_wins; ++i) {
      // Starts at 1 to leave map 0, mission 0 for the win itself. The number splits into map and
      // mission: 10 is map 1 mission 0, and 39 is map 3 mission 9.
      const int other = i + 1;
      profile_->SetInt(IndexedKey("missionstars", other / 10, other % 10), 1);
    }
    MainGameplay* main = Start(Settings::GameModes::Campaign);
    ASSERT_NE(main, nullptr);
    // Clears whatever opening play raised, so the list holds the win's achievements alone. They
    // are expected from the highest down: the fifth win gives 1 then 0, the fortieth 9, 1 and 0.
    achievements_->raised.clear();
    main->JobComplete(true);
    EXPECT_EQ(achievements_->raised, c.raised);
    Close();
    Remove();
    scenes_->Load("LoadGameplay");
    stepper_.Step(2);
  }
}

// When the time runs out on the frame that finds the wave cleared, the mission is lost. A frame
// lasts 1/60 s, so 0.02 s leaves about 0.003 after the first frame and reaches zero on the second.
TEST_F(MissionRulesTest, TheCountdownEndsTheMissionOnceAndWinsOverTheLastKillOfItsFrame) {
  struct Case {
    const char* name;
    float time_left;
    bool clear_wave;
    bool failed;
  };
  const Case cases[] = {
      {"passes below zero", 0.02f, false, true},
      {"runs out as the last target dies", 0.02f, true, true},
      {"last target dies with time to spare", 5.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHandOver();
    Fresh();
    MainGameplay* main = Start(Settings::GameModes::Campaign);
    ASSERT_NE(main, nullptr);
    // The fixture's mission ends after wave 1.
    main->level_id = 1;
    main->totalTimeLeft = c.time_left;
    // Targets go at the end of the frame, so the wave reads clear on the second frame, the one
    // on which a countdown of 0.02 s runs out.
    if (c.clear_wave) {
      DestroyWave(world_, *main->level.Get());
    }
    stepper_.Step();
    EXPECT_FALSE(main->win_or_fail);
    stepper_.Step();
    EXPECT_TRUE(main->win_or_fail);
    // The countdown stops at exactly zero and does not go negative. In the winning case two frames
    // have passed, leaving 5 - 2/60.
    EXPECT_NEAR(main->totalTimeLeft, c.failed ? 0.0f : c.time_left - 2.0f / 60.0f, 1e-4f);
    // Ten more frames give a repeated ending the chance to show: the death count, the fade and the
    // panel must still stand at one.
    stepper_.Step(10);
    EXPECT_EQ(profile_->GetInt("totaldeaths"), c.failed ? 1 : 0);
    EXPECT_EQ(profile_->GetInt("missionstatus01"), c.failed ? 0 : 1);
    const auto fades = std::count(Journal().begin(), Journal().end(), "ui.FadeFail");
    const auto panels = std::count(Journal().begin(), Journal().end(), "ui.CompletePanel");
    EXPECT_EQ(fades, c.failed ? 1 : 0);
    EXPECT_EQ(panels, c.failed ? 0 : 1);
    scenes_->Load("LoadGameplay");
    stepper_.Step(2);
  }
}

TEST_F(MissionRulesTest, AFailureSwitchesTheWaveOffAndFadesToTheFlyAwayCopyOfThePlane) {
  MainGameplay* main = Start(Settings::GameModes::Campaign);
  ASSERT_NE(main, nullptr);
  auto* rig = dynamic_cast<FakeCameraRig*>(main->cameraController.Get());
  ASSERT_NE(rig, nullptr);
  std::vector<Object*> targets;
  // Collected before the failure so that the same objects can be checked after it. They are
  // switched off, not destroyed, so the pointers stay good.
  for (const ObjectHandle& enemy : main->level->enemies) {
    targets.push_back(enemy.Get());
  }
  ASSERT_FALSE(targets.empty());
  const int saves = profile_->SaveCount();
  main->JobComplete(false);
  EXPECT_TRUE(main->win_or_fail);
  for (Object* target : targets) {
    EXPECT_FALSE(target->ActiveSelf()) << target->Name();
  }
  ASSERT_NE(main->failVehicle.Get(), nullptr);
  EXPECT_NE(main->failVehicle.Get(), main->CurrentVehicle());
  ExpectNear(PositionOf(&main->failVehicle->GetObject()), Vector3(0, 500, 0));
  const std::vector<std::string> expected = {"ui.MainPanels off", "ui.Focus btn_restart",
                                             "ui.Show black_transition", "ui.FadeFail"};
  EXPECT_EQ(Journal(), expected);
  EXPECT_EQ(profile_->GetInt("totaldeaths"), 1);
  // A failure asks for exactly one save of its own and does not wait for the frame's commit.
  EXPECT_EQ(profile_->SaveCount(), saves + 1);
  // Nothing more happens on later frames.
  stepper_.Step(5);
  EXPECT_EQ(profile_->GetInt("totaldeaths"), 1);
}

TEST_F(MissionRulesTest, EachTutorialStepCompletesThreeSecondsAfterItsActionHappened) {
  struct Case {
    int step;
    std::function<void(MainGameplay&, FlightController&, FakeWeapons&)> act;
    bool slow_next;
  };
  // Builds an action that sets the throttle and its input together, so the two agree whichever one
  // the step reads.
  const auto throttle = [](float value) {
    return [value](MainGameplay&, FlightController& flight, FakeWeapons&) {
      flight.throttle = flight.throttleInput = value;
    };
  };
  const Case cases[] = {
      {2, throttle(1.0f), true},
      {3, throttle(0.0f), true},
      {4, [](MainGameplay&, FlightController& f, FakeWeapons&) { f.rollInput = -0.01f; }, true},
      {5, [](MainGameplay&, FlightController& f, FakeWeapons&) { f.pitchInput = 0.5f; }, true},
      {6, [](MainGameplay&, FlightController& f, FakeWeapons&) { f.yawInput = -0.2f; }, true},
      {7,
       [](MainGameplay& main, FlightController&, FakeWeapons&) {
         // Moves the first target to 1000 in front of the plane along z, which is near enough for
         // the step to count it as reached.
         Object* target = main.level->enemies[0].Get();
         Object& plane = main.CurrentVehicle()->GetObject();
         target->GetTransform().SetPosition(plane.GetTransform().Position() + Vector3(0, 0, 1000));
       },
       true},
      {8, [](MainGameplay&, FlightController&, FakeWeapons& w) { --w.loadout.tot_missiles; }, true},
      {9, [](MainGameplay&, FlightController&, FakeWeapons& w) { --w.rounds; }, true},
      {10, [](MainGameplay& main, FlightController&, FakeWeapons&) { main.tutorialZoom = true; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    ResetHandOver();
    Fresh();
    // Overrides the finished tutorial that Fresh() stored. It must come before Start(), after
    // which isTutorial is expected to be set.
    profile_->SetInt("tutorial", 3);
    MainGameplay* main = Start(Settings::GameModes::Campaign);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->isTutorial);
    FlightController* flight = main->CurrentVehicle()->flightController.Get();
    ASSERT_NE(flight, nullptr);
    // Gives the missile step a count to fall from: its action takes it from 4 to 3.
    weapons_->loadout.tot_missiles = 4;
    Settings::SetTutorial(c.step);
    // The step starts on this frame with no action done; the action comes for one frame only.
    const float start_throttle = c.step == 3 ? 1.0f : 0.2f;
    // The start value must differ from the one the action sets, or nothing would change: step 2
    // goes from 0.2 to 1 and step 3 from 1 to 0.
    flight->throttle = flight->throttleInput = start_throttle;
    stepper_.Step();
    c.act(*main, *flight, *weapons_);
    stepper_.Step();
    // Puts the controls back after one frame, so the step completes only if the controller
    // remembers that the action took place.
    flight->throttle = flight->throttleInput = start_throttle;
    flight->rollInput = flight->pitchInput = flight->yawInput = 0.0f;
    // 170 frames on, the step must still be open; 20 more take it past the 180 frames that make
    // three seconds.
    stepper_.Step(60 * 3 - 10);
    EXPECT_EQ(Settings::GetTutorial(), c.step) << "completed before its 3 s";
    stepper_.Step(20);
    EXPECT_EQ(Settings::GetTutorial(), c.step + 1);
    const std::string next =
        "ui.Tutorial " + std::to_string(c.step + 1) + (c.slow_next ? " slow" : " live");
    // Counting exactly one catches a next step that is announced again on later frames.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), next), 1);
    EXPECT_TRUE(Contains(Journal(), "ui.MainPanels off"));
    scenes_->Load("LoadGameplay");
    stepper_.Step(2);
  }
}

TEST_F(MissionRulesTest, ATutorialStepWithoutItsActionWaitsAndTheRudderStepWakesTheFirstTarget) {
  profile_->SetInt("tutorial", 3);
  MainGameplay* main = Start(Settings::GameModes::Campaign);
  ASSERT_NE(main, nullptr);
  FlightController* flight = main->CurrentVehicle()->flightController.Get();
  ASSERT_NE(flight, nullptr);
  Object* target = main->level->enemies[0].Get();
  ASSERT_NE(target, nullptr);
  // Switched off by hand so that the test can see the end of step 6 switch it on.
  target->SetActive(false);
  Settings::SetTutorial(6);
  // A rudder below the step's 0.1 is no action.
  flight->yawInput = 0.05f;
  stepper_.Step(60 * 5);
  EXPECT_EQ(Settings::GetTutorial(), 6);
  EXPECT_FALSE(target->ActiveSelf());
  flight->yawInput = 0.5f;
  // After five seconds of waiting the step ends on the very frame of the action, so the three
  // seconds are not counted from a late action.
  stepper_.Step();
  EXPECT_EQ(Settings::GetTutorial(), 7);
  EXPECT_TRUE(target->ActiveSelf());

  // Step 7: the target shot down before the plane got near still counts.
  Journal().clear();
  // The target is gone for good, so the plane can no longer come near it. The step has to take the
  // missing target as done or the tutorial would stick here.
  world_.Destroy(target);
  stepper_.Step(60 * 3 + 5);
  EXPECT_EQ(Settings::GetTutorial(), 8);
  EXPECT_TRUE(Contains(Journal(), "ui.Tutorial 8 slow"));
}

TEST_F(MissionRulesTest, TheGunStepWaitsUntilARoundHasLeftTheGun) {
  profile_->SetInt("tutorial", 3);
  MainGameplay* main = Start(Settings::GameModes::Campaign);
  ASSERT_NE(main, nullptr);
  weapons_->rounds = 500;
  Settings::SetTutorial(9);
  // Five seconds is well past the three-second wait, so only the unchanged round count can be
  // holding the step open.
  stepper_.Step(60 * 5);
  EXPECT_EQ(Settings::GetTutorial(), 9);
  --weapons_->rounds;
  stepper_.Step(60 * 3 + 5);
  EXPECT_EQ(Settings::GetTutorial(), 10);
  // The controller releases the trigger when the gun step ends.
  EXPECT_TRUE(Contains(Journal(), "gun off"));
}

TEST_F(MissionRulesTest, SurvivalRefillsEachClearedWaveAndPaysEveryKill) {
  profile_->SetInt("money", 100);
  profile_->SetInt("bestsurvivalscore", 1);
  MainGameplay* main = Start(Settings::GameModes::Survival);
  ASSERT_NE(main, nullptr);
  Level* wave = main->level.Get();
  ASSERT_NE(wave, nullptr);
  // The same Level object is refilled in place, so the wave pointer stays valid over all four
  // rounds.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const size_t planes = wave->enemies.size();
    EXPECT_GE(planes, 2u);
    EXPECT_LE(planes, 3u);
    EXPECT_EQ(wave->AliveEnemies(), static_cast<int>(planes));
    const int saves = profile_->SaveCount();
    // One left keeps the wave.
    world_.Destroy(wave->enemies[0].Get());
    // The first frame removes the target at its end, and the second lets the controller see the
    // wave without it. One survivor must not bring a refill.
    stepper_.Step(2);
    EXPECT_EQ(wave->enemies.size(), planes);
    DestroyWave(world_, *wave);
    stepper_.Step(2);
    // Each cleared wave asks for one save; losing a single plane asks for none.
    EXPECT_EQ(profile_->SaveCount(), saves + 1);
  }

  Journal().clear();
  main->TargetEliminated();
  main->TargetEliminated();
  // Two, although four waves were destroyed above: kills are counted by TargetEliminated, not by
  // targets vanishing from the world.
  EXPECT_EQ(main->survivalEvenemiesKilled, 2);
  EXPECT_EQ(profile_->GetInt("money"), 100 + 2 * MainGameplay::kSurvivalKillReward);
  // The stored best is 1, so the first kill only equals it and shows nothing, and the second beats
  // it and writes 2.
  EXPECT_EQ(profile_->GetInt("bestsurvivalscore"), 2);
  EXPECT_TRUE(Contains(ui_->texts, "val_best_score=2"));
  EXPECT_FALSE(Contains(ui_->texts, "val_best_score=1"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ui.250", "radio.PlayObjectDestroyed", "ui.250",
                                                 "radio.PlayObjectDestroyed"}));
}

TEST_F(MissionRulesTest, EveryKillOutsideBattlesIsCalledOutAndTheCampaignCelebratesItsFirst) {
  MainGameplay* main = Start(Settings::GameModes::Campaign);
  ASSERT_NE(main, nullptr);
  Journal().clear();
  main->TargetEliminated();
  // The radio itself keeps the first-kill line to once a game.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"radio.PlayFirstTargetEliminated",
                                                 "radio.PlayObjectDestroyed"}));
  // The mode is changed on the running controller, which must therefore read it at each kill.
  Settings::gameMode = Settings::GameModes::FreeRide;
  Journal().clear();
  main->TargetEliminated();
  EXPECT_EQ(Journal(), std::vector<std::string>{"radio.PlayObjectDestroyed"});
}

TEST_F(MissionRulesTest, SurvivalKillsRaiseOnlyTheHighestAchievementReachedEveryFrame) {
  struct Case {
    int kills;
    std::vector<int> raised;
  };
  // The limits are strict: 10 kills raise nothing and 11 raise achievement 6, 25 still give 6 and
  // 26 give 7, and 51 give 8. Every number appears twice because two frames are stepped.
  const Case cases[] = {{10, {}},     {11, {6, 6}}, {25, {6, 6}},
                        {26, {7, 7}}, {30, {7, 7}}, {51, {8, 8}}};
  MainGameplay* main = Start(Settings::GameModes::Survival);
  ASSERT_NE(main, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kills);
    main->survivalEvenemiesKilled = c.kills;
    achievements_->raised.clear();
    stepper_.Step(2);
    EXPECT_EQ(achievements_->raised, c.raised);
  }
}

TEST_F(MissionRulesTest, TheSpeedAchievementIsRaisedOnEveryFrameAbove2500) {
  MainGameplay* main = Start(Settings::GameModes::FreeRide);
  ASSERT_NE(main, nullptr);
  FlightController* flight = main->CurrentVehicle()->flightController.Get();
  ASSERT_NE(flight, nullptr);
  achievements_->raised.clear();
  stepper_.Step(3);
  EXPECT_TRUE(achievements_->raised.empty());
  // Raised first so that the controller's own speed limit does not hold the plane below the mark.
  flight->maxSpeed = 5000.0f;
  RigidBody* body = flight->rb.Get();
  ASSERT_NE(body, nullptr);
  // 900 is enough to pass 2500, so the compared figure is not the raw velocity. Flying along the
  // nose keeps the motion straight ahead.
  body->SetVelocity(body->GetObject().GetTransform().Forward() * 900.0f);
  stepper_.Step(3);
  EXPECT_EQ(achievements_->raised, (std::vector<int>{2, 2, 2}));
}

TEST_F(MissionRulesTest, TheBattleClockCountsDownFromFourMinutesAndItsEndPaysTheBattle) {
  profile_->SetInt("money", 50);
  profile_->SetInt("totaldeathsmp", 1);
  profile_->SetInt("totalkillsmp", 3);
  MainGameplay* main = Start(Settings::GameModes::FreeRide);
  ASSERT_NE(main, nullptr);
  auto* rig = dynamic_cast<FakeCameraRig*>(main->cameraController.Get());
  ASSERT_NE(rig, nullptr);
  // -1 means that no battle clock is running; the clock returns to it when the battle ends.
  EXPECT_EQ(main->multiplayerBattleTimer, -1.0f);
  main->StartMultiplayerBattle();
  EXPECT_EQ(ui_->texts, std::vector<std::string>{"val_mp_timer=04:00"});
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ui.MainPanels on", "ui.Waiting off",
                                                 "ui.Bars off", "rig.IntroMP off"}));
  main->total_mp_kills = 4;
  main->total_mp_deaths = 2;
  // A round still flying when the clock runs out goes back to its pool.
  Object& round_template = world_.CreateObject("bullet0");
  // The template itself stays switched off. The pool's spawned object is what has to be gone when
  // the battle ends.
  round_template.SetActive(false);
  Pool& weapons = world_.GetPools().Get("Weapons");
  ASSERT_NE(weapons.Spawn(&round_template, Vector3{}, Quaternion::Identity()), nullptr);

  // Whole seconds of half-second frames, up to the last second.
  stepper_.Step(2 * 239, 0.5);
  EXPECT_FALSE(main->win_or_fail);
  EXPECT_NEAR(main->multiplayerBattleTimer, 1.0f, 1e-3f);
  EXPECT_EQ(ui_->texts.back(), "val_mp_timer=00:01");
  stepper_.Step(1, 0.5);
  EXPECT_EQ(ui_->texts.back(), "val_mp_timer=00:01");
  Journal().clear();
  // Both lists are emptied just before the last frame, so the exact comparisons below cover the
  // ending alone, order included.
  ui_->texts.clear();
  const int saves = profile_->SaveCount();
  stepper_.Step(1, 0.5);
  EXPECT_TRUE(main->win_or_fail);
  EXPECT_EQ(main->multiplayerBattleTimer, -1.0f);
  const std::vector<std::string> texts = {"val_mp_timer=00:00", "val_mp_credits=+2200",
                                          "val_mp_total_deaths=2", "val_mp_total_kills=4"};
  EXPECT_EQ(ui_->texts, texts);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ui.MainPanels off", "ui.Show black_transition",
                                                 "ui.FadeBattle", "radio.PlayMissionComplete"}));
  EXPECT_EQ(weapons.SpawnedCount(), 0u);
  // A battle's end does not ask for a save: the frame's commit carries it.
  EXPECT_EQ(profile_->SaveCount(), saves);
  // Further frames after the end must not pay or count the battle again.
  stepper_.Step(4, 0.5);
  std::unique_ptr<PreferenceStore> saved = Reopened();
  EXPECT_EQ(saved->GetInt("money"), 50 + 2200);
  // The battle's deaths and kills are added to the stored totals and do not replace them.
  EXPECT_EQ(saved->GetInt("totaldeathsmp"), 1 + 2);
  EXPECT_EQ(saved->GetInt("totalkillsmp"), 3 + 4);
}

// The game is killed on the frame after a win and a doubled reward, before anything else could
// save: the next start still finds the win, both payments and the unlocked mission.
TEST_F(MissionRulesTest, AWinCommittedOneFrameBeforeTheProcessIsKilledIsInTheReopenedProfile) {
  // An open SQLite connection must not be carried across fork(), so the parent closes its own and
  // the child opens a new one.
  Close();
  // Empties the stdio buffers, which the child would otherwise inherit and might print a second
  // time.
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Open();
    profile_->SetInt("money", 10);
    MainGameplay* main = Start(Settings::GameModes::Campaign);
    if (main == nullptr) {
      // _exit skips the destructors and exit handlers copied from the parent. The codes 2, 3 and 4
      // tell the parent how far the child got.
      _exit(2);
    }
    main->level_id = 1;
    DestroyWave(world_, *main->level.Get());
    // Destroyed targets leave at the end of a frame, so the win needs more than one step. The cap
    // keeps a win that never comes from hanging the child.
    for (int frame = 0; frame < 5 && !main->win_or_fail; ++frame) {
      stepper_.Step();
    }
    if (!main->win_or_fail) {
      _exit(3);
    }
    // Written with no save of its own: only the frame's commit carries it.
    main->AddDoubleReward();
    stepper_.Step();
    // SIGKILL cannot be caught, so no destructor or closing save runs, and only what the last step
    // committed can be in the file.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that exits by itself, with one of the codes above, failed before the kill, and the
  // message prints that code.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  std::unique_ptr<PreferenceStore> saved = OpenSqlitePreferenceStore(path_.string());
  EXPECT_EQ(saved->GetInt("missionstatus01"), 1);
  EXPECT_EQ(saved->GetInt("missionstars00"), 2);
  // Both payments must be there: 10 + 5000 for the two-star win + 5000 for the doubled reward.
  EXPECT_EQ(saved->GetInt("money"), 10 + 2 * 5000);
}

}  // namespace
}  // namespace kestrel::game::testing
