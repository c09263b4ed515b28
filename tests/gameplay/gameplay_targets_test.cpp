// The targets' link to the gameplay controller: a kill scores and counts once, survival pays
// its reward, and the flight screen's markers reach each target.

#include "gameplay/gameplay_targets.h"

#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "main_gameplay_test_support.h"

namespace kestrel::game::testing {
namespace {

using Type = Enemy::EnemyType;

// Stands in for the flight screen's markers: it notes the name of each target that asks for one
// and hands back an empty handle, so a test can check the request without any real marker.
class CountingMarkers : public EnemyMarkers {
 public:
  Handle<EnemyMarker> AddMarker(Enemy& enemy) override {
    asked.push_back(enemy.GetObject().Name());
    return Handle<EnemyMarker>();
  }
  std::vector<std::string> asked;
};

class GameplayTargetsTest : public MainGameplayTest {
 protected:
  void SetUp() override {
    MainGameplayTest::SetUp();
    ComponentKinds::Register<CountingMarkers>("CountingMarkers");
  }
  // Opens play in `mode` and returns the link beside the controller.
  GameplayTargets* Open(Settings::GameModes mode) {
    // The mode is shared static state, so it has to be set before Play() opens the scene in it.
    Settings::gameMode = mode;
    main_ = Play();
    // EXPECT, not ASSERT: gtest's ASSERT macros need a function returning void. A failed start
    // therefore carries on to the null return below, which callers must check.
    EXPECT_NE(main_, nullptr);
    EXPECT_TRUE(MainGameplay::global_go);
    return main_ != nullptr ? main_->GetObject().GetComponent<GameplayTargets>() : nullptr;
  }
  Enemy& Target(Type type, int points) {
    Object& object = world_.CreateObject("Target" + std::to_string(++made_));
    object.SetTag("Enemy");
    Enemy* enemy = object.AddComponent<Enemy>();
    enemy->enemyType = type;
    enemy->health = 10.0f;
    enemy->points = points;
    // Stepped only once type, health and points are set, so the target's first frame runs with its
    // final values.
    stepper_.Step();
    return *enemy;
  }

  MainGameplay* main_ = nullptr;
  // Raised before use, so a test's first target is "Target1". It is not reset between loop cases,
  // which keeps the names distinct.
  int made_ = 0;
};

TEST_F(GameplayTargetsTest, TwoLethalHitsInOneFrameScoreAndCountTheKillOnce) {
  struct Case {
    Settings::GameModes mode;
    int survival_kills;
    int money;
  };
  const Case cases[] = {{Settings::GameModes::Campaign, 0, 0},
                        {Settings::GameModes::Survival, 1, MainGameplay::kSurvivalKillReward}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Both cases share one store. Without the zeroing, the campaign kill would still be counted
    // and the survival case would read 2 destroyed enemies instead of 1.
    ResetHandOver();
    store_.SetInt("money", 0);
    store_.SetInt("destroyedenemies", 0);
    store_.SetInt("bestsurvivalscore", 0);
    GameplayTargets* link = Open(c.mode);
    ASSERT_NE(link, nullptr);
    Enemy& enemy = Target(Type::Static, 250);
    // The target found the link, and aims at the player's plane through it.
    EXPECT_EQ(enemy.main.Get(), link);
    EXPECT_EQ(enemy.attackTarget.Get(), link->PlayerPlane());
    ASSERT_NE(link->PlayerPlane(), nullptr);
    EXPECT_EQ(link->CurrentPlane(), link->PlayerPlane());

    const int points_before = main_->currPoints;
    // Health is 10, so either hit of 50 kills alone, and both land before the next step. Counting
    // the second as well would give 500 points and 2 kills.
    enemy.Hit(50.0f, -1);
    enemy.Hit(50.0f, -1);
    stepper_.Step();
    EXPECT_EQ(main_->currPoints - points_before, 250);
    EXPECT_EQ(main_->destroyedEnemies, 1);
    EXPECT_EQ(Settings::GetDestroyedEnemies(), 1);
    EXPECT_EQ(main_->survivalEvenemiesKilled, c.survival_kills);
    EXPECT_EQ(Settings::GetBestSurvivalScore(), c.survival_kills);
    EXPECT_EQ(Settings::GetMoney(), c.money);
    scenes_->Load("LoadGameplay");
    stepper_.Step(2);
  }
}

TEST_F(GameplayTargetsTest, AnswersForTheMapsBattlePointsTheDecalAndTheMarkersTheSceneSet) {
  GameplayTargets* link = Open(Settings::GameModes::FreeRide);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->BotSpawnPoint(0), Named("A0"));
  EXPECT_EQ(link->BotSpawnPoint(7), Named("A7"));
  // The map's points run from A0 to A7, so 8 and -1 are the first indices outside either end and
  // answer null.
  EXPECT_EQ(link->BotSpawnPoint(8), nullptr);
  EXPECT_EQ(link->BotSpawnPoint(-1), nullptr);
  EXPECT_EQ(link->ExplosionDecal(), nullptr);
  EXPECT_EQ(link->Markers(), nullptr);
  EXPECT_FALSE(link->LocalActorNumber().has_value());

