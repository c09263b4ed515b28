// The game's own gameplay scene over the real maps, missions and planes, once they are there.

#include <algorithm>

#include "aircraft/carrier.h"
#include "aircraft/control_buttons.h"
#include "aircraft/flight_controller.h"
#include "cameras/camera_kinds.h"
#include "enemies/enemy.h"
#include "gameplay/survival_spawner.h"
#include "gameplay/terrain.h"
#include "graphics/graphics_kinds.h"
#include "main_gameplay_test_support.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/render/render_system.h"
#include "platform/scene/template_file.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/flight/flight_interface_kinds.h"
#include "ui/flight/ui_manager.h"
#include "ui/markers/crosshair_enemy.h"
#include "ui/markers/marker_kinds.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::game::testing {
namespace {

class MainGameplayContentTest : public MainGameplayTest {
 protected:
  // Real map scenes are large: give their loads time.
  static constexpr int kContentFrames = 60;

  void SetUp() override {
    MainGameplayTest::SetUp();
    RegisterRenderComponents();
    RegisterAudio();
    RegisterAnimation();
    RegisterUiComponents();
    // The scene's camera rig, daylight, flight screen and the rounds and effects of its pools.
    RegisterGraphicsKinds();
    RegisterCameraKinds();
    RegisterFlightInterfaceKinds();
    RegisterMarkerKinds();
    RegisterWeaponKinds();
    scenes_.reset();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    scenes_ = std::make_unique<SceneManager>(world_);
  }

  bool ContentThere(int map, int mission, int plane) const {
    const SceneCatalog& catalog = scenes_->Catalog();
    return catalog.Find("Gameplay") != nullptr &&
           catalog.FindByKey(MainGameplay::MapSceneKey(map)) != nullptr &&
           catalog.FindByKey(MainGameplay::MissionSceneKey(map, mission)) != nullptr &&
           catalog.FindByKey(MainGameplay::LevelSceneKey(map, mission, 0)) != nullptr &&
           Resources::Exists<TemplateFile>(MainGameplay::PlaneTemplatePath(plane));
  }

  MainGameplay* PlayContent() {
    scenes_->Load("Gameplay");
    for (int frame = 0; frame < kContentFrames && !MainGameplay::global_go; ++frame) {
      stepper_.Step();
    }
    return Controller();
  }

  // Mission 1 of map 0 in plane 2, played until play opens: the flown plane's weapons, or null
  // with a failure naming the link that is missing.
  WeaponController* PlayShippedWeapons() {
    Settings::mission = 1;
    store_.SetInt("vehicle", 2);
    main_ = PlayContent();
    if (main_ == nullptr || !MainGameplay::global_go) {
      ADD_FAILURE() << "the gameplay scene did not open play";
      return nullptr;
    }
    plane_ = main_->CurrentVehicle();
    if (plane_ == nullptr) {
      ADD_FAILURE() << "no plane is flown";
      return nullptr;
    }
    auto* weapons = dynamic_cast<WeaponController*>(plane_->weaponController.Get());
    if (weapons == nullptr) {
      ADD_FAILURE() << "the flown plane has no weapon controller";
    }
    return weapons;
  }

