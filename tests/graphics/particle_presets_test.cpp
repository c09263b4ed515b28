#include "graphics/particle_presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "graphics/graphics_kinds.h"
#include "platform/anim/particle_settings.h"

namespace kestrel::game {
namespace {

// Every effect the game names is in the engine's registry once the game's kinds are registered,
// with settings a system can run: something to emit, particles that live and room for them.
TEST(ParticlePresetsTest, EveryGameEffectIsRegisteredAndRunnable) {
  RegisterGraphicsKinds();
  ASSERT_EQ(GameParticlePresetNames().size(), 8u);
  for (const std::string_view name : GameParticlePresetNames()) {
    SCOPED_TRACE(std::string(name));
    ParticleSettings settings;
    settings.max_particles = -1;
    ASSERT_TRUE(ParticlePreset(name, settings));
    EXPECT_GT(settings.max_particles, 0);
    EXPECT_GT(settings.start_lifetime.x, 0.0f);
    EXPECT_GT(settings.duration, 0.0f);
    const bool emits_over_time =
        settings.rate_over_time > 0.0f || settings.rate_over_distance > 0.0f;
    // A one-shot effect has only its burst to show.
    EXPECT_TRUE(settings.looping ? emits_over_time : settings.burst > 0);
  }
  // Registering again (the program and a test helper may both do it) keeps one entry per name.
  RegisterGraphicsKinds();
  const std::vector<std::string> names = ParticlePresetNames();
  for (const std::string_view name : GameParticlePresetNames()) {
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  }
}

void CollectPresets(const nlohmann::json& node, std::set<std::string>& presets) {
  if (node.is_object()) {
    const auto kind = node.find("kind");
    const auto fields_at = node.find("fields");
    if (kind != node.end() && *kind == "ParticleSystem" && fields_at != node.end() &&
        fields_at->is_object()) {
      const nlohmann::json& fields = *fields_at;
      if (fields.contains("preset") && fields["preset"].is_string()) {
        presets.insert(fields["preset"].get<std::string>());
      }
    }
    for (const auto& [key, child] : node.items()) {
      CollectPresets(child, presets);
    }
  } else if (node.is_array()) {
    for (const nlohmann::json& child : node) {
      CollectPresets(child, presets);
    }
  }
}

// A shipped template or scene naming an effect the game does not register would only warn at
// run time and show nothing.
TEST(ParticlePresetsTest, EveryPresetTheContentNamesIsOneOfTheGames) {
  std::set<std::string> named;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KESTREL_ASSET_DIR)) {
    if (entry.path().extension() != ".json") {
      continue;
    }
    std::ifstream in(entry.path());
    const nlohmann::json content = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(content.is_discarded()) << entry.path();
    CollectPresets(content, named);
  }
  ASSERT_FALSE(named.empty()) << "no particle system in " << KESTREL_ASSET_DIR;
  const std::set<std::string_view> game(GameParticlePresetNames().begin(),
                                        GameParticlePresetNames().end());
  for (const std::string& name : named) {
    EXPECT_TRUE(game.count(name)) << name;
  }
}

}  // namespace
}  // namespace kestrel::game
