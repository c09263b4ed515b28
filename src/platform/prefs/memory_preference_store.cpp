/*
 * Forwards reads, writes and deletions to a single in-memory PreferenceValues, so settings last
 * only as long as the store object.
 */
#include "platform/prefs/memory_preference_store.h"

namespace kestrel {

int MemoryPreferenceStore::GetInt(std::string_view key, int default_value) const {
  // The default goes down with the key, so values_ alone decides when it applies.
  return values_.GetInt(key, default_value);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float default_value) const {
  return values_.GetFloat(key, default_value);
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view default_value) const {
  return values_.GetString(key, default_value);
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
  values_.Set(key, value);
}

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
  values_.Set(key, value);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  // Passes an owning string, because the caller's characters may be gone once the call returns.
  values_.Set(key, std::string(value));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return values_.Has(key);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  values_.Erase(key);
}

void MemoryPreferenceStore::DeleteAll() {
  // The save count is left as it was.
  values_.Clear();
}

}  // namespace kestrel
