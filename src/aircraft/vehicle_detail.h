#pragma once
// What the three parts of the aircraft record (set-up and stats, looks, damage) share: the
// one-time warning bits of a record, the per-plane profile keys and a few small helpers. Only the
// record's own sources include it.

#include <cstdint>
#include <string>

#include "core/profile_keys.h"
#include "core/settings.h"
#include "core/vehicle_tuning_parts.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/prefs/preference_store.h"
#include "platform/time/game_time.h"

namespace kestrel::game::vehicle_detail {

// One-time warnings: bits 0-6 are the seven parts.
inline constexpr std::uint32_t kLogNoTuning = 1u << 7;
inline constexpr std::uint32_t kLogSkin = 1u << 8;
inline constexpr std::uint32_t kLogDecal = 1u << 9;
inline constexpr std::uint32_t kLogWeapons = 1u << 10;
inline constexpr std::uint32_t kLogArmor = 1u << 11;
inline constexpr std::uint32_t kLogSync = 1u << 12;
inline constexpr std::uint32_t kLogCameras = 1u << 13;
inline constexpr std::uint32_t kLogInterface = 1u << 14;

inline constexpr IntKey kPartKeys[VehicleTuningParts::kPartCount] = {
    ProfileKeys::kTuningWings,  ProfileKeys::kTuningFuselage, ProfileKeys::kTuningCockpit,
    ProfileKeys::kTuningEngine, ProfileKeys::kTuningMissiles, ProfileKeys::kTuningMachinegun,
    ProfileKeys::kTuningFlares};

// The stored value of a per-plane key, or its default without a profile.
inline int ReadInt(const IntKey& stem, int plane) {
  PreferenceStore* store = Prefs::Current();
  const std::string key = IndexedKey(stem.name, plane);
  return store != nullptr ? store->GetInt(key, stem.default_value) : stem.default_value;
}

inline void WriteInt(const IntKey& stem, int plane, int value) {
  if (PreferenceStore* store = Prefs::Current()) {
    store->SetInt(IndexedKey(stem.name, plane), value);
  }
}

// Changes the object's own active flag only when it differs; a missing object is skipped.
inline void SetShown(const ObjectHandle& handle, bool shown) {
  if (Object* object = handle.Get(); object != nullptr && object->ActiveSelf() != shown) {
    object->SetActive(shown);
  }
}

inline bool IsShown(const ObjectHandle& handle) {
  const Object* object = handle.Get();
  return object != nullptr && object->ActiveSelf();
}

inline double GameSeconds() {
  return Time::Current().Time();
}

inline float FrameSeconds() {
  return static_cast<float>(Time::Current().DeltaTime());
}

}  // namespace kestrel::game::vehicle_detail
