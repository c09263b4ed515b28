#pragma once
// Settings is the one door to the player's saved profile and the in-memory hand-over between the
// menu, the loading scene and play. Every Get returns the stored value or the key's default (see
// profile_keys.h) without writing the default back; every Set stores the value unchanged at
// once. Settings never asks the store to persist: the platform commits each frame's writes.
// The hand-over fields are plain statics that keep their values across scene changes; nothing
// resets them except the code that owns each one. Main thread only.

#include <string>
#include <string_view>

#include "platform/math/vector.h"

namespace kestrel::game {

// An indexed profile key: the stem followed by the decimal text of each index, with no separator
// and no leading zeros ("missionstatus", 1, 10 gives "missionstatus110"). That is the save format;
// it cannot tell (1, 10) from (11, 0), which never matters for the maps and missions that exist.
std::string IndexedKey(std::string_view stem, int a);
std::string IndexedKey(std::string_view stem, int a, int b);

class Settings {
 public:
  Settings() = delete;

  // These names are part of the save format and the scene content; they keep their spelling.
  enum class GameModes : int { Campaign = 0, FreeRide = 1, Survival = 2, Multiplayer = 3 };
  enum class TimeOfDay : int { Day = 0, Sunset = 1, Night = 2 };

  // Hand-over state, set once at process start.
  static inline int temp_login_google = 0;
  static inline int multiplayer = 0;
  // What the loading scene loads next: 1 play, 0 the menu.
  static inline int loadGame = 0;
  // 1 while the loading scene is on its way to the menu; the menu then shows an interstitial.
  static inline int showMainMenuAd = 0;
  static inline int showads = 0;
  static inline bool isMainMenu = true;
  // Campaign mission index 0-9 on the selected map.
  static inline int mission = 0;
  // Rain (snow on the arctic map) in the next or running game.
  static inline bool isRaining = false;
  // Which of the map's two loading pictures is on screen.
  static inline int loadImg = 0;
  // Wave index at which a continued mission resumes, when restartLastLevel is set.
  static inline int last_level = 0;
  static inline bool restartLastLevel = false;
  // The menu opens the garage's upgrade page once on arrival.
  static inline bool loadUpgradesPage = false;
  static inline GameModes gameMode = GameModes::Campaign;
  static inline TimeOfDay timeOfDay = TimeOfDay::Day;

  static constexpr int kXpPerLevel = 10000;
  static constexpr int kCampaignMaps = 4;
  static constexpr int kMissionsPerMap = 10;

  static int GetMap();
  static void SetMap(int value);
  static int GetVehicle();
  static void SetVehicle(int value);
  static int GetTutorial();
  static void SetTutorial(int value);
  static int GetControls();
  static void SetControls(int value);
  static int GetControlsMobile();
  static void SetControlsMobile(int value);
  // Credits.
  static int GetMoney();
  static void SetMoney(int value);
  // Coins.
  static int GetGold();
  static void SetGold(int value);
  static int GetGameRated();
  static void SetGameRated(int value);
  static int GetMissionStatus(int mapID, int missionID);
  static void SetMissionStatus(int mapID, int missionID, int b);
  // Stars of the latest win (a later win with fewer stars replaces them).
  static int GetMissionStars(int mapID, int missionID);
  static void SetMissionStars(int mapID, int missionID, int b);
  static int GetTotalDeaths();
  static void SetTotalDeaths(int value);
  static int GetTotalDeathsMP();
  static void SetTotalDeathsMP(int value);
  static int GetTotalKillsMP();
  static void SetTotalKillsMP(int value);
  static int GetBestSurvivalScore();
  static void SetBestSurvivalScore(int value);
  // Experience total; GetXP/SetXP are the same key as GetTotalXP/SetTotalXP.
  static int GetTotalXP();
  static void SetTotalXP(int value);
  static int GetXP();
  static void SetXP(int value);
  static int GetDestroyedEnemies();
  static void SetDestroyedEnemies(int value);
  static int GetTotalAicraftsKilled();
  static void SetTotalAicraftsKilled(int value);
  static int GetTotalStaticKilled();
  static void SetTotalStaticKilled(int value);
  static int GetTotalFlights();
  static void SetTotalFlights(int value);
  static int GetFirstTime();
  static void SetFirstTime(int value);
  static int GetPlayTimes();
  static void SetPlayTimes(int value);
  static std::string GetNickname();
  static void SetNickname(std::string_view value);
  static int GetPurchasedVehicle(int v);
  static void SetPurchasedVehicle(int v, int b);
  static float GetMusicVolume();
  static void SetMusicVolume(float value);
  // Master volume.
  static float GetVolume();
  static void SetVolume(float value);
  static int GetSpeed();
  static void SetSpeed(int value);
  static int GetMetricsManual();
  static void SetMetricsManual(int value);
  static int GetInvertedAxis();
  static void SetInvertedAxis(int value);
  static float GetSensitivity();
  static void SetSensitivity(float value);
  // Graphics tier.
  static int GetDeviceRange();
  static void SetDeviceRange(int value);
  static int GetDeviceRangeManual();
  static void SetDeviceRangeManual(int value);
  // Render-scale tier 0-2.
  static int GetResolution();
  static void SetResolution(int value);
  static int GetResolutionManual();
  static void SetResolutionManual(int value);
  static int GetDeviceResolutionX();
  static void SetDeviceResolutionX(int value);
  static int GetDeviceResolutionY();
  static void SetDeviceResolutionY(int value);
  static int GetRenderMirrors();
  static void SetRenderMirrors(int value);

