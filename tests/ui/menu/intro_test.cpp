/*
 * Checks what Intro::StartUp sets for a given device: quality tiers, screen size, the keep-awake
 * flag, the interface language and the speed unit. The fixture puts a memory store behind Prefs,
 * and each test hands StartUp a made-up DeviceInfo, then reads the outcome back through Settings,
 * Localization or Device. The language and the keep-awake flag are static state that outlives a
 * test, so the fixture resets them.
 */
#include "ui/menu/intro.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/profile_keys.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/localization.h"

namespace kestrel::game {
namespace {

class IntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::SetCurrent(&store_);
    Localization::SetInterfaceLanguage("English");
  }
  void TearDown() override {
    // The store is a member of the fixture and dies with it, so Prefs must let go of the pointer
    // first.
    Prefs::SetCurrent(nullptr);
    Localization::SetInterfaceLanguage("English");
    Device::SetScreenNeverSleeps(false);
  }
  static DeviceInfo DeviceWith(int memory_mb, std::string language = "English") {
    DeviceInfo device;
    device.memory_mb = memory_mb;
    device.processor_count = 8;
    device.screen_width = 2400;
    device.screen_height = 1080;
    device.language = std::move(language);
    return device;
  }
  MemoryPreferenceStore store_;
};

// The tier edges, and which keys a manual choice of the player protects.
TEST_F(IntroTest, PicksTheTiersFromMemoryUnlessThePlayerChose) {
  // A manual range choice protects all three keys, while a manual resolution choice protects only
  // the resolution: at 8000 MB the first leaves 7, 7, 7 and the second gives 2, 1, 7. A memory
  // size of -1 lands in the lowest tier.
  struct Case {
    int memory_mb;
    int range_manual;
    int resolution_manual;
    int range;
    int mirrors;
    int resolution;
  };
  // Stored before the start-up: devicerange 7, rendermirrors 7, gameplayresolution 7.
  const Case cases[] = {
      {6800, 0, 0, 2, 1, 2}, {6799, 0, 0, 1, 0, 1}, {4300, 0, 0, 1, 0, 1}, {4299, 0, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0, 0},   {8000, 1, 0, 7, 7, 7}, {8000, 0, 1, 2, 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.memory_mb) + " MB, manual " + std::to_string(c.range_manual) +
                 "/" + std::to_string(c.resolution_manual));
    // No tier yields 7, so a 7 read back afterwards means that StartUp left the key alone.
    Settings::SetDeviceRange(7);
    Settings::SetRenderMirrors(7);
    Settings::SetResolution(7);
    Settings::SetDeviceRangeManual(c.range_manual);
    Settings::SetResolutionManual(c.resolution_manual);
    LogCapture log;
    Intro::StartUp(DeviceWith(c.memory_mb));
    EXPECT_EQ(Settings::GetDeviceRange(), c.range);
    EXPECT_EQ(Settings::GetRenderMirrors(), c.mirrors);
    EXPECT_EQ(Settings::GetResolution(), c.resolution);
    for (const char* line : {"ram: ", "fillrate: ", "gpu_ram: ", "cpus: 8"}) {
      EXPECT_TRUE(log.Contains(line)) << line;
    }
  }
}

TEST_F(IntroTest, StoresTheScreenAndKeepsItAwake) {
  Intro::StartUp(DeviceWith(4000));
  EXPECT_EQ(Settings::GetDeviceResolutionX(), 2400);
  EXPECT_EQ(Settings::GetDeviceResolutionY(), 1080);
  EXPECT_TRUE(Device::ScreenNeverSleeps());
}

// The system's language picks the table only while no language is saved, and never saves one;
// the unit follows the pick until the player chooses a unit.
TEST_F(IntroTest, TheSystemLanguagePicksTheTableAndTheSpeedUnit) {
  // Without a manual unit, speed_before is the opposite of the expected speed, so StartUp must
  // write it. With metrics_manual at 1 it must survive: French would otherwise turn 1 into 0.
  struct Case {
    std::string system;
    std::optional<std::string> saved;
    int metrics_manual;
    int speed_before;
    std::string table;
    int speed;
  };
  const Case cases[] = {
      {"French", std::nullopt, 0, 1, "French", 0},
      {"French", "English", 0, 0, "English", 1},
      {"Italian", std::nullopt, 0, 1, "Italian", 0},
      {"German", std::nullopt, 0, 1, "German", 0},
      {"Spanish", std::nullopt, 0, 1, "Spanish", 0},
      {"Portuguese", std::nullopt, 0, 1, "Portuguese", 0},
      {"Japanese", std::nullopt, 0, 0, "English", 1},
      {"Unknown", std::nullopt, 0, 0, "English", 1},
      {"French", std::nullopt, 1, 1, "French", 1},
      {"English", std::nullopt, 1, 0, "English", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system + (c.saved ? " saved " + *c.saved : std::string(" nothing saved")));
    // Clearing comes before the seeding below, which it would otherwise wipe. The interface
    // language is static and needs its own reset, or the last case's table would carry over.
    store_.DeleteAll();
    Localization::SetInterfaceLanguage("English");
    if (c.saved) {
      store_.SetString(ProfileKeys::kLang.name, *c.saved);
    }
    Settings::SetMetricsManual(c.metrics_manual);
    Settings::SetSpeed(c.speed_before);
    Intro::StartUp(DeviceWith(8000, c.system));
    EXPECT_EQ(Localization::InterfaceLanguage(), c.table);
    EXPECT_EQ(Localization().Language(), c.table) << "a new table set starts elsewhere";
    EXPECT_EQ(Settings::GetSpeed(), c.speed);
    EXPECT_EQ(store_.GetString(ProfileKeys::kLang.name), c.saved.value_or(""));
  }
}

}  // namespace
}  // namespace kestrel::game
