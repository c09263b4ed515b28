/*
 * Turns the typed keys of the profile catalogue into reads and writes on the current preference
 * store. A plain accessor names one key, and the key's type picks the int, float or string
 * overload of Read or Write. Accessors that take a plane, mission, farm or vehicle number first
 * build the full key name and then use the same overloads. Nothing is cached, clamped or checked
 * on the way, so what comes back is whatever the store holds. The campaign count and the player
 * level are worked out from stored values on each call.
 */
#include "core/settings.h"

#include "core/profile_keys.h"
#include "platform/prefs/preference_store.h"

namespace kestrel::game {
namespace {

// Prefs hands out a stand-in while no store is set; the check only keeps a null from ever being
// dereferenced.
PreferenceStore* Store() {
  // Asked for again on every read and write instead of being kept, so no pointer here can outlive
  // a change of store.
  return Prefs::Current();
}

// The default serves twice: as the fallback handed to the store, and as the result when there is
// no store at all. An untouched profile therefore reads 10000 for money on either path.
int Read(const IntKey& key) {
  PreferenceStore* store = Store();
  return store ? store->GetInt(key.name, key.default_value) : key.default_value;
}
float Read(const FloatKey& key) {
  PreferenceStore* store = Store();
  return store ? store->GetFloat(key.name, key.default_value) : key.default_value;
}
// Returns an owned string, so the caller's copy does not depend on the key. A string_view does not
// convert to std::string implicitly, hence the explicit construction in the fallback.
std::string Read(const StringKey& key) {
  PreferenceStore* store = Store();
  return store ? store->GetString(key.name, key.default_value) : std::string(key.default_value);
}

// Without a store the value is dropped silently, and the void result gives the caller no sign of
// it.
void Write(const IntKey& key, int value) {
  if (PreferenceStore* store = Store()) {
    store->SetInt(key.name, value);
  }
}
// The key's default is not consulted, so a value equal to it is still sent to the store.
void Write(const FloatKey& key, float value) {
  if (PreferenceStore* store = Store()) {
    store->SetFloat(key.name, value);
  }
}
void Write(const StringKey& key, std::string_view value) {
  if (PreferenceStore* store = Store()) {
    store->SetString(key.name, value);
  }
}

// Indexed keys: the stem's default with the indices appended to its name.
template <typename T, typename... Indices>
auto ReadIndexed(const ProfileKey<T>& stem, Indices... indices) {
  // The key built on the next line only views this string, so the string has to stay alive until
  // Read returns. Stem "vehiclepurchased" with index 3 gives "vehiclepurchased3".
  const std::string name = IndexedKey(stem.name, indices...);
  return Read(ProfileKey<T>{name, stem.default_value});
}

// The value stands before the indices because a parameter pack must come last to be deduced, which
// is the reverse of the public setters. T is deduced from both the stem and the value, so the two
// must match exactly: an int passed with a float key does not compile.
template <typename T, typename... Indices>
void WriteIndexed(const ProfileKey<T>& stem, T value, Indices... indices) {
  // Must build the name exactly as ReadIndexed does, with the indices in the same order, or a
  // written value is never found again.
  const std::string name = IndexedKey(stem.name, indices...);
  Write(ProfileKey<T>{name, stem.default_value}, value);
}

// Each component is its own entry and falls back on its own: index 2 reads "vehicle_pos_x2",
// "vehicle_pos_y2" and "vehicle_pos_z2", and one that was never written gives 0 while the others
// keep their stored values.
Vector3 ReadVector(const FloatKey& x, const FloatKey& y, const FloatKey& z, int index) {
  return Vector3(ReadIndexed(x, index), ReadIndexed(y, index), ReadIndexed(z, index));
}
// Three separate writes, with the value again ahead of the index.
void WriteVector(const FloatKey& x, const FloatKey& y, const FloatKey& z, int index,
                 const Vector3& value) {
  WriteIndexed(x, value.x, index);
  WriteIndexed(y, value.y, index);
  WriteIndexed(z, value.z, index);
}

}  // namespace

// The index is not checked: a negative one keeps its minus sign, so -1 after "pixels" gives
// "pixels-1", a valid but different key.
std::string IndexedKey(std::string_view stem, int a) {
  std::string key(stem);
  key += std::to_string(a);
  return key;
}

// Extends the one-index name, so the order of the indices matters: ("missionstars", 2, 7) gives
// "missionstars27", while swapping them gives "missionstars72".
std::string IndexedKey(std::string_view stem, int a, int b) {
  std::string key = IndexedKey(stem, a);
  key += std::to_string(b);
  return key;
}

// A map number outside the campaign is stored and returned as it is, so code that indexes with it
// needs its own range handling, as MapCollection::MapAt has.
int Settings::GetMap() {
  return Read(ProfileKeys::kMap);
}
void Settings::SetMap(int value) {
  Write(ProfileKeys::kMap, value);
}

int Settings::GetVehicle() {
  return Read(ProfileKeys::kVehicle);
}
void Settings::SetVehicle(int value) {
  Write(ProfileKeys::kVehicle, value);
}

int Settings::GetTutorial() {
  return Read(ProfileKeys::kTutorial);
}
void Settings::SetTutorial(int value) {
  Write(ProfileKeys::kTutorial, value);
}

int Settings::GetControls() {
  return Read(ProfileKeys::kControls);
}
void Settings::SetControls(int value) {
  Write(ProfileKeys::kControls, value);
}

int Settings::GetControlsMobile() {
  return Read(ProfileKeys::kControlsMobile);
}
void Settings::SetControlsMobile(int value) {
  Write(ProfileKeys::kControlsMobile, value);
}

// SetMoney replaces the balance and there is no add or spend call. To take 500 from an untouched
// profile, a caller reads 10000 and sets 9500.
int Settings::GetMoney() {
  return Read(ProfileKeys::kMoney);
}
void Settings::SetMoney(int value) {
  Write(ProfileKeys::kMoney, value);
}

int Settings::GetGold() {
  return Read(ProfileKeys::kGold);
}
void Settings::SetGold(int value) {
  Write(ProfileKeys::kGold, value);
}

int Settings::GetGameRated() {
  return Read(ProfileKeys::kGameRated);
}
void Settings::SetGameRated(int value) {
  Write(ProfileKeys::kGameRated, value);
}

int Settings::GetTotalDeaths() {
  return Read(ProfileKeys::kTotalDeaths);
}
void Settings::SetTotalDeaths(int value) {
  Write(ProfileKeys::kTotalDeaths, value);
}

int Settings::GetTotalDeathsMP() {
  return Read(ProfileKeys::kTotalDeathsMP);
}
void Settings::SetTotalDeathsMP(int value) {
  Write(ProfileKeys::kTotalDeathsMP, value);
}

int Settings::GetTotalKillsMP() {
  return Read(ProfileKeys::kTotalKillsMP);
}
void Settings::SetTotalKillsMP(int value) {
  Write(ProfileKeys::kTotalKillsMP, value);
}

int Settings::GetBestSurvivalScore() {
  return Read(ProfileKeys::kBestSurvivalScore);
}
void Settings::SetBestSurvivalScore(int value) {
  Write(ProfileKeys::kBestSurvivalScore, value);
}

// GetPlayerLevel derives the level from this total, so a write through either SetTotalXP or SetXP
// shows in the next level read.
int Settings::GetTotalXP() {
  return Read(ProfileKeys::kXpPoints);
}
void Settings::SetTotalXP(int value) {
  Write(ProfileKeys::kXpPoints, value);
}

int Settings::GetXP() {
  return Read(ProfileKeys::kXpPoints);
}
void Settings::SetXP(int value) {
  Write(ProfileKeys::kXpPoints, value);
}

int Settings::GetDestroyedEnemies() {
  return Read(ProfileKeys::kDestroyedEnemies);
}
void Settings::SetDestroyedEnemies(int value) {
  Write(ProfileKeys::kDestroyedEnemies, value);
}

// The stored name is the string inside the key, not this method's name or the constant's. Changing
// that string would make existing counts read as 0.
int Settings::GetTotalAicraftsKilled() {
  return Read(ProfileKeys::kTotalAircraftsKilled);
}
void Settings::SetTotalAicraftsKilled(int value) {
  Write(ProfileKeys::kTotalAircraftsKilled, value);
}

int Settings::GetTotalStaticKilled() {
  return Read(ProfileKeys::kTotalStaticKilled);
}
void Settings::SetTotalStaticKilled(int value) {
  Write(ProfileKeys::kTotalStaticKilled, value);
}

int Settings::GetTotalFlights() {
  return Read(ProfileKeys::kTotalFlights);
}
void Settings::SetTotalFlights(int value) {
  Write(ProfileKeys::kTotalFlights, value);
}

int Settings::GetFirstTime() {
  return Read(ProfileKeys::kFirstTime);
}
void Settings::SetFirstTime(int value) {
  Write(ProfileKeys::kFirstTime, value);
}

int Settings::GetPlayTimes() {
  return Read(ProfileKeys::kPlayTimes);
}
void Settings::SetPlayTimes(int value) {
  Write(ProfileKeys::kPlayTimes, value);
}

// Reads as "Nickname" until one is written, so a caller cannot tell an untouched profile from a
// player who entered that word.
std::string Settings::GetNickname() {
  return Read(ProfileKeys::kNickname);
}
void Settings::SetNickname(std::string_view value) {
  Write(ProfileKeys::kNickname, value);
}

// Music and master volume are independent entries with different defaults, 0.7 and 1.0, and
// neither is scaled by the other here.
float Settings::GetMusicVolume() {
  return Read(ProfileKeys::kMusicVolume);
}
void Settings::SetMusicVolume(float value) {
  Write(ProfileKeys::kMusicVolume, value);
}

float Settings::GetVolume() {
  return Read(ProfileKeys::kGameVolume);
}
void Settings::SetVolume(float value) {
  Write(ProfileKeys::kGameVolume, value);
}

int Settings::GetSpeed() {
  return Read(ProfileKeys::kSpeed);
}
void Settings::SetSpeed(int value) {
  Write(ProfileKeys::kSpeed, value);
}

int Settings::GetMetricsManual() {
  return Read(ProfileKeys::kMetricsManual);
}
void Settings::SetMetricsManual(int value) {
  Write(ProfileKeys::kMetricsManual, value);
}

int Settings::GetInvertedAxis() {
  return Read(ProfileKeys::kInvertedAxis);
}
void Settings::SetInvertedAxis(int value) {
  Write(ProfileKeys::kInvertedAxis, value);
}

float Settings::GetSensitivity() {
  return Read(ProfileKeys::kSensitivity);
}
void Settings::SetSensitivity(float value) {
  Write(ProfileKeys::kSensitivity, value);
}

int Settings::GetDeviceRange() {
  return Read(ProfileKeys::kDeviceRange);
}
void Settings::SetDeviceRange(int value) {
  Write(ProfileKeys::kDeviceRange, value);
}

int Settings::GetDeviceRangeManual() {
  return Read(ProfileKeys::kDeviceRangeManual);
}
void Settings::SetDeviceRangeManual(int value) {
  Write(ProfileKeys::kDeviceRangeManual, value);
}

// An untouched profile reads 2, the top of the tier range, whereas the device range starts at 0.
int Settings::GetResolution() {
  return Read(ProfileKeys::kResolution);
}
void Settings::SetResolution(int value) {
  Write(ProfileKeys::kResolution, value);
}

int Settings::GetResolutionManual() {
  return Read(ProfileKeys::kResolutionManual);
}
void Settings::SetResolutionManual(int value) {
  Write(ProfileKeys::kResolutionManual, value);
}

int Settings::GetDeviceResolutionX() {
  return Read(ProfileKeys::kDeviceResolutionX);
}
void Settings::SetDeviceResolutionX(int value) {
  Write(ProfileKeys::kDeviceResolutionX, value);
}

int Settings::GetDeviceResolutionY() {
  return Read(ProfileKeys::kDeviceResolutionY);
}
void Settings::SetDeviceResolutionY(int value) {
  Write(ProfileKeys::kDeviceResolutionY, value);
}

// Defaults to 1, so a 0 here means that it was written.
int Settings::GetRenderMirrors() {
  return Read(ProfileKeys::kRenderMirrors);
}
void Settings::SetRenderMirrors(int value) {
  Write(ProfileKeys::kRenderMirrors, value);
}

int Settings::GetGameCamera() {
  return Read(ProfileKeys::kGameCamera);
}
void Settings::SetGameCamera(int value) {
  Write(ProfileKeys::kGameCamera, value);
}

float Settings::GetInteriorZoom() {
  return Read(ProfileKeys::kInteriorZoom);
}
void Settings::SetInteriorZoom(float value) {
  Write(ProfileKeys::kInteriorZoom, value);
}

float Settings::GetTotalDistance() {
  return Read(ProfileKeys::kTotalDistance);
}
void Settings::SetTotalDistance(float value) {
  Write(ProfileKeys::kTotalDistance, value);
}

int Settings::GetFirstStart() {
  return Read(ProfileKeys::kFirstStart);
}
void Settings::SetFirstStart(int value) {
  Write(ProfileKeys::kFirstStart, value);
}

int Settings::GetNewGame() {
  return Read(ProfileKeys::kNewGame);
}
void Settings::SetNewGame(int value) {
  Write(ProfileKeys::kNewGame, value);
}

int Settings::GetTotalTime() {
  return Read(ProfileKeys::kTotalTime);
}
void Settings::SetTotalTime(int value) {
  Write(ProfileKeys::kTotalTime, value);
}

// Stored under "drivingvehicle", apart from the "vehicle" entry behind GetVehicle, so setting one
// leaves the other as it was.
int Settings::GetLastDrivingVehicle() {
  return Read(ProfileKeys::kDrivingVehicle);
}
void Settings::SetLastDrivingVehicle(int value) {
  Write(ProfileKeys::kDrivingVehicle, value);
}

int Settings::GetGear() {
  return Read(ProfileKeys::kGear);
}
void Settings::SetGear(int value) {
  Write(ProfileKeys::kGear, value);
}

int Settings::GetAutoStartEngine() {
  return Read(ProfileKeys::kAutoEngine);
}
void Settings::SetAutoStartEngine(int value) {
  Write(ProfileKeys::kAutoEngine, value);
}

int Settings::GetDrivingMode() {
  return Read(ProfileKeys::kDrivingMode);
}
void Settings::SetDrivingMode(int value) {
  Write(ProfileKeys::kDrivingMode, value);
}

int Settings::GetShadowsHigh() {
  return Read(ProfileKeys::kShadowsHigh);
}
void Settings::SetShadowsHigh(int value) {
  Write(ProfileKeys::kShadowsHigh, value);
}

int Settings::GetAntialiasing() {
  return Read(ProfileKeys::kAntialiasing);
}
void Settings::SetAntialiasing(int value) {
  Write(ProfileKeys::kAntialiasing, value);
}

int Settings::GetSliderPedals() {
  return Read(ProfileKeys::kSliderPedals);
}
void Settings::SetSliderPedals(int value) {
  Write(ProfileKeys::kSliderPedals, value);
}

int Settings::GetESP() {
  return Read(ProfileKeys::kEspOn);
}
void Settings::SetESP(int value) {
  Write(ProfileKeys::kEspOn, value);
}

int Settings::GetArcader() {
  return Read(ProfileKeys::kArcader);
}
void Settings::SetArcader(int value) {
  Write(ProfileKeys::kArcader, value);
}

int Settings::GetMirrorsMode() {
  return Read(ProfileKeys::kMirrorsMode);
}
void Settings::SetMirrorsMode(int value) {
  Write(ProfileKeys::kMirrorsMode, value);
}

int Settings::GetGoogleLogin() {
  return Read(ProfileKeys::kGoogleLogin);
}
void Settings::SetGoogleLogin(int value) {
  Write(ProfileKeys::kGoogleLogin, value);
}

int Settings::GetFbLogin() {
  return Read(ProfileKeys::kFbLogin);
}
void Settings::SetFbLogin(int value) {
  Write(ProfileKeys::kFbLogin, value);
}

int Settings::GetFbLiked() {
  return Read(ProfileKeys::kFbLike);
}
void Settings::SetFbLiked(int value) {
  Write(ProfileKeys::kFbLike, value);
}

int Settings::GetFbScoreShared() {
  return Read(ProfileKeys::kFbScoreShared);
}
void Settings::SetFbScoreShared(int value) {
  Write(ProfileKeys::kFbScoreShared, value);
}

int Settings::GetFbShared() {
  return Read(ProfileKeys::kFbShared);
}
void Settings::SetFbShared(int value) {
  Write(ProfileKeys::kFbShared, value);
}

int Settings::GetGooglePlusOne() {
  return Read(ProfileKeys::kGooglePlusOne);
}
void Settings::SetGooglePlusOne(int value) {
  Write(ProfileKeys::kGooglePlusOne, value);
}

int Settings::GetSetDrivingPopup() {
  return Read(ProfileKeys::kDrivingPopup);
}
void Settings::SetSetDrivingPopup(int value) {
  Write(ProfileKeys::kDrivingPopup, value);
}

int Settings::GetFbShareUnlockVehicle() {
  return Read(ProfileKeys::kShareFbUnlockVehicle);
}
void Settings::SetFbShareUnlockVehicle(int value) {
  Write(ProfileKeys::kShareFbUnlockVehicle, value);
}

// A different entry from the nickname: this one is "mpusername" and defaults to "player0".
std::string Settings::GetMultiplayerUsername() {
  return Read(ProfileKeys::kMultiplayerUsername);
}
void Settings::SetMultiplayerUsername(std::string_view value) {
  Write(ProfileKeys::kMultiplayerUsername, value);
}

// The map goes into the key first, then the mission. Both are plain ints, so swapped arguments
// compile and read another slot.
int Settings::GetMissionStatus(int mapID, int missionID) {
  return ReadIndexed(ProfileKeys::kMissionStatus, mapID, missionID);
}
// The value moves from last place to first in the helper call, and with three ints in a row the
// compiler cannot catch a mix-up.
void Settings::SetMissionStatus(int mapID, int missionID, int b) {
  WriteIndexed(ProfileKeys::kMissionStatus, b, mapID, missionID);
}
// Stars and status are separate entries, so setting one does not touch the other;
// GetTotalMissionsComplete looks only at the stars.
int Settings::GetMissionStars(int mapID, int missionID) {
  return ReadIndexed(ProfileKeys::kMissionStars, mapID, missionID);
}
void Settings::SetMissionStars(int mapID, int missionID, int b) {
  WriteIndexed(ProfileKeys::kMissionStars, b, mapID, missionID);
}
// Reads 0 for every plane until written, the first plane included, since no ownership is granted
// here.
int Settings::GetPurchasedVehicle(int v) {
  return ReadIndexed(ProfileKeys::kVehiclePurchased, v);
}
void Settings::SetPurchasedVehicle(int v, int b) {
  WriteIndexed(ProfileKeys::kVehiclePurchased, b, v);
}

// A plane without a saved position reads as (0, 0, 0), the same as one saved at the origin.
Vector3 Settings::GetVehiclePos(int v) {
  return ReadVector(ProfileKeys::kVehiclePosX, ProfileKeys::kVehiclePosY, ProfileKeys::kVehiclePosZ,
                    v);
}
void Settings::SetVehiclePos(int v, const Vector3& position) {
  WriteVector(ProfileKeys::kVehiclePosX, ProfileKeys::kVehiclePosY, ProfileKeys::kVehiclePosZ, v,
              position);
}
// Rotation has its own three stems, so saving a plane's full placement takes both setters and six
// writes.
Vector3 Settings::GetVehicleRot(int v) {
  return ReadVector(ProfileKeys::kVehicleRotX, ProfileKeys::kVehicleRotY, ProfileKeys::kVehicleRotZ,
                    v);
}
void Settings::SetVehicleRot(int v, const Vector3& rotation) {
  WriteVector(ProfileKeys::kVehicleRotX, ProfileKeys::kVehicleRotY, ProfileKeys::kVehicleRotZ, v,
              rotation);
}
int Settings::GetFarmPaintedPixels(int farm_id) {
  return ReadIndexed(ProfileKeys::kPixels, farm_id);
}
void Settings::SetFarmPaintedPixels(int farm_id, int level) {
  WriteIndexed(ProfileKeys::kPixels, level, farm_id);
}
// A vehicle that was never written reads 0, which looks the same as one stored with 0.
int Settings::GetVehicleFuel(int v_id) {
  return ReadIndexed(ProfileKeys::kVehicleFuel, v_id);
}
void Settings::SetVehicleFuel(int v_id, int progress) {
  WriteIndexed(ProfileKeys::kVehicleFuel, progress, v_id);
}

// Recounted on every call: 4 maps by 10 missions makes 40 lookups, each building its key string,
// so this costs far more than a plain getter.
int Settings::GetTotalMissionsComplete() {
  int complete = 0;
  // The bounds are the campaign constants, not the size of the loaded map list, so a map added to
  // the asset is not counted until kCampaignMaps grows. With single-digit map numbers the first
  // digit after the stem is always the map, so no two slots share a key.
  for (int map = 0; map < kCampaignMaps; ++map) {
    for (int mission = 0; mission < kMissionsPerMap; ++mission) {
      // Each mission adds one however many stars it has, and a slot that was never written reads 0
      // and is skipped.
      if (GetMissionStars(map, mission) > 0) {
        ++complete;
      }
    }
  }
  return complete;
}

// The added 1 makes levels start at 1: 25000 points divide to 2 and give level 3. There is no cap,
// and the largest int total gives 214749.
int Settings::LevelForXP(int total_xp) {
  // Integer division truncates toward zero, so without the floor a total of -10000 would read
  // as level 0.
  return (total_xp < 0 ? 0 : total_xp) / kXpPerLevel + 1;
}

// The level itself is never stored, so lowering the experience total lowers the level too. An
// untouched profile has 0 points and is level 1.
int Settings::GetPlayerLevel() {
  return LevelForXP(GetTotalXP());
}

}  // namespace kestrel::game
