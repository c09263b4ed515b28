#pragma once
// The key-value preference store that holds the player's saved profile: ints, floats and strings
// under text keys. Reads are served from memory and never write their default back. Writes are
// visible to reads at once and reach storage in one transaction per frame (EndFrame), at every
// explicit Save, on going to the background and at quit, so the writes of one frame land
// together or not at all.
//
// Reads are typed: a key that holds another type than the one asked for (an int read with
// GetFloat) reads as the default, exactly like a missing key; HasKey is true for it all the same.
// Any key and any value are stored unchanged, however odd their text.

#include <memory>
#include <string>
#include <string_view>

namespace kestrel {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual int GetInt(std::string_view key, int default_value = 0) const = 0;
  virtual float GetFloat(std::string_view key, float default_value = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key,
                                std::string_view default_value = {}) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Explicit save: commits what is pending now. Counted, so tests can see who asked for one.
  virtual void Save() = 0;
  // Commits the changes made since the last commit, if any, in one transaction. The frame loop
  // calls it at the end of every frame, and the app on going to the background and at quit.
  virtual void EndFrame() = 0;
  virtual int SaveCount() const = 0;
};

// The store the game's static accessors use. Set by the app at start-up (and by tests), and
// cleared (SetCurrent(nullptr)) before that store is destroyed. Current() is never null: while no
// store is set it returns a stand-in whose reads return defaults and whose writes go nowhere,
// with one log line for each key it is asked about.
class Prefs {
 public:
  static PreferenceStore* Current();
  static void SetCurrent(PreferenceStore* store);
};

}  // namespace kestrel