  Object& screen = world_.CreateObject("FlightScreen");
  CountingMarkers* markers = screen.AddComponent<CountingMarkers>();
  // Set before the target is made, because the target asks for its marker during the step inside
  // Target().
  link->markers = Handle<EnemyMarkers>(markers);
  Target(Type::GroundMoving, 100);
  EXPECT_EQ(markers->asked, std::vector<std::string>{"Target1"});

  const int kills = main_->total_mp_kills;
  link->AddMultiplayerKill();
  EXPECT_EQ(main_->total_mp_kills, kills + 1);
}

TEST_F(GameplayTargetsTest, WithoutTheControllerEveryAnswerIsEmptyAndNothingBreaks) {
  Object& alone = world_.CreateObject("Alone");
  GameplayTargets* link = alone.AddComponent<GameplayTargets>();
  LogCapture capture;
  link->TargetEliminated();
  link->AddPoints(100);
  link->AddMultiplayerKill();
  link->UnlockAchievement(4);
  EXPECT_EQ(link->PlayerPlane(), nullptr);
  EXPECT_EQ(link->CurrentPlane(), nullptr);
  EXPECT_EQ(link->BotSpawnPoint(0), nullptr);
  EXPECT_EQ(link->ExplosionDecal(), nullptr);
  // Eight calls above met the missing controller, yet it is logged once rather than per call.
  EXPECT_EQ(capture.Count("no gameplay controller beside the targets' link"), 1u);
}

TEST_F(GameplayTargetsTest, TheFirstWavesTargetsComeAliveAfterThePlaneAndAimAtIt) {
  GameplayTargets* link = Open(Settings::GameModes::Campaign);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->PlayerPlane(), nullptr);
  Object* bunker = main_->level->enemies[0].Get();
  ASSERT_NE(bunker, nullptr);
  EXPECT_EQ(bunker->Name(), "TargetA");
  Enemy* enemy = bunker->GetComponent<Enemy>();
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->main.Get(), link);
  EXPECT_EQ(enemy->attackTarget.Get(), link->PlayerPlane());
  EXPECT_EQ(enemy->points, 300);
  EXPECT_EQ(bunker->GetTransform().Position(), Vector3(40, 0, 60));

  // Killing it scores through the link and, with the other target gone, clears the wave.
  enemy->Hit(1e4f, -1);
  // Destroyed rather than hit, so it pays nothing: the score stays at the bunker's 300 while the
  // wave still empties and level_id moves from 0 to 1.
  world_.Destroy(main_->level->enemies[1].Get());
  stepper_.Step(5);
  EXPECT_EQ(main_->currPoints, 300);
  EXPECT_EQ(main_->level_id, 1);
}

}  // namespace
}  // namespace kestrel::game::testing
