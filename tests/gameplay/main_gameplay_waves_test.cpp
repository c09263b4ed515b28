/*
 * Follows play after set-up: waves cleared and replaced, survival planes spawned, and battles with
 * a room manager and bots. Campaign tests destroy a wave's targets and step frames until the
 * controller notices and moves on, while survival and battle use one Level on the controller's own
 * object that spawned planes join. The survival position and template draws and the team rule are
 * also tested as plain functions, without a world. BattleTest adds a room manager that has to
 * exist before the gameplay scene is loaded.
 */
#include <cmath>
#include <limits>

#include "enemies/ai_plane.h"
#include "enemies/enemy.h"
#include "gameplay/survival_spawner.h"
#include "main_gameplay_test_support.h"

namespace kestrel::game::testing {
namespace {

// Clears a wave without combat. The controller reacts during its own frames, so callers step the
// world afterwards before they look at the result.
void DestroyAll(World& world, const Level& level) {
  for (const ObjectHandle& enemy : level.enemies) {
    world.Destroy(enemy.Get());
  }
}

TEST_F(MainGameplayTest, ClearingAWaveLoadsTheNextAndTheLastWaveWinsTheMission) {
  store_.SetInt("map", 0);
  Settings::mission = 0;
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->level.Get(), nullptr);
  // Drops the entries of set-up, so the exact comparison below sees what the change of wave added.
  Journal().clear();

  // One target left keeps the wave running.
  world_.Destroy(main->level->enemies[0].Get());
  stepper_.Step(5);
  EXPECT_EQ(main->level_id, 0);
  EXPECT_FALSE(scenes_->IsLoaded("Map0Mission0Level1"));

  DestroyAll(world_, *main->level.Get());
  stepper_.Step(5);
  EXPECT_EQ(main->level_id, 1);
  EXPECT_TRUE(scenes_->IsLoaded("Map0Mission0Level1"));
  // Earlier waves stay loaded until play is left.
  EXPECT_TRUE(scenes_->IsLoaded("Map0Mission0Level0"));
  EXPECT_EQ(main->level.Get(), Named("Level1")->GetComponent<Level>());
  EXPECT_TRUE(main->checkForRemainingEnemies);
  // The key carries the same three numbers as the scene Map0Mission0Level1. The list has one
  // entry, so the interface and the camera rig are not initialised again for a new wave.
  EXPECT_EQ(Journal(), std::vector<std::string>{"radio.PlayText m0m0l1"});
  EXPECT_FALSE(main->win_or_fail);

  // Wave 1 is the mission's last.
  DestroyAll(world_, *main->level.Get());
  // main->level already pointed at wave 1, so the second DestroyAll emptied that wave. With no
  // wave after it, the controller declares the win and stops checking for enemies, where after
  // wave 0 the check was switched on again.
  stepper_.Step(3);
  EXPECT_TRUE(main->win_or_fail);
  EXPECT_FALSE(main->checkForRemainingEnemies);
  // The win unlocks the next mission.
  EXPECT_EQ(store_.GetInt("missionstatus01"), 1);
}

TEST_F(MainGameplayTest, TutorialWaveIsFollowedByWaveZero) {
  // An unfinished tutorial key makes mission 0 begin with wave -1. Clearing it counts up to wave 0
  // like any other change of wave.
  store_.SetInt("tutorial", 3);
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->level_id, -1);
  DestroyAll(world_, *main->level.Get());
  stepper_.Step(5);
  EXPECT_EQ(main->level_id, 0);
  EXPECT_EQ(main->level.Get(), Named("Level0")->GetComponent<Level>());
}

TEST(SurvivalSpawnerTest, EnemiesStayWithinTheMapsRadiusAndHeightBand) {
  // Player positions from the centre to the rim, far outside the map, high above the height band,
  // and not finite at all. The spawn position must stay finite and inside the limits for each of
  // them.
  const Vector3 players[] = {Vector3(0, 0, 0),
                             Vector3(3900, 350, 0),
                             Vector3(-4000, 2000, 4000),
                             Vector3(1e6f, 1e5f, -1e6f),
                             Vector3(120, 5000, -80),
                             Vector3(std::nanf(""), 0, std::numeric_limits<float>::infinity())};
  // A fixed seed makes the run repeatable, so the checks that both ends of each range turn up
  // cannot fail now and then by chance.
  Random random(20261227);
  bool low_height = false;
  bool high_height = false;
  bool first_template = false;
  bool last_template = false;
  for (const Vector3& player : players) {
    for (int draw = 0; draw < 2000; ++draw) {
      const Vector3 p = SurvivalSpawnPosition(random, player);
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      // The small margin allows for float rounding in the square root and in the position.
      ASSERT_LE(std::sqrt(p.x * p.x + p.z * p.z), kSurvivalMaxRadius + 1e-2f);
      ASSERT_GE(p.y, 300.0f);
      ASSERT_LE(p.y, 399.0f);
      // Heights are whole numbers, 100 values from 300 to 399. With 6 players and 2000 draws each
      // there are 12000 draws, ample to meet both 300 and 399.
      ASSERT_EQ(p.y, std::floor(p.y));
      low_height |= p.y == 300.0f;
      high_height |= p.y == 399.0f;
      const int plane = SurvivalEnemyTemplate(random);
      ASSERT_GE(plane, 0);
      ASSERT_LE(plane, 4);
      first_template |= plane == 0;
      last_template |= plane == 4;
    }
  }
  EXPECT_TRUE(low_height && high_height);
  EXPECT_TRUE(first_template && last_template);
}

