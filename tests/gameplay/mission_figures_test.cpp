#include "gameplay/mission_figures.h"

#include "main_gameplay_test_support.h"
#include "support/flight_fixture.h"

namespace kestrel::game {
namespace {

using testing::MainGameplayTest;

// The figures the flight screen shows, read from a controller that has set up a campaign flight.
TEST_F(MainGameplayTest, MissionFiguresReadTheControllerTheWaveAndTheFlownPlane) {
  Settings::mission = 0;
  MainGameplay* main = PlayUntilOpen();
  ASSERT_NE(main, nullptr);
  auto* figures = main->GetObject().AddComponent<MissionFigures>();

  main->totalTimeLeft = 75.5f;
  main->currPoints = 250;
  EXPECT_EQ(figures->TotalTimeLeft(), 75.5f);
  EXPECT_EQ(figures->CurrentPoints(), 250);
  EXPECT_TRUE(figures->SpawnFromAir());
  EXPECT_EQ(figures->MissionId(), 0);

  Level* wave = main->level.Get();
  ASSERT_NE(wave, nullptr);
  const int alive = wave->AliveEnemies();
  ASSERT_GT(alive, 0);
  EXPECT_EQ(figures->TargetsLeft(), alive);
  world_.Destroy(wave->enemies.front().Get());
  stepper_.Step();
  EXPECT_EQ(figures->TargetsLeft(), alive - 1);

  // The flown plane's weapons: the starting health is the first health seen; rounds, flares and
  // gun heat are the weapons' own.
  Vehicle* plane = main->CurrentVehicle();
  ASSERT_NE(plane, nullptr);
  auto* weapons = plane->GetObject().AddComponent<kestrel::testing::FakeWeapons>();
  weapons->health = 140.0f;
  weapons->loadout.tot_missiles = 6;
  weapons->loadout.tot_flares = 3;
  plane->weaponController = weapons;
  EXPECT_EQ(figures->InitHealth(), 140.0f);
  weapons->health = 35.0f;
  EXPECT_EQ(figures->InitHealth(), 140.0f);
  EXPECT_EQ(figures->MissilesLeft(), 6);
  EXPECT_EQ(figures->FlaresTotal(), 3);
  weapons->rounds = 420;
  weapons->flares_left = 2;
  weapons->gun_health = 0.25f;
  EXPECT_EQ(figures->MachineGunRounds(), 420);
  EXPECT_EQ(figures->FlaresLeft(), 2);
  EXPECT_EQ(figures->MachineGunHeat(), 0.25f);

  main->isTutorial = true;
  figures->TutorialFinished();
  EXPECT_FALSE(main->isTutorial);

  // Without a wave or a plane the figures are empty, never a crash.
  main->level = Handle<Level>();
  main->vehicles.clear();
  EXPECT_FALSE(figures->TargetsLeft().has_value());
  EXPECT_EQ(figures->MissilesLeft(), 0);
  EXPECT_FALSE(figures->MachineGunRounds().has_value());
  EXPECT_FALSE(figures->FlaresLeft().has_value());
  EXPECT_FALSE(figures->MachineGunHeat().has_value());
  EXPECT_EQ(figures->InitHealth(), 140.0f);
}

TEST_F(MainGameplayTest, MissionFiguresWithoutAControllerReadZero) {
  Object& loose = world_.CreateObject("Loose");
  auto* figures = loose.AddComponent<MissionFigures>();
  EXPECT_EQ(figures->TotalTimeLeft(), 0.0f);
  EXPECT_EQ(figures->CurrentPoints(), 0);
  EXPECT_FALSE(figures->TargetsLeft().has_value());
  EXPECT_FALSE(figures->SpawnFromAir());
  EXPECT_EQ(figures->InitHealth(), 0.0f);
  figures->TutorialFinished();
}

}  // namespace
}  // namespace kestrel::game
