#include "platform/prefs/preference_store.h"

#include <set>

#include "platform/core/log.h"

namespace kestrel {
namespace {

// Stands in while no store is set, so that a component running before the app has opened the
// profile (or after it has closed it) reads defaults instead of crashing. Each key is reported
// once: enough to find the caller without flooding the log from a per-frame read.
class UnsetPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int default_value) const override {
    Report(key);
    return default_value;
  }
  float GetFloat(std::string_view key, float default_value) const override {
    Report(key);
    return default_value;
  }
  std::string GetString(std::string_view key, std::string_view default_value) const override {
    Report(key);
    return std::string(default_value);
  }
  void SetInt(std::string_view key, int) override { Report(key); }
  void SetFloat(std::string_view key, float) override { Report(key); }
  void SetString(std::string_view key, std::string_view) override { Report(key); }
  bool HasKey(std::string_view key) const override {
    Report(key);
    return false;
  }
  void DeleteKey(std::string_view key) override { Report(key); }
  void DeleteAll() override {}
  void Save() override {}
  void EndFrame() override {}
  int SaveCount() const override { return 0; }

 private:
  void Report(std::string_view key) const {
    if (reported_.find(key) == reported_.end()) {
      reported_.emplace(key);
      Log::Warning(
          "[Prefs] No preference store is set: key \"{0}\" reads its default and writes "
          "to it are dropped",
          key);
    }
  }

  mutable std::set<std::string, std::less<>> reported_;
};

PreferenceStore* current_store = nullptr;

}  // namespace

PreferenceStore* Prefs::Current() {
  static UnsetPreferenceStore unset;
  return current_store ? current_store : &unset;
}

void Prefs::SetCurrent(PreferenceStore* store) {
  current_store = store;
}

}  // namespace kestrel
