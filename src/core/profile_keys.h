#pragma once
// The catalogue of the saved profile: every key the game keeps in the preference store, with its
// type and the value a never-written key reads as. Settings reads and writes most of them; the
// ones in the last section are used directly by the components that own them (garage, pilot
// customisation, adverts, language choice), and are listed here so that the whole save format is
// in one place. Stems of indexed keys are completed with IndexedKey (settings.h).

#include <string_view>

namespace kestrel::game {

template <typename T>
struct ProfileKey {
  std::string_view name;
  T default_value;
};

using IntKey = ProfileKey<int>;
using FloatKey = ProfileKey<float>;
using StringKey = ProfileKey<std::string_view>;

namespace ProfileKeys {

// Selection, progress and currencies.
inline constexpr IntKey kMap{"map", 0};
inline constexpr IntKey kVehicle{"vehicle", 0};
inline constexpr IntKey kTutorial{"tutorial", 0};
inline constexpr IntKey kControls{"settingscontrols", 0};
inline constexpr IntKey kControlsMobile{"settingscontrolsmobile", 0};
inline constexpr IntKey kMoney{"money", 10000};
inline constexpr IntKey kGold{"gold", 0};
inline constexpr IntKey kGameRated{"gamerated", 0};
inline constexpr IntKey kMissionStatus{"missionstatus", 0};  // + map + mission
inline constexpr IntKey kMissionStars{"missionstars", 0};    // + map + mission
inline constexpr IntKey kTotalDeaths{"totaldeaths", 0};
inline constexpr IntKey kTotalDeathsMP{"totaldeathsmp", 0};
inline constexpr IntKey kTotalKillsMP{"totalkillsmp", 0};
inline constexpr IntKey kBestSurvivalScore{"bestsurvivalscore", 0};
inline constexpr IntKey kXpPoints{"xppoints", 0};
inline constexpr IntKey kDestroyedEnemies{"destroyedenemies", 0};
// Spelled so in every existing save.
inline constexpr IntKey kTotalAircraftsKilled{"totalaicraftskill", 0};
inline constexpr IntKey kTotalStaticKilled{"totalstatickills", 0};
inline constexpr IntKey kTotalFlights{"totalflights", 0};
inline constexpr IntKey kFirstTime{"firsttime", 0};
inline constexpr IntKey kPlayTimes{"playtimes", 0};
inline constexpr StringKey kNickname{"nicknamemp", "Nickname"};
inline constexpr IntKey kVehiclePurchased{"vehiclepurchased", 0};  // + plane

// Options and device.
inline constexpr FloatKey kMusicVolume{"musicvolume", 0.7f};
inline constexpr FloatKey kGameVolume{"gamevolume", 1.0f};
inline constexpr IntKey kSpeed{"speed", 0};
inline constexpr IntKey kMetricsManual{"metricsmanual", 0};
inline constexpr IntKey kInvertedAxis{"invertedaxis", 0};
inline constexpr FloatKey kSensitivity{"sensitivity", 0.5f};
inline constexpr IntKey kDeviceRange{"devicerange", 0};
inline constexpr IntKey kDeviceRangeManual{"devicerangemanual", 0};
inline constexpr IntKey kResolution{"gameplayresolution", 2};
inline constexpr IntKey kResolutionManual{"resolutionmanual", 0};
inline constexpr IntKey kDeviceResolutionX{"deviceresolutionx", 0};
inline constexpr IntKey kDeviceResolutionY{"deviceresolutiony", 0};
inline constexpr IntKey kRenderMirrors{"rendermirrors", 1};

// Kept for old saves; nothing in the game reads them, but their accessors still work.
inline constexpr IntKey kGameCamera{"gamecamera", 0};
inline constexpr FloatKey kInteriorZoom{"interiorzoom", 0.0f};
inline constexpr FloatKey kTotalDistance{"totaldistance", 0.0f};
inline constexpr IntKey kFirstStart{"firststart", 0};
inline constexpr IntKey kNewGame{"newgame", 0};
inline constexpr IntKey kTotalTime{"totaltime", 0};
inline constexpr IntKey kDrivingVehicle{"drivingvehicle", 0};
inline constexpr IntKey kGear{"gear", 0};
inline constexpr IntKey kAutoEngine{"autoengine", 1};
inline constexpr IntKey kDrivingMode{"drivingmode", 0};
inline constexpr IntKey kShadowsHigh{"shadowshigh", 0};
inline constexpr IntKey kAntialiasing{"antialiasing", 0};
inline constexpr IntKey kSliderPedals{"sliderpedals", 0};
inline constexpr IntKey kEspOn{"espon", 1};
inline constexpr IntKey kArcader{"arcader", 0};
inline constexpr IntKey kMirrorsMode{"mirrorsmode", 0};
inline constexpr IntKey kGoogleLogin{"googlelogin", 0};
inline constexpr IntKey kFbLogin{"fblogin", 0};
inline constexpr IntKey kFbLike{"fblike", 0};
inline constexpr IntKey kFbScoreShared{"fbscoreshared", 0};
inline constexpr IntKey kFbShared{"fbshared", 0};
inline constexpr IntKey kGooglePlusOne{"googleplusone", 0};
inline constexpr IntKey kDrivingPopup{"drivingpopup", 0};
inline constexpr IntKey kShareFbUnlockVehicle{"sharefbunlockvehicle", 0};
inline constexpr StringKey kMultiplayerUsername{"mpusername", "player0"};
inline constexpr FloatKey kVehiclePosX{"vehicle_pos_x", 0.0f};  // + plane
inline constexpr FloatKey kVehiclePosY{"vehicle_pos_y", 0.0f};  // + plane
inline constexpr FloatKey kVehiclePosZ{"vehicle_pos_z", 0.0f};  // + plane
inline constexpr FloatKey kVehicleRotX{"vehicle_rot_x", 0.0f};  // + plane
inline constexpr FloatKey kVehicleRotY{"vehicle_rot_y", 0.0f};  // + plane
inline constexpr FloatKey kVehicleRotZ{"vehicle_rot_z", 0.0f};  // + plane
inline constexpr IntKey kPixels{"pixels", 0};                   // + farm id
inline constexpr IntKey kVehicleFuel{"vehiclefuel", 0};         // + vehicle id

// Used directly by their owners, not through Settings.
// Interface language name; empty until chosen.
inline constexpr StringKey kLang{"lang", ""};
// Upgrade level index 0-4 of one part of a plane: stem + plane. The stem is "tuning_" + the
// part's lower-cased name + "_" (VehiclePart::LevelKey builds it from the tuning asset).
inline constexpr IntKey kTuningWings{"tuning_wings_", 0};
inline constexpr IntKey kTuningFuselage{"tuning_fuselage_", 0};
inline constexpr IntKey kTuningCockpit{"tuning_cockpit_", 0};
inline constexpr IntKey kTuningEngine{"tuning_engine_", 0};
inline constexpr IntKey kTuningMissiles{"tuning_missiles_", 0};
inline constexpr IntKey kTuningMachinegun{"tuning_machinegun_", 0};
inline constexpr IntKey kTuningFlares{"tuning_flares_", 0};
// Chosen skin and decal of a plane, -1 for none: stem + plane.
inline constexpr IntKey kTuningSkin{"tuning_skin_", -1};
inline constexpr IntKey kTuningDecal{"tuning_decal_", -1};
// Rewarded adverts watched toward unlocking a plane: stem + plane.
inline constexpr IntKey kRewardedVehicle{"rewardedvehicle", 0};
// 1 once a map is unlocked by a rewarded advert: stem + map.
inline constexpr IntKey kMapUnlocked{"mapunlocked", 0};
// End of the rewarded-advert cool-down. Absent until the first cool-down starts, so readers test
// for the key rather than compare with the empty default.
inline constexpr StringKey kRewardTimerEndReal{"reward_timer_end_real", ""};
// 1 once the first-start unlocks are done.
inline constexpr IntKey kSaveExists{"save_exists", 0};
// Pilot colour indices.
inline constexpr IntKey kHelmetColor{"helmetcolor", 0};
inline constexpr IntKey kSuitColor{"suitcolor", 0};
inline constexpr IntKey kSkinColor{"skincolor", 0};
inline constexpr IntKey kGlassColor{"glasscolor", 0};

}  // namespace ProfileKeys

}  // namespace kestrel::game