TEST_F(MainGameplayTest, SurvivalWaveIsAnEmptyLevelOnTheControllerThatEnemyPlanesJoin) {
  Settings::gameMode = Settings::GameModes::Survival;
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(MainGameplay::global_go);
  Level* wave = main->level.Get();
  ASSERT_NE(wave, nullptr);
  // Survival has no wave scene; the Level is a component on the controller's own object.
  EXPECT_EQ(&wave->GetObject(), &main->GetObject());
  // The first frame of play spawned the first wave of two or three planes.
  const size_t first_wave = wave->enemies.size();
  EXPECT_GE(first_wave, 2u);
  EXPECT_LE(first_wave, 3u);

  for (int i = 0; i < 3; ++i) {
    main->SpawnEnemyPlane();
  }
  ASSERT_EQ(wave->enemies.size(), first_wave + 3u);
  for (const ObjectHandle& enemy : wave->enemies) {
    ASSERT_TRUE(enemy);
    // Searching backwards from position 0 can match at the start alone, so this tests a prefix.
    // The number of the template follows it, as in "eneymy_plane1".
    EXPECT_EQ(enemy->Name().rfind("eneymy_plane", 0), 0u);
    EXPECT_NE(enemy->GetComponent<Enemy>(), nullptr);
    const Vector3 p = enemy->GetTransform().Position();
    EXPECT_LE(std::sqrt(p.x * p.x + p.z * p.z), kSurvivalMaxRadius + 1e-2f);
    EXPECT_GE(p.y, 300.0f);
    EXPECT_LE(p.y, 399.0f);
  }
}

TEST(TeamMateTest, SameSideOfFourOrBelowFourWithoutAPublishedId) {
  struct Case {
    std::optional<int> local;
    int bot;
    bool mate;
  };
  // Ids 0 to 3 form one side and 4 to 7 the other. So 0 and 3 are mates, 0 and 4 are not, and 5
  // and 7 are again. With no local id the bot is judged as if the player were on the first side: 2
  // is a mate, 6 is not.
  for (const Case& c : {Case{0, 3, true}, Case{0, 4, false}, Case{5, 7, true}, Case{4, 1, false},
                        Case{std::nullopt, 2, true}, Case{std::nullopt, 6, false}}) {
    EXPECT_EQ(MainGameplay::IsTeamMate(c.local, c.bot), c.mate)
        << "local " << c.local.value_or(-100) << " bot " << c.bot;
  }
}

class BattleTest : public MainGameplayTest {
 protected:
  void SetUp() override {
    MainGameplayTest::SetUp();
    // Comes after the base SetUp, whose ResetHandOver would put the mode back to Campaign.
    Settings::gameMode = Settings::GameModes::Multiplayer;
    room_ = MakeRoom();
  }

  FakeRoom* room_ = nullptr;
};

TEST_F(BattleTest, BattleStartsAtTheRoomsSpawnPointWaitsForPlayersAndReportsReady) {
  room_->my_spawn_point = 5;
  room_->property = 5;
  Settings::restartLastLevel = true;
  MainGameplay* main = PlayUntilOpen();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(MainGameplay::global_go);
  EXPECT_EQ(room_->gameplay.Get(), main);
  EXPECT_EQ(main->multiplayer.Get(), room_);
  EXPECT_EQ(main->spawnPoint.Get(), Named("A5"));
  EXPECT_TRUE(main->spawnFromAir);
  EXPECT_FALSE(MainGameplay::doInitialVehiclePosition);
  EXPECT_FALSE(Settings::restartLastLevel);
  ASSERT_NE(main->level.Get(), nullptr);
  EXPECT_EQ(&main->level->GetObject(), &main->GetObject());
  ExpectNear(PositionOf(&main->CurrentVehicle()->GetObject()), Vector3(-500, 600, 3000));
  // The room is initialised before the interface and told "ready" last, once the panels are
  // hidden, the waiting notice and bars are shown and the intro camera runs. The cinematic of the
  // single player modes does not appear.
  const std::vector<std::string> expected = {
      "room.InitGameplay", "ui.Init",           "hud.SetAircraft plane0 with body",
      "rig.Init",          "ui.MainPanels off", "ui.Waiting on",
      "ui.Bars on",        "rig.IntroMP on",    "room.Ready"};
  EXPECT_EQ(Journal(), expected);
  EXPECT_EQ(main->RespawnPoint(2), Named("A2"));
  // Id 8 has no battle point of its own, so a respawn falls back to the initial spawn.
  EXPECT_EQ(main->RespawnPoint(8), Named("InitSpawn"));
}

