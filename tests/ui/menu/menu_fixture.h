#pragma once
// The menu tests' fixture: the real menu scene (its controller, buttons, flush and panel
// objects) and the real interface, in a headless world on a profile held in memory. Each
// Arrive() is one arrival in the menu: a fresh world over the same profile, as after a game.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/core_data_assets.h"
#include "core/settings.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/device/reachability.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_description.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/menu/custom_panel.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/menu_kinds.h"
#include "ui/menu/nintendo_manager.h"

namespace kestrel::game::testing {

inline constexpr double kFrame = 1.0 / 60.0;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterMenuKinds();
    // The menu scene names the map collection asset.
    RegisterCoreDataAssets();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    Prefs::SetCurrent(&store);
    input.SetScreenSize(1280, 720);
    Input::SetCurrent(&input);
    Reachability::Current().Reset();
    Settings::showMainMenuAd = 0;
    Settings::loadUpgradesPage = false;
    Settings::gameMode = Settings::GameModes::Campaign;
  }
  void TearDown() override {
    world.reset();
    Input::SetCurrent(nullptr);
    Prefs::SetCurrent(nullptr);
    UiRoot::SetInputBlocked(false);
    AudioListener::SetVolume(1.0f);
    Settings::showMainMenuAd = 0;
    Settings::loadUpgradesPage = false;
    Settings::loadGame = 0;
    Settings::gameMode = Settings::GameModes::Campaign;
  }

  // The menu scene without the parts a headless test has no use for (camera, music).
  static nlohmann::json MenuScene() {
    std::ifstream file(std::string(KESTREL_ASSET_DIR) + "/scenes/MainMenu.scene.json");
    nlohmann::json scene = nlohmann::json::parse(file);
    nlohmann::json kept = nlohmann::json::array();
    for (nlohmann::json& object : scene["objects"]) {
      if (object["name"] == "Backdrop") {
        continue;
      }
      if (object.contains("components")) {
        nlohmann::json components = nlohmann::json::array();
        for (nlohmann::json& component : object["components"]) {
          if (component["kind"] != "AudioSource") {
            components.push_back(component);
          }
        }
        object["components"] = components;
        if (object["name"] == "MainMenu") {
          object["components"][1]["fields"].erase("menu_theme");
        }
      }
      kept.push_back(object);
    }
    scene["objects"] = kept;
    return scene;
  }

  // One arrival, up to and including the first frame (starts, late set-up, first late frame).
  void Arrive() {
    world.reset();
    world = std::make_unique<World>();
    world->SetHeadless(true);
    world->MakeCurrent();
    SceneParseResult parsed = ParseSceneDescription(MenuScene(), "scenes/MainMenu.scene.json");
    ASSERT_TRUE(parsed.Ok()) << parsed.errors[0].Text();
    {
      // As the scene manager loads it: every field is in place before the first creation.
      CreationBatch batch(*world);
      built = BuildScene(parsed.description, *world, world->ActiveScene());
      batch.Commit();
    }
    ASSERT_TRUE(built.Ok()) << built.errors[0].Text();
    menu = world->FindComponent<MainMenu>();
    ASSERT_NE(menu, nullptr);
    Frame();
    ASSERT_NE(menu->Root(), nullptr);
  }

  void Frame(double dt = kFrame) {
    world->RunFrame(dt);
    input.BeginFrame();
  }
  void Run(double seconds, double dt = kFrame) {
    for (double t = 0.0; t < seconds - 1e-9; t += dt) {
      Frame(dt);
    }
  }

  UiRoot& Root() const { return *menu->Root(); }
  Widget* W(const std::string& path) const { return menu->Find(path); }
  std::string Text(const std::string& path) const {
    const auto* label = dynamic_cast<const Label*>(W(path));
    return label != nullptr ? label->Text() : "<missing " + path + ">";
  }
  CustomPanel* PanelOf(PanelName name) const {
    for (CustomPanel* panel : world->FindComponents<CustomPanel>()) {
      if (panel->panel_name == name) {
        return panel;
      }
    }
    return nullptr;
  }
  // The panel's content is on screen.
  bool Visible(PanelName name) const {
    CustomPanel* panel = PanelOf(name);
    Widget* main = panel != nullptr ? W(panel->main_obj) : nullptr;
    return main != nullptr && main->ActiveInHierarchy() && main->Shown();
  }

  MemoryPreferenceStore store;
  Input input;
  std::unique_ptr<World> world;
  SceneBuildResult built;
  MainMenu* menu = nullptr;
};

}  // namespace kestrel::game::testing
