#pragma once
// The menu scene as the game loads it (interface, map and mission tiles, pickers) on a memory
// profile, with a menu controller on the "MainMenu" object and the game's map collection.
// Clicks go through the interface: the widget is focused and submitted, as a pad's confirm
// button does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "aircraft/control_widget.h"
#include "core/core_data_assets.h"
#include "core/map_collection.h"
#include "core/settings.h"
#include "platform/audio/audio_module.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/menu_kinds.h"

namespace kestrel::game::testing {

class MapChoiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::SetCurrent(&store_);
    ResetChoices();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    RegisterRenderComponents();
    RegisterAudio();
    RegisterUiComponents();
    RegisterCoreDataAssets();
    RegisterMenuKinds();
    world_.MakeCurrent();
    scenes_ = std::make_unique<SceneManager>(world_);
    auto load = scenes_->LoadAsync("MainMenu");
    for (int i = 0; i < 4 && !load->IsDone(); ++i) {
      stepper_.Step();
    }
    ASSERT_TRUE(load->IsDone() && load->Succeeded());
    Object* holder = world_.Find("MainMenu");
    ASSERT_NE(holder, nullptr);
    menu_ = holder->GetComponent<MainMenu>();
    if (menu_ == nullptr) {
      menu_ = holder->AddComponent<MainMenu>();
    }
    menu_->screen = holder->GetComponent<UiScreenComponent>();
    menu_->mapCollection = Resources::Load<MapCollection>("data/MapCollection");
    ASSERT_NE(menu_->mapCollection, nullptr);
    Frames(2);
    menu_->CollectMapTiles();
    ASSERT_NE(Root(), nullptr);
  }

  void TearDown() override {
    scenes_.reset();
    Resources::Clear();
    ResetChoices();
    Prefs::SetCurrent(nullptr);
  }

  static void ResetChoices() {
    Settings::gameMode = Settings::GameModes::Campaign;
    Settings::timeOfDay = Settings::TimeOfDay::Day;
    Settings::isRaining = false;
    Settings::mission = 0;
  }

  void Frames(int count = 1) { stepper_.Step(count); }

  UiRoot* Root() const {
    const UiScreenComponent* screen = menu_->screen.Get();
    return screen != nullptr && screen->Screen() != nullptr ? screen->Screen()->Root() : nullptr;
  }
  Widget* W(std::string_view path) const { return FindScreenWidget(menu_->screen, path); }
  bool Shown(std::string_view path) const {
    const Widget* widget = W(path);
    EXPECT_NE(widget, nullptr) << path;
    return widget != nullptr && widget->ActiveSelf();
  }
  // Both panels in view, whatever the panel controller did with them.
  void ShowPanels() const {
    for (std::string_view panel : {"Panel_Map", "Panel_Level"}) {
      if (Widget* widget = W(panel)) {
        widget->SetActive(true);
      }
    }
  }
  // Focuses and submits the widget, as the pad's confirm button does.
  void Click(std::string_view path) {
    ShowPanels();
    Widget* widget = W(path);
    ASSERT_NE(widget, nullptr) << path;
    Root()->SetFocus(widget);
    Root()->Submit();
  }
  bool Focused(std::string_view path) const {
    return Root()->Selected() != nullptr && Root()->Selected() == W(path);
  }
  void SetInt(const std::string& key, int value) { store_.SetInt(key, value); }

  MemoryPreferenceStore store_;
  World world_;
  FrameStepper stepper_{world_};
  std::unique_ptr<SceneManager> scenes_;
  MainMenu* menu_ = nullptr;
};

}  // namespace kestrel::game::testing
