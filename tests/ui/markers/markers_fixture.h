#pragma once
// The world the flight screen's marker tests run in: the real flight interface file bound to a
// FlightMarkers, a minimap, a camera at the player's plane looking north (+z), a stand-in gameplay
// controller that answers with that plane, and a fake clock. Targets are real Enemy components.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/play_state.h"
#include "core/settings.h"
#include "enemies/enemy.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"
#include "platform/ui/ui_scene_builder.h"
#include "support/plane_and_markers_gameplay.h"
#include "ui/markers/crosshair_enemy.h"
#include "ui/markers/flight_markers.h"
#include "ui/markers/marker_kinds.h"
#include "ui/markers/minimap.h"

namespace kestrel::game::testing {

class MarkersTest : public ::testing::Test {
 protected:
  static constexpr Vector2 kScreen{1280.0f, 720.0f};

  void SetUp() override {
    RegisterMarkerKinds();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    Prefs::SetCurrent(&store_);
    world_.MakeCurrent();
    Settings::gameMode = Settings::GameModes::Campaign;
    PlayState::global_go = true;
    root_ = LoadUiScene(std::string(KESTREL_ASSET_DIR) + "/scenes/FlightInterface.ui.json", kScreen,
                        nullptr, nullptr);
    ASSERT_NE(root_, nullptr);
    Object& player = world_.CreateObject("Player");
    camera_ = player.AddComponent<Camera>();
    camera_->far_clip = 20000.0f;
    player_ = &player;
    Object& controller = world_.CreateObject(EnemyGameplayLink::kObjectName);
    gameplay_ = controller.AddComponent<kestrel::testing::PlaneAndMarkersGameplay>();
    gameplay_->player = player.Handle();
    Object& hud = world_.CreateObject("FlightInterface");
    markers_ = hud.AddComponent<FlightMarkers>();
    minimap_ = hud.AddComponent<Minimap>();
    markers_->Bind(root_.get());
    minimap_->Bind(root_.get());
    minimap_->metres_across = 4000.0f;
    gameplay_->markers = markers_;
  }
  void TearDown() override {
    PlayState::Reset();
    Prefs::SetCurrent(nullptr);
  }

  // A started target at `position` with `health` of `init_health`.
  Enemy& MakeTarget(Vector3 position, float health = 100.0f, float init_health = 100.0f) {
    Object& object = world_.CreateObject("Target" + std::to_string(++made_));
    object.GetTransform().SetPosition(position);
    Enemy* enemy = object.AddComponent<Enemy>();
    enemy->health = init_health;
    stepper_.Step();
    enemy->health = health;
    return *enemy;
  }
  // The marker a started target took from the screen.
  CrosshairEnemy& MarkerOf(Enemy& enemy) {
    auto* marker = dynamic_cast<CrosshairEnemy*>(enemy.enemy_crosshair.Get());
    EXPECT_NE(marker, nullptr);
    return *marker;
  }
  // Frames run, and the interface frees what was destroyed during them.
  void Frames(int count = 1) {
    stepper_.Step(count);
    root_->UpdateFrame(0.0f, 0.0f);
  }
  // Where a widget's origin is on the interface (origin at the screen's centre, y up).
  static Vector2 OnInterface(const Widget& widget) { return widget.LocalToInterface(Vector2()); }

  MemoryPreferenceStore store_;
  World world_;
  FrameStepper stepper_{world_};
  std::unique_ptr<UiRoot> root_;
  Object* player_ = nullptr;
  Camera* camera_ = nullptr;
  kestrel::testing::PlaneAndMarkersGameplay* gameplay_ = nullptr;
  FlightMarkers* markers_ = nullptr;
  Minimap* minimap_ = nullptr;
  int made_ = 0;
};

}  // namespace kestrel::game::testing