TEST_F(BattleTest, BotsSpawnAtTheirPointsAndBadIdsOrPlanesAreSkipped) {
  room_->my_spawn_point = -1;
  // The team is decided by this published id, not by my_spawn_point. With 1 the player is on the
  // side of ids 0 to 3, which makes bot 2 a team mate and bot 6 an opponent.
  room_->property = 1;
  LogCapture capture;
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(MainGameplay::global_go);
  // A spawn point id outside the map's list falls back to the initial spawn.
  EXPECT_EQ(main->spawnPoint.Get(), Named("InitSpawn"));
  EXPECT_EQ(capture.Count("[Map] Map0 has no multiplayer spawn point -1"), 1u);

  main->SpawnBot(2, "Ace", 1, "de");
  main->SpawnBot(6, "Bandit", 4, "fr");
  ASSERT_EQ(main->level->enemies.size(), 2u);
  EXPECT_EQ(main->level->enemies[0]->Name(), "eneymy_plane1");
  ExpectNear(PositionOf(main->level->enemies[0].Get()), Vector3(0, 600, -3000));
  // The bot's pilot takes it over level with no turn, whatever way its spawn point faces.
  ExpectNear(main->level->enemies[1]->GetTransform().EulerAngles(), Vector3(0, 0, 0));
  EXPECT_NE(main->level->enemies[1]->GetComponent<AIPlane>(), nullptr);
  EXPECT_EQ(capture.Count("bot 2 \"Ace\" (de) flies plane 1 as team mate"), 1u);
  EXPECT_EQ(capture.Count("bot 6 \"Bandit\" (fr) flies plane 4 as opponent"), 1u);
  // Each bot is a target that fires back, named, and marked as a team mate when it is one.
  struct Expected {
    const char* nick;
    const char* country;
    bool mate;
  };
  const Expected bots[] = {{"Ace", "de", true}, {"Bandit", "fr", false}};
  for (size_t i = 0; i < std::size(bots); ++i) {
    SCOPED_TRACE(bots[i].nick);
    const Enemy* enemy = main->level->enemies[i]->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->canAttack);
    EXPECT_TRUE(enemy->setNameAndCountry);
    EXPECT_EQ(enemy->tempNick, bots[i].nick);
    EXPECT_EQ(enemy->tempCountry, bots[i].country);
    EXPECT_EQ(enemy->setTeamMate, bots[i].mate);
  }

  // Empties the log so that the counts below cover just the three refused bots.
  capture.Clear();
  // A bot with an unknown id is skipped, not moved to the initial spawn as the local player is.
  // Ids 9 and -3 fail on the spawn point; the third bot has a valid point, 3, and fails because
  // plane template 7 is missing.
  main->SpawnBot(9, "Ghost", 0, "us");
  main->SpawnBot(-3, "Ghost", 0, "us");
  main->SpawnBot(3, "Ghost", 7, "us");
  EXPECT_EQ(main->level->enemies.size(), 2u);
  EXPECT_EQ(capture.Count("bot 9 has no spawn point; skipped"), 1u);
  EXPECT_EQ(capture.Count("bot -3 has no spawn point; skipped"), 1u);
  EXPECT_EQ(capture.Count("plane template Enemies/Enemy_Planes/eneymy_plane7 is missing"), 1u);
}

TEST_F(BattleTest, WithoutARoomManagerTheBattleStillOpensAndSaysWhatItSkipped) {
  world_.Destroy(room_);
  // Lets a frame pass with the room manager gone before the gameplay scene is loaded.
  stepper_.Step();
  LogCapture capture;
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(MainGameplay::global_go);
  EXPECT_EQ(main->spawnPoint.Get(), Named("InitSpawn"));
  EXPECT_EQ(capture.Count("[MainGameplay] room manager not available"), 3u);
  main->AddPointsToTeam();
  main->AddPointsToTeam();
  // Two calls give one line: the notice is written the first time and not repeated, so scoring in
  // a battle without a room does not fill the log.
  EXPECT_EQ(capture.Count("room manager not available: no team points"), 1u);
}

TEST_F(MainGameplayTest, BotsBeforeTheMapIsLoadedAreSkipped) {
  Settings::gameMode = Settings::GameModes::Multiplayer;
  LogCapture capture;
  scenes_->Load("Gameplay");
  // After one frame the controller exists but the map and the battle wave do not yet, which is the
  // gap in which an early bot message could arrive.
  stepper_.Step();
  MainGameplay* main = Controller();
  ASSERT_NE(main, nullptr);
  main->SpawnBot(1, "Early", 0, "it");
  EXPECT_EQ(capture.Count("bot 1 arrived before the map and battle wave; skipped"), 1u);
}

}  // namespace
}  // namespace kestrel::game::testing
