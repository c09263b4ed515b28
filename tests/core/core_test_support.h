#pragma once
// Shared fixtures of the game-core tests: a recording in-memory preference store installed as the
// current one for the life of a test, and a data asset context that records what a loader reports.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_preference_store.h"

namespace kestrel::game::testing {

// The in-memory store, with a record of every key written and of every commit asked for, so a
// test can tell that a read wrote nothing and that a write touched only its own key.
class RecordingPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int default_value) const override {
    return inner_.GetInt(key, default_value);
  }
  float GetFloat(std::string_view key, float default_value) const override {
    return inner_.GetFloat(key, default_value);
  }
  std::string GetString(std::string_view key, std::string_view default_value) const override {
    return inner_.GetString(key, default_value);
  }
  void SetInt(std::string_view key, int value) override {
    written_.emplace(key);
    inner_.SetInt(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    written_.emplace(key);
    inner_.SetFloat(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    written_.emplace(key);
    inner_.SetString(key, value);
  }
  bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
  void DeleteAll() override { inner_.DeleteAll(); }
  void Save() override { inner_.Save(); }
  void EndFrame() override {
    ++end_frame_count_;
    inner_.EndFrame();
  }
  int SaveCount() const override { return inner_.SaveCount(); }

  // Every key ever written, in order of name.
  const std::set<std::string>& Written() const { return written_; }
  int EndFrameCount() const { return end_frame_count_; }

 private:
  MemoryPreferenceStore inner_;
  std::set<std::string> written_;
  int end_frame_count_ = 0;
};

// Installs a fresh store as Prefs::Current() and takes it out again at the end of the test.
class ScopedProfile {
 public:
  ScopedProfile() { Prefs::SetCurrent(&store_); }
  ~ScopedProfile() { Prefs::SetCurrent(nullptr); }
  ScopedProfile(const ScopedProfile&) = delete;
  ScopedProfile& operator=(const ScopedProfile&) = delete;

  RecordingPreferenceStore& Store() { return store_; }

 private:
  RecordingPreferenceStore store_;
};

// Records every report and logs it the way the resource loader does, file and field first.
class RecordingContext final : public DataAssetContext {
 public:
  explicit RecordingContext(std::string file = "test.asset.json") : file_(std::move(file)) {}

  const std::string& File() const override { return file_; }
  void Warning(std::string_view field, std::string_view message) override {
    warnings.emplace_back(field);
    Log::Warning("[Test] {0}: field \"{1}\": {2}", file_, field, message);
  }
  void Error(std::string_view field, std::string_view message) override {
    errors.emplace_back(field);
    Log::Error("[Test] {0}: field \"{1}\": {2}", file_, field, message);
  }

  std::vector<std::string> warnings;
  std::vector<std::string> errors;

 private:
  std::string file_;
};

}  // namespace kestrel::game::testing
