/*
 * Calls the static accessors of Settings while a recording in-memory store is installed as the
 * current preferences, and compares what reaches the store with key names written out as literals.
 * The usual path is to write through a setter, look in the store under the literal key, then read
 * back through the getter; the set of written keys shows any stray write. A ScopedProfile must be
 * alive during these calls, and two must not overlap, because the end of either one leaves no
 * current store. The tests of key building and of the static hand-over fields need no store.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "core/profile_keys.h"
#include "core_test_support.h"

namespace kestrel::game {
namespace {

using testing::RecordingPreferenceStore;
using testing::ScopedProfile;

// The getters all run first and the store is inspected afterwards, so a getter that saved its
// default while reading would be caught.
TEST(SettingsTest, FreshProfileReadsDefaultsWithoutWritingThem) {
  ScopedProfile profile;
  EXPECT_EQ(Settings::GetMoney(), 10000);
  EXPECT_EQ(Settings::GetGold(), 0);
  EXPECT_EQ(Settings::GetResolution(), 2);
  EXPECT_FLOAT_EQ(Settings::GetSensitivity(), 0.5f);
  EXPECT_FLOAT_EQ(Settings::GetMusicVolume(), 0.7f);
  EXPECT_FLOAT_EQ(Settings::GetVolume(), 1.0f);
  EXPECT_EQ(Settings::GetNickname(), "Nickname");
  EXPECT_EQ(Settings::GetRenderMirrors(), 1);
  EXPECT_EQ(Settings::GetAutoStartEngine(), 1);
  EXPECT_EQ(Settings::GetESP(), 1);
  EXPECT_EQ(Settings::GetMultiplayerUsername(), "player0");
  EXPECT_EQ(Settings::GetMissionStatus(0, 0), 0);
  EXPECT_EQ(Settings::GetPurchasedVehicle(0), 0);
  EXPECT_EQ(Settings::GetVehiclePos(2), Vector3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(Settings::GetTotalMissionsComplete(), 0);
  EXPECT_EQ(Settings::GetPlayerLevel(), 1);

  for (const char* key : {"money", "gold", "gameplayresolution", "sensitivity", "musicvolume",
                          "gamevolume", "nicknamemp"}) {
    EXPECT_FALSE(profile.Store().HasKey(key)) << key;
  }
  // The record keeps a key even if it is deleted later, so an empty set means nothing was written
  // at any time, not merely that nothing is left.
  EXPECT_TRUE(profile.Store().Written().empty());
  EXPECT_EQ(profile.Store().SaveCount(), 0);
  EXPECT_EQ(profile.Store().EndFrameCount(), 0);
}

// Each accessor pair against the key spelled out as the save format has it, so a misspelt key
// constant or a pair wired to the wrong key shows up here.
TEST(SettingsTest, EveryAccessorPairUsesItsKey) {
  // One row ties a literal key to its setter and getter, so a new integer setting is covered by
  // adding a row.
  struct IntCase {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  // The second pair of names for the experience points, SetXP and GetXP, is not listed because it
  // shares the xppoints key; a test further down covers it.
  const IntCase int_cases[] = {
      {"map", Settings::SetMap, Settings::GetMap},
      {"vehicle", Settings::SetVehicle, Settings::GetVehicle},
      {"tutorial", Settings::SetTutorial, Settings::GetTutorial},
      {"settingscontrols", Settings::SetControls, Settings::GetControls},
      {"settingscontrolsmobile", Settings::SetControlsMobile, Settings::GetControlsMobile},
      {"money", Settings::SetMoney, Settings::GetMoney},
      {"gold", Settings::SetGold, Settings::GetGold},
      {"gamerated", Settings::SetGameRated, Settings::GetGameRated},
      {"totaldeaths", Settings::SetTotalDeaths, Settings::GetTotalDeaths},
      {"totaldeathsmp", Settings::SetTotalDeathsMP, Settings::GetTotalDeathsMP},
      {"totalkillsmp", Settings::SetTotalKillsMP, Settings::GetTotalKillsMP},
      {"bestsurvivalscore", Settings::SetBestSurvivalScore, Settings::GetBestSurvivalScore},
      {"xppoints", Settings::SetTotalXP, Settings::GetTotalXP},
      {"destroyedenemies", Settings::SetDestroyedEnemies, Settings::GetDestroyedEnemies},
      {"totalaicraftskill", Settings::SetTotalAicraftsKilled, Settings::GetTotalAicraftsKilled},
      {"totalstatickills", Settings::SetTotalStaticKilled, Settings::GetTotalStaticKilled},
      {"totalflights", Settings::SetTotalFlights, Settings::GetTotalFlights},
      {"firsttime", Settings::SetFirstTime, Settings::GetFirstTime},
      {"playtimes", Settings::SetPlayTimes, Settings::GetPlayTimes},
      {"speed", Settings::SetSpeed, Settings::GetSpeed},
      {"metricsmanual", Settings::SetMetricsManual, Settings::GetMetricsManual},
      {"invertedaxis", Settings::SetInvertedAxis, Settings::GetInvertedAxis},
      {"devicerange", Settings::SetDeviceRange, Settings::GetDeviceRange},
      {"devicerangemanual", Settings::SetDeviceRangeManual, Settings::GetDeviceRangeManual},
      {"gameplayresolution", Settings::SetResolution, Settings::GetResolution},
      {"resolutionmanual", Settings::SetResolutionManual, Settings::GetResolutionManual},
      {"deviceresolutionx", Settings::SetDeviceResolutionX, Settings::GetDeviceResolutionX},
      {"deviceresolutiony", Settings::SetDeviceResolutionY, Settings::GetDeviceResolutionY},
      {"rendermirrors", Settings::SetRenderMirrors, Settings::GetRenderMirrors},
      {"gamecamera", Settings::SetGameCamera, Settings::GetGameCamera},
      {"firststart", Settings::SetFirstStart, Settings::GetFirstStart},
      {"newgame", Settings::SetNewGame, Settings::GetNewGame},
      {"totaltime", Settings::SetTotalTime, Settings::GetTotalTime},
      {"drivingvehicle", Settings::SetLastDrivingVehicle, Settings::GetLastDrivingVehicle},
      {"gear", Settings::SetGear, Settings::GetGear},
      {"autoengine", Settings::SetAutoStartEngine, Settings::GetAutoStartEngine},
      {"drivingmode", Settings::SetDrivingMode, Settings::GetDrivingMode},
      {"shadowshigh", Settings::SetShadowsHigh, Settings::GetShadowsHigh},
      {"antialiasing", Settings::SetAntialiasing, Settings::GetAntialiasing},
      {"sliderpedals", Settings::SetSliderPedals, Settings::GetSliderPedals},
      {"espon", Settings::SetESP, Settings::GetESP},
      {"arcader", Settings::SetArcader, Settings::GetArcader},
      {"mirrorsmode", Settings::SetMirrorsMode, Settings::GetMirrorsMode},
      {"googlelogin", Settings::SetGoogleLogin, Settings::GetGoogleLogin},
      {"fblogin", Settings::SetFbLogin, Settings::GetFbLogin},
      {"fblike", Settings::SetFbLiked, Settings::GetFbLiked},
      {"fbscoreshared", Settings::SetFbScoreShared, Settings::GetFbScoreShared},
      {"fbshared", Settings::SetFbShared, Settings::GetFbShared},
      {"googleplusone", Settings::SetGooglePlusOne, Settings::GetGooglePlusOne},
      {"drivingpopup", Settings::SetSetDrivingPopup, Settings::GetSetDrivingPopup},
      {"sharefbunlockvehicle", Settings::SetFbShareUnlockVehicle,
       Settings::GetFbShareUnlockVehicle},
  };
  for (const IntCase& c : int_cases) {
    // A new profile for each row keeps the count of written keys at 1. With one shared profile the
    // second row would already see 2.
    ScopedProfile profile;
    // The value is negative and far from any default, so the row fails if an accessor clamps its
    // value or if the getter falls back to a default.
    c.set(-123457);
    ASSERT_EQ(profile.Store().Written().size(), 1u) << c.key;
    // Reads past the getter, straight from the store. If setter and getter shared the same wrong
    // key, the round trip alone would still succeed.
    EXPECT_EQ(profile.Store().GetInt(c.key, 0), -123457) << c.key;
    EXPECT_EQ(c.get(), -123457) << c.key;
  }

  struct FloatCase {
    const char* key;
    std::function<void(float)> set;
    std::function<float()> get;
  };
  const FloatCase float_cases[] = {
      {"musicvolume", Settings::SetMusicVolume, Settings::GetMusicVolume},
      {"gamevolume", Settings::SetVolume, Settings::GetVolume},
      {"sensitivity", Settings::SetSensitivity, Settings::GetSensitivity},
      {"interiorzoom", Settings::SetInteriorZoom, Settings::GetInteriorZoom},
      {"totaldistance", Settings::SetTotalDistance, Settings::GetTotalDistance},
  };
  for (const FloatCase& c : float_cases) {
    ScopedProfile profile;
    // 3.25 has an exact binary form, so plain equality is enough. It is also above 1, which shows
    // that the volumes are stored without clamping.
    c.set(3.25f);
    ASSERT_EQ(profile.Store().Written().size(), 1u) << c.key;
    EXPECT_EQ(profile.Store().GetFloat(c.key, 0.0f), 3.25f) << c.key;
    EXPECT_EQ(c.get(), 3.25f) << c.key;
  }

  struct StringCase {
    const char* key;
    std::function<void(std::string_view)> set;
    std::function<std::string()> get;
  };
  const StringCase string_cases[] = {
      {"nicknamemp", Settings::SetNickname, Settings::GetNickname},
      {"mpusername", Settings::SetMultiplayerUsername, Settings::GetMultiplayerUsername},
  };
  for (const StringCase& c : string_cases) {
    ScopedProfile profile;
    // Stored unchanged, however odd.
    c.set("x'); DROP TABLE prefs;--");
    // The quotes and semicolon in the text must come back character for character, from the store
    // and from the getter alike.
    ASSERT_EQ(profile.Store().Written().size(), 1u) << c.key;
    EXPECT_EQ(profile.Store().GetString(c.key, ""), "x'); DROP TABLE prefs;--") << c.key;
    EXPECT_EQ(c.get(), "x'); DROP TABLE prefs;--") << c.key;
  }
}

// Only builds text, so no profile is needed.
TEST(SettingsTest, IndexedKeysAppendDecimalIndicesWithoutSeparator) {
  struct Case {
    std::string key;
    const char* expected;
  };
  // The indices are joined as plain decimals: 1 and 10 after missionstatus give missionstatus110.
  // Nothing is padded or put between them, and the underscore in tuning_engine_3 belongs to the
  // prefix. Changing this form would make values saved under the old keys unreachable.
  const Case cases[] = {
      {IndexedKey("missionstatus", 0, 3), "missionstatus03"},
      {IndexedKey("missionstatus", 1, 10), "missionstatus110"},
      {IndexedKey("vehiclepurchased", 7), "vehiclepurchased7"},
      {IndexedKey("tuning_engine_", 3), "tuning_engine_3"},
      {IndexedKey("vehicle_pos_x", 3), "vehicle_pos_x3"},
      {IndexedKey("missionstars", 12, 0), "missionstars120"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key, c.expected);
  }
}

TEST(SettingsTest, IndexedAccessorsWriteOnlyTheirOwnKeys) {
  ScopedProfile profile;
  // The test reads through this reference and writes through Settings, so the set of keys grows
  // only by what the setters do. It builds up over the whole test and is counted at the end.
  const RecordingPreferenceStore& store = profile.Store();

  // Winning the last mission of a map unlocks a slot that does not exist; the write still lands.
  Settings::SetMissionStatus(1, 10, 1);
  EXPECT_EQ(store.Written().size(), 1u);
  EXPECT_EQ(store.GetInt("missionstatus110", 0), 1);
  EXPECT_EQ(Settings::GetMissionStatus(1, 10), 1);
  EXPECT_EQ(Settings::GetMissionStatus(1, 9), 0);
  // This reads missionstatus11, which is the beginning of missionstatus110 but a separate key, so
  // the write above must not show here.
  EXPECT_EQ(Settings::GetMissionStatus(1, 1), 0);
  // The format cannot tell map 11, mission 0 from map 1, mission 10; only maps 0-5 exist.
  EXPECT_EQ(Settings::GetMissionStatus(11, 0), 1);

  Settings::SetMissionStars(0, 3, 2);
  EXPECT_EQ(store.GetInt("missionstars03", 0), 2);
  Settings::SetPurchasedVehicle(7, 1);
  EXPECT_EQ(store.GetInt("vehiclepurchased7", 0), 1);
  Settings::SetFarmPaintedPixels(4, 9);
  EXPECT_EQ(store.GetInt("pixels4", 0), 9);
  Settings::SetVehicleFuel(2, 55);
  EXPECT_EQ(store.GetInt("vehiclefuel2", 0), 55);

  // A vector is split over three float keys, with the vehicle index after the axis letter.
  // Negative and fractional parts are included to show that they survive.
  Settings::SetVehiclePos(3, Vector3(1.5f, -2.0f, 300.0f));
  EXPECT_EQ(store.GetFloat("vehicle_pos_x3", 0.0f), 1.5f);
  EXPECT_EQ(store.GetFloat("vehicle_pos_y3", 0.0f), -2.0f);
  EXPECT_EQ(store.GetFloat("vehicle_pos_z3", 0.0f), 300.0f);
  Settings::SetVehicleRot(3, Vector3(10.0f, 20.0f, 30.0f));
  // Only the y key is read directly; the three different values in the round trip below would
  // expose swapped axes between setter and getter.
  EXPECT_EQ(store.GetFloat("vehicle_rot_y3", 0.0f), 20.0f);
  EXPECT_EQ(Settings::GetVehiclePos(3), Vector3(1.5f, -2.0f, 300.0f));
  EXPECT_EQ(Settings::GetVehicleRot(3), Vector3(10.0f, 20.0f, 30.0f));
  // Vehicle 4 was never placed, so its position reads as zero even though vehicle 3 now has one.
  EXPECT_EQ(Settings::GetVehiclePos(4), Vector3(0.0f, 0.0f, 0.0f));
  // One key each for status, stars, purchase, pixels and fuel, plus three for the position and
  // three for the rotation: 5 + 3 + 3 = 11.
  EXPECT_EQ(store.Written().size(), 11u);
}

// The total follows the stored stars at the time of the call. It can therefore go down as well as
// up, unlike a counter raised on each win.
TEST(SettingsTest, MissionsCompleteCountsLatestStarsOnCampaignMaps) {
  ScopedProfile profile;
  Settings::SetMissionStars(0, 0, 2);
  Settings::SetMissionStars(3, 9, 1);
  // Outside maps 0-3 and missions 0-9: not counted.
  Settings::SetMissionStars(4, 0, 2);
  // This is stored as missionstars110. The counted keys have exactly two digits, missionstars00 to
  // missionstars39, so it cannot collide with one of them.
  Settings::SetMissionStars(1, 10, 2);
  // Two missions with 2 and 1 stars give 2, not 3: missions are counted, not stars.
  EXPECT_EQ(Settings::GetTotalMissionsComplete(), 2);

  // A later win replaces the stars, also with fewer; a 0-star win leaves the count.
  Settings::SetMissionStars(0, 0, 1);
  EXPECT_EQ(Settings::GetMissionStars(0, 0), 1);
  EXPECT_EQ(Settings::GetTotalMissionsComplete(), 2);
  Settings::SetMissionStars(0, 0, 0);
  // The fallback of -1 separates a stored 0 from a missing key, so this proves that the 0 was
  // written.
  EXPECT_EQ(profile.Store().GetInt("missionstars00", -1), 0);
  // Only map 3, mission 9 still has a star among the counted missions.
  EXPECT_EQ(Settings::GetTotalMissionsComplete(), 1);

  // Fills all 4 x 10 campaign missions. The stars set earlier for map 4 and for mission 10 are
  // still in the store, so a total of 40 also shows that they stay out.
  for (int map = 0; map < 4; ++map) {
    for (int mission = 0; mission < 10; ++mission) {
      Settings::SetMissionStars(map, mission, 1);
    }
  }
  EXPECT_EQ(Settings::GetTotalMissionsComplete(), 40);
}

// Both pairs of names are used crosswise, writing with one and reading with the other, which works
// only if they share a key.
TEST(SettingsTest, XpAccessorsShareOneKeyAndGiveTheLevel) {
  ScopedProfile profile;
  Settings::SetTotalXP(12345);
  EXPECT_EQ(Settings::GetXP(), 12345);
  Settings::SetXP(9999);
  EXPECT_EQ(Settings::GetTotalXP(), 9999);
  // Two writes under different names have left a single key.
  EXPECT_EQ(profile.Store().Written().size(), 1u);
  EXPECT_EQ(Settings::GetPlayerLevel(), 1);
  // The step comes exactly at 10000: the same profile was still at level 1 with 9999.
  Settings::SetTotalXP(10000);
  EXPECT_EQ(Settings::GetPlayerLevel(), 2);

  struct Case {
    int xp;
    int level;
  };
  // The level is the points divided by 10000, rounded down, plus 1: 19999 gives 1 + 1 = 2, and
  // INT_MAX gives 214748 + 1 = 214749. Negative points stay at level 1, where the bare formula
  // would give 0 for -10000 and -214747 for INT_MIN.
  const Case cases[] = {{0, 1},      {9999, 1},    {10000, 2},
                        {19999, 2},  {20000, 3},   {-1, 1},
                        {-10000, 1}, {INT_MIN, 1}, {INT_MAX, INT_MAX / 10000 + 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Settings::LevelForXP(c.xp), c.level) << c.xp;
  }
}

// These are static members shared by the whole process, not stored preferences, and a new profile
// does not reset them. The test holds only while no test that ran earlier in the same process has
// changed them, so a test that sets one must put it back.
TEST(SettingsTest, HandOverStaticsStartAtTheirDefaults) {
  EXPECT_EQ(Settings::temp_login_google, 0);
  EXPECT_EQ(Settings::multiplayer, 0);
  EXPECT_EQ(Settings::loadGame, 0);
  EXPECT_EQ(Settings::showMainMenuAd, 0);
  EXPECT_EQ(Settings::showads, 0);
  // The one flag here that starts out true.
  EXPECT_TRUE(Settings::isMainMenu);
  EXPECT_EQ(Settings::mission, 0);
  EXPECT_FALSE(Settings::isRaining);
  EXPECT_EQ(Settings::loadImg, 0);
  EXPECT_EQ(Settings::last_level, 0);
  EXPECT_FALSE(Settings::restartLastLevel);
  EXPECT_FALSE(Settings::loadUpgradesPage);
  EXPECT_EQ(Settings::gameMode, Settings::GameModes::Campaign);
  EXPECT_EQ(Settings::timeOfDay, Settings::TimeOfDay::Day);
  // The enum numbers are pinned as well as the names. Map data gives the time of day as a number,
  // so reordering the enum would silently change the meaning of existing missions.
  EXPECT_EQ(static_cast<int>(Settings::GameModes::Multiplayer), 3);
  EXPECT_EQ(static_cast<int>(Settings::TimeOfDay::Night), 2);
}

}  // namespace
}  // namespace kestrel::game