  MainGameplay* main_ = nullptr;
  Vehicle* plane_ = nullptr;
};

TEST_F(MainGameplayContentTest, CampaignMissionOfTheFirstMapOpensPlayWithItsPlane) {
  if (!ContentThere(0, 1, 2)) {
    GTEST_SKIP() << "map 0, mission 1 or plane 2 is not in the content yet";
  }
  Settings::mission = 1;
  store_.SetInt("vehicle", 2);
  MainGameplay* main = PlayContent();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(MainGameplay::global_go);
  ASSERT_NE(main->map.Get(), nullptr);
  EXPECT_EQ(main->map->id, 0);
  ASSERT_NE(main->mission.Get(), nullptr);
  EXPECT_EQ(main->mission->mission_id, 1);
  ASSERT_NE(main->level.Get(), nullptr);
  EXPECT_GT(main->level->AliveEnemies(), 0);
  ASSERT_NE(main->CurrentVehicle(), nullptr);
  EXPECT_EQ(main->CurrentVehicle()->veh_id, 2);
  EXPECT_NE(main->spawnPoint.Get(), nullptr);
}

TEST_F(MainGameplayContentTest, FreeRideOnEveryMapStartsAtItsInitialSpawn) {
  for (int map = 0; map < Settings::kCampaignMaps; ++map) {
    SCOPED_TRACE(map);
    if (!ContentThere(map, 0, 0)) {
      continue;
    }
    ResetHandOver();
    Settings::gameMode = Settings::GameModes::FreeRide;
    store_.SetInt("map", map);
    MainGameplay* main = PlayContent();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(MainGameplay::global_go);
    ASSERT_NE(main->map.Get(), nullptr);
    EXPECT_EQ(main->map->id, map);
    EXPECT_EQ(main->spawnPoint.Get(), main->map->init_spawn.Get());
    EXPECT_NE(main->CurrentVehicle(), nullptr);
  }
}

// Survival enemies appear at their height above the ground of every map, never inside its hills.
TEST_F(MainGameplayContentTest, SurvivalEnemiesOnEveryMapStartAboveTheGround) {
  for (int map = 0; map < Settings::kCampaignMaps; ++map) {
    SCOPED_TRACE(map);
    if (!ContentThere(map, 0, 0)) {
      continue;
    }
    ResetHandOver();
    Settings::gameMode = Settings::GameModes::Survival;
    store_.SetInt("map", map);
    MainGameplay* main = PlayContent();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(MainGameplay::global_go);
    const Terrain* terrain = world_.FindComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);
    for (int i = 0; i < 20; ++i) {
      main->SpawnEnemyPlane();
    }
    Level* wave = main->level.Get();
    ASSERT_NE(wave, nullptr);
    for (const ObjectHandle& enemy : wave->enemies) {
      ASSERT_TRUE(enemy);
      const Vector3 p = enemy->GetTransform().Position();
      const float ground = std::max(0.0f, terrain->HeightAt(p.x, p.z));
      EXPECT_GE(p.y - ground, static_cast<float>(kSurvivalMinHeight) - 1.0f) << enemy->Name();
      EXPECT_LE(p.y - ground, static_cast<float>(kSurvivalMaxHeight) + 1.0f) << enemy->Name();
    }
  }
}

