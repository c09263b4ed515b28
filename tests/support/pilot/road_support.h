#pragma once
// What the whole-game road tests share: where the road is (play makes its map scene the active
// one, so a place is told by which scenes are loaded), the flight screen of the running game,
// chaining their steps, and a fixture that starts each road from fresh hand-over state (it lives
// for the process, so one road's choices would otherwise lead the next).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "gameplay/main_gameplay.h"
#include "platform/scene/scene_manager.h"
#include "ui/flight/ui_manager.h"

namespace kestrel::testing {

inline bool Loaded(const std::string& scene) {
  const SceneManager* scenes = SceneManager::Current();
  return scenes != nullptr && scenes->IsLoaded(scene);
}

inline game::UIManager* FlightScreen() {
  game::MainGameplay* gameplay = game::MainGameplay::main.Get();
  return gameplay != nullptr ? dynamic_cast<game::UIManager*>(gameplay->uIManager.Get()) : nullptr;
}

// A profile file for one road under the test output's `folder`, removed so the road starts new.
inline std::string FreshProfile(const std::string& folder, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KESTREL_TEST_OUTPUT) / folder;
  std::filesystem::create_directories(dir);
  const std::filesystem::path profile = dir / (name + ".db");
  std::filesystem::remove(profile);
  return profile.string();
}

template <typename Step>
std::vector<Step> Then(std::vector<Step> steps, std::vector<Step> more) {
  for (Step& step : more) {
    steps.push_back(std::move(step));
  }
  return steps;
}

inline void ResetHandOver() {
  using game::Settings;
  Settings::loadGame = 0;
  Settings::showMainMenuAd = 0;
  Settings::mission = 0;
  Settings::last_level = 0;
  Settings::restartLastLevel = false;
  Settings::loadUpgradesPage = false;
  Settings::isRaining = false;
  Settings::timeOfDay = Settings::TimeOfDay::Day;
  Settings::gameMode = Settings::GameModes::Campaign;
}

class FreshHandOver : public ::testing::Test {
 protected:
  void SetUp() override { ResetHandOver(); }
  void TearDown() override { ResetHandOver(); }
};

}  // namespace kestrel::testing
