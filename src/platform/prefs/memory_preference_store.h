#pragma once
// A preference store that keeps everything in memory and never touches storage: the store for
// tests, and the fallback when the profile file can neither be opened nor moved aside. It reads
// and writes exactly like the file-backed store; Save only counts.

#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_values.h"

namespace kestrel {

class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int default_value = 0) const override;
  float GetFloat(std::string_view key, float default_value = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view default_value = {}) const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Save() override { ++save_count_; }
  void EndFrame() override {}
  int SaveCount() const override { return save_count_; }

 private:
  PreferenceValues values_;
  int save_count_ = 0;
};

}  // namespace kestrel