// The shipped plane's weapons on the game's own scene: the template links them, they find the
// controller and the flight screen, load both pylons, and the scene's fire, missile and flare
// buttons reach them; the flight screen shows the rounds they count.
TEST_F(MainGameplayContentTest, TheFlownPlanesWeaponsAnswerTheScenesButtonsAndShowOnTheScreen) {
  if (!ContentThere(0, 1, 2)) {
    GTEST_SKIP() << "map 0, mission 1 or plane 2 is not in the content yet";
  }
  WeaponController* weapons = PlayShippedWeapons();
  ASSERT_NE(weapons, nullptr);
  MainGameplay* main = main_;
  Vehicle* plane = plane_;
  EXPECT_EQ(weapons->vehicle.Get(), plane);
  EXPECT_EQ(weapons->flightController.Get(), plane->flightController.Get());
  EXPECT_FLOAT_EQ(plane->flightController->enemyMissileDistanceAlert,
                  weapons->enemyMissile_distanceAlert);
  EXPECT_NE(weapons->gameplay.Get(), nullptr);
  EXPECT_NE(weapons->screen.Get(), nullptr);
  ASSERT_NE(main->audio_target_locked.Get(), nullptr);
  EXPECT_NE(main->audio_target_locked->clip, nullptr);
  EXPECT_NE(weapons->audio_machinegun.Get(), nullptr);
  EXPECT_NE(weapons->audio_missilealert.Get(), nullptr);
  EXPECT_NE(weapons->machinegun_transform.Get(), nullptr);
  stepper_.Step();
  for (const ObjectHandle* pylon :
       {&weapons->tempMissileTransform_L, &weapons->tempMissileTransform_R}) {
    ASSERT_NE(pylon->Get(), nullptr);
  }
  EXPECT_EQ(weapons->tempMissileTransform_L->Parent(), weapons->missile_spawn_l.Get());

  const auto button = [this](const char* name) {
    Object* object = world_.Find(name);
    return object != nullptr ? object->GetComponent<InputButtons>() : nullptr;
  };
  InputButtons* gun = button("MachineGunButton");
  InputButtons* missile = button("MissileButton");
  InputButtons* flares = button("FlareButton");
  ASSERT_NE(gun, nullptr);
  ASSERT_NE(missile, nullptr);
  ASSERT_NE(flares, nullptr);
  const int rounds = weapons->tot_machinegun;
  const int missiles = weapons->tot_missiles;
  const int flare_sets = weapons->remaining_flares;
  gun->OnPress(true);
  stepper_.Step(30);
  gun->OnPress(false);
  EXPECT_LT(weapons->tot_machinegun, rounds);
  EXPECT_FALSE(weapons->machinegunIsShooting);
  missile->OnPress(true);
  missile->OnPress(false);
  EXPECT_EQ(weapons->tot_missiles, missiles - 1);
  flares->OnPress(true);
  flares->OnPress(false);
  EXPECT_EQ(weapons->remaining_flares, flare_sets - 1);

  stepper_.Step();
  auto* screen = dynamic_cast<UIManager*>(main->uIManager.Get());
  ASSERT_NE(screen, nullptr);
  const auto* shown = dynamic_cast<const Label*>(screen->Find("val_machinegun"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Text(), std::to_string(weapons->tot_machinegun));
}

// The lock-on on the game's own scene: a target of the running wave held straight ahead of the
// flown plane is seen by the flight screen's marker at the crosshair, and a second later it is
// locked and its marker shows the lock.
TEST_F(MainGameplayContentTest, ATargetHeldAheadOfTheFlownPlaneIsLockedThroughItsMarker) {
  if (!ContentThere(0, 1, 2)) {
    GTEST_SKIP() << "map 0, mission 1 or plane 2 is not in the content yet";
  }
  WeaponController* weapons = PlayShippedWeapons();
  ASSERT_NE(weapons, nullptr);
  MainGameplay* main = main_;
  Vehicle* plane = plane_;
  Level* wave = main->level.Get();
  ASSERT_NE(wave, nullptr);
  Object* target = nullptr;
  for (const ObjectHandle& entry : wave->enemies) {
    target = target != nullptr ? target : entry.Get();
  }
  ASSERT_NE(target, nullptr);
  const Enemy* enemy = target->GetComponent<Enemy>();
  ASSERT_NE(enemy, nullptr);
  const auto* marker = dynamic_cast<const CrosshairEnemy*>(enemy->enemy_crosshair.Get());
  ASSERT_NE(marker, nullptr);
  // Only this target may be picked: the others go far behind the plane.
  for (const ObjectHandle& entry : wave->enemies) {
    if (Object* other = entry.Get(); other != nullptr && other != target) {
      other->GetTransform().SetPosition(plane->GetObject().GetTransform().Position() -
                                        plane->GetObject().GetTransform().Forward() * 5000.0f);
    }
  }
  for (int frame = 0; frame < 90; ++frame) {
    const Transform& flown = plane->GetObject().GetTransform();
    target->GetTransform().SetPosition(flown.Position() + flown.Forward() * 800.0f);
    stepper_.Step();
  }
  EXPECT_EQ(weapons->LockedTarget(), target);
  EXPECT_TRUE(marker->Locked());
}

// A carrier mission on the real content: the mission scene's slot brings the carrier, the plane
// waits on its catapult, and a launch spools up, runs the catapult and flies off the bow.
TEST_F(MainGameplayContentTest, CarrierMissionParksOnTheCatapultAndLaunchesOffTheBow) {
  constexpr int kCarrierMission = 2;
  if (!ContentThere(0, kCarrierMission, 0)) {
    GTEST_SKIP() << "map 0, mission 2 or plane 0 is not in the content yet";
  }
  Settings::mission = kCarrierMission;
  MainGameplay* main = PlayContent();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(MainGameplay::global_go);
  EXPECT_FALSE(main->spawnFromAir);
  // Play's first frame parks the plane.
  stepper_.Step();
  Object* carrier_slot = main->mission->aircraftCarrier.Get();
  ASSERT_NE(carrier_slot, nullptr);
  auto* carrier = carrier_slot->GetComponentInChildren<AircraftCarrier>();
  ASSERT_NE(carrier, nullptr);
  Vehicle* plane = main->CurrentVehicle();
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->GetObject().Parent(), carrier->spawnPoint.Get());
  FlightController* flight = plane->flightController.Get();
  ASSERT_NE(flight, nullptr);
  EXPECT_FALSE(flight->isFlying);
  EXPECT_EQ(flight->rb.Get(), nullptr);

  const Vector3 bow = carrier->fly_point.Get()->GetTransform().Position();
  const Vector3 forward = carrier->GetObject().GetTransform().Forward();
  flight->Launch();
  // Spool-up: the plane stays where it is.
  const Vector3 parked = plane->GetObject().GetTransform().Position();
  stepper_.Step(150);
  EXPECT_TRUE(flight->PreTakeOff());
  EXPECT_LT(Vector3::Distance(plane->GetObject().GetTransform().Position(), parked), 0.01f);
  // The run along the deck, then free flight from the bow.
  for (int frame = 0; frame < 1200 && !flight->isFlying; ++frame) {
    stepper_.Step();
  }
  ASSERT_TRUE(flight->isFlying);
  ASSERT_NE(flight->rb.Get(), nullptr);
  EXPECT_EQ(plane->GetObject().Parent(), nullptr);
  EXPECT_LT(Vector3::Distance(plane->GetObject().GetTransform().Position(), bow),
            FlightController::kHandOverDistance + 1.0f);
  flight->throttleInput = 1.0f;
  stepper_.Step(120);
  const Vector3 flown = plane->GetObject().GetTransform().Position() - bow;
  EXPECT_GT(Vector3::Dot(flown, forward), 50.0f);
  EXPECT_GT(flight->currSpeed, 100.0f);
}