  // Kept for old saves; nothing in the game calls these.
  static int GetGameCamera();
  static void SetGameCamera(int value);
  static float GetInteriorZoom();
  static void SetInteriorZoom(float value);
  static float GetTotalDistance();
  static void SetTotalDistance(float value);
  static int GetFirstStart();
  static void SetFirstStart(int value);
  static int GetNewGame();
  static void SetNewGame(int value);
  static int GetTotalTime();
  static void SetTotalTime(int value);
  static int GetLastDrivingVehicle();
  static void SetLastDrivingVehicle(int value);
  static int GetGear();
  static void SetGear(int value);
  static int GetAutoStartEngine();
  static void SetAutoStartEngine(int value);
  static int GetDrivingMode();
  static void SetDrivingMode(int value);
  static int GetShadowsHigh();
  static void SetShadowsHigh(int value);
  static int GetAntialiasing();
  static void SetAntialiasing(int value);
  static int GetSliderPedals();
  static void SetSliderPedals(int value);
  static int GetESP();
  static void SetESP(int value);
  static int GetArcader();
  static void SetArcader(int value);
  static int GetMirrorsMode();
  static void SetMirrorsMode(int value);
  static int GetGoogleLogin();
  static void SetGoogleLogin(int value);
  static int GetFbLogin();
  static void SetFbLogin(int value);
  static int GetFbLiked();
  static void SetFbLiked(int value);
  static int GetFbScoreShared();
  static void SetFbScoreShared(int value);
  static int GetFbShared();
  static void SetFbShared(int value);
  static int GetGooglePlusOne();
  static void SetGooglePlusOne(int value);
  static int GetSetDrivingPopup();
  static void SetSetDrivingPopup(int value);
  static int GetFbShareUnlockVehicle();
  static void SetFbShareUnlockVehicle(int value);
  static std::string GetMultiplayerUsername();
  static void SetMultiplayerUsername(std::string_view value);
  static Vector3 GetVehiclePos(int v);
  static void SetVehiclePos(int v, const Vector3& position);
  static Vector3 GetVehicleRot(int v);
  static void SetVehicleRot(int v, const Vector3& rotation);
  static int GetFarmPaintedPixels(int farm_id);
  static void SetFarmPaintedPixels(int farm_id, int level);
  static int GetVehicleFuel(int v_id);
  static void SetVehicleFuel(int v_id, int progress);

  // Campaign missions (maps 0-3, missions 0-9) whose latest win earned at least one star: 0-40.
  static int GetTotalMissionsComplete();

  // Level 1 for 0-9999 points, 2 for 10000-19999, and so on. A negative total (the store keeps
  // whatever was written) counts as 0, so the level is never below 1.
  static int LevelForXP(int total_xp);
  static int GetPlayerLevel();
};

}  // namespace kestrel::game
