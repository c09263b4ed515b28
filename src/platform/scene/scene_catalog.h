#pragma once
// The list of scenes the game knows (assets/scenes/catalog.json): each scene's name, its file
// under scenes/, an optional build index, and the addressable keys that also name it.
//   {"scenes": [
//     {"name": "Start", "file": "Start.scene.json", "build_index": 0},
//     {"name": "Map0", "file": "maps/Map0.scene.json",
//      "keys": ["Assets/Maps/Map0.scene.json"]}]}
// Names, build indices and keys are unique across the catalogue; a scene listed without a build
// index is reachable by name and by key only. A bad catalogue lists every problem and is kept
// empty, so no scene loads from a half-read list.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene_description.h"

namespace kestrel {

struct SceneEntry {
  std::string name;
  // Relative to the scenes/ folder under the content root.
  std::string file;
  // -1 when the scene has no build index.
  int build_index = -1;
  std::vector<std::string> keys;
};

class SceneCatalog {
 public:
  // Where the catalogue lives under the content root.
  static constexpr const char* kFile = "scenes/catalog.json";
  static constexpr const char* kFolder = "scenes";

  // Reads <root>/scenes/catalog.json; on any problem the catalogue is left empty and the
  // problems are returned (and logged).
  std::vector<ContentError> Load();
  // The same from JSON already in memory; `file` names it in errors.
  std::vector<ContentError> Parse(const nlohmann::json& json, const std::string& file);

  const SceneEntry* Find(std::string_view name) const;
  const SceneEntry* FindByIndex(int build_index) const;
  const SceneEntry* FindByKey(std::string_view key) const;
  const std::vector<SceneEntry>& Entries() const { return entries_; }

 private:
  std::vector<SceneEntry> entries_;
};

}  // namespace kestrel