// The first two waves of a mission come alive from the real templates, stand on the real ground
// or sea, and a cleared wave brings the next one alive.
TEST_F(MainGameplayContentTest, TheFirstMapsWavesAreLiveTargetsThatClearOneAfterAnother) {
  if (!ContentThere(0, 1, 0)) {
    GTEST_SKIP() << "map 0 or mission 1 is not in the content yet";
  }
  Settings::mission = 1;
  MainGameplay* main = PlayContent();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(MainGameplay::global_go);
  const Terrain* terrain = world_.FindComponent<Terrain>();
  ASSERT_NE(terrain, nullptr);
  for (int wave = 0; wave < 2; ++wave) {
    SCOPED_TRACE(wave);
    ASSERT_EQ(main->level_id, wave);
    Level* level = main->level.Get();
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->enemies.empty());
    EXPECT_EQ(level->AliveEnemies(), static_cast<int>(level->enemies.size()));
    std::vector<Enemy*> targets;
    for (const ObjectHandle& slot : level->enemies) {
      ASSERT_TRUE(slot);
      Enemy* enemy = slot->GetComponent<Enemy>();
      ASSERT_NE(enemy, nullptr) << slot->Name();
      const Vector3 p = slot->GetTransform().Position();
      if (enemy->enemyType == Enemy::EnemyType::SeaMoving) {
        EXPECT_FLOAT_EQ(p.y, 0.0f) << slot->Name();
      } else if (enemy->enemyType != Enemy::EnemyType::Flying) {
        EXPECT_NEAR(p.y, terrain->HeightAt(p.x, p.z), 0.05f) << slot->Name();
      }
      targets.push_back(enemy);
    }
    for (Enemy* enemy : targets) {
      enemy->Hit(1e6f, -1);
    }
    for (int frame = 0; frame < kContentFrames && main->level_id == wave && !main->win_or_fail;
         ++frame) {
      stepper_.Step();
    }
  }
  EXPECT_TRUE(main->win_or_fail || main->level_id == 2);
}

}  // namespace
}  // namespace kestrel::game::testing
