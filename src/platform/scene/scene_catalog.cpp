/*
 * Fills the scene list from JSON and answers lookups over it. Load resolves and reads the file,
 * then hands the JSON to Parse, which collects items in local containers and moves them into
 * entries_ only when no error was recorded. The lookups walk entries_ in file order and return
 * pointers into it, with nullptr for no match, so a later Load or Parse leaves earlier pointers
 * dangling.
 */
#include "platform/scene/scene_catalog.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/scene/json_file.h"
#include "platform/scene/resources.h"

namespace kestrel {

std::vector<ContentError> SceneCatalog::Load() {
  // Cleared before reading, because a failed read never reaches Parse and would otherwise leave
  // the entries of an earlier load in place.
  entries_.clear();
  std::vector<ContentError> errors;
  std::optional<std::filesystem::path> file = Resources::Resolve("scenes/catalog", ".json");
  JsonFileResult read;
  if (file) {
    read = ReadJsonFile(*file);
  } else {
    // A path that does not resolve becomes a read error, so it is reported by the same branch as a
    // failed read.
    read.error = "refused";
  }
  if (!read.Ok()) {
    errors.push_back({kFile, "", "", read.error});
  } else {
    // Duplicate keys are not added to errors, so on their own they do not empty the catalogue.
    WarnDuplicateKeys(read, "[Scenes]", kFile);
    errors = Parse(read.value, kFile);
  }
  for (const ContentError& error : errors) {
    Log::Error("[Scenes] {0}", error.Text());
  }
  return errors;
}

std::vector<ContentError> SceneCatalog::Parse(const nlohmann::json& json, const std::string& file) {
  entries_.clear();
  std::vector<ContentError> errors;
  auto error = [&](const std::string& scene, const std::string& field, const std::string& text) {
    errors.push_back({file, scene.empty() ? "" : "scene " + scene, field, text});
  };
  if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array()) {
    error("", "scenes", "expected an array of scenes");
    return errors;
  }
  std::vector<SceneEntry> entries;
  // Each map leads to the scene that first claimed a value, so that a clash over an index or key
  // can name that scene.
  std::map<std::string, std::string> names;
  std::map<int, std::string> indices;
  std::map<std::string, std::string> keys;
  const nlohmann::json& list = json["scenes"];
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& item = list[i];
    const std::string where = "#" + std::to_string(i);
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        item["name"].get<std::string>().empty()) {
      error(where, "name", "expected the scene's name as a string");
      // Without a name the other checks have nothing to report under, so the rest of this item is
      // skipped.
      continue;
    }
    SceneEntry entry;
    entry.name = item["name"].get<std::string>();
    for (auto it = item.begin(); it != item.end(); ++it) {
      if (it.key() != "name" && it.key() != "file" && it.key() != "build_index" &&
          it.key() != "keys") {
        error(entry.name, it.key(), "unknown key");
      }
    }
    if (!names.emplace(entry.name, entry.name).second) {
      error(entry.name, "name", "listed twice");
    }
    if (!item.contains("file") || !item["file"].is_string()) {
      error(entry.name, "file", "expected the scene file as a string");
    } else {
      entry.file = item["file"].get<std::string>();
      const std::string why = Resources::CheckPath(entry.file);
      if (!why.empty()) {
        error(entry.name, "file", why);
      }
    }
    if (item.contains("build_index")) {
      const nlohmann::json& index = item["build_index"];
      // The range is tested as long long before the value is narrowed to int; 0 through 100000
      // pass.
      if (!index.is_number_integer() || index.get<long long>() < 0 ||
          index.get<long long>() > 100000) {
        error(entry.name, "build_index", "expected a build index of 0 or more");
      } else {
        entry.build_index = index.get<int>();
        // emplace keeps the first owner: if A and then B give index 3, the error is filed under B
        // and names A.
        auto [it, inserted] = indices.emplace(entry.build_index, entry.name);
        if (!inserted) {
          error(entry.name, "build_index",
                "build index " + std::to_string(entry.build_index) + " is also \"" + it->second +
                    "\"");
        }
      }
    }
    if (item.contains("keys")) {
      const nlohmann::json& key_list = item["keys"];
      if (!key_list.is_array()) {
        error(entry.name, "keys", "expected an array of strings");
      } else {
        for (const nlohmann::json& key : key_list) {
          if (!key.is_string()) {
            error(entry.name, "keys", "expected a string, found " + JsonTypeName(key));
            continue;
          }
          // One map serves all scenes, so a key repeated within a single scene is refused too, and
          // the message then names that same scene.
          auto [it, inserted] = keys.emplace(key.get<std::string>(), entry.name);
          if (!inserted) {
            error(entry.name, "keys",
                  "key \"" + key.get<std::string>() + "\" also names \"" + it->second + "\"");
          }
          entry.keys.push_back(key.get<std::string>());
        }
      }
    }
    entries.push_back(std::move(entry));
  }
  if (errors.empty()) {
    entries_ = std::move(entries);
  }
  return errors;
}

const SceneEntry* SceneCatalog::Find(std::string_view name) const {
  for (const SceneEntry& entry : entries_) {
    if (entry.name == name) {
      return &entry;
    }
  }
  return nullptr;
}

const SceneEntry* SceneCatalog::FindByIndex(int build_index) const {
  // Entries without a build index hold -1, so without this guard a search for -1 would return the
  // first of them.
  if (build_index < 0) {
    return nullptr;
  }
  for (const SceneEntry& entry : entries_) {
    if (entry.build_index == build_index) {
      return &entry;
    }
  }
  return nullptr;
}

const SceneEntry* SceneCatalog::FindByKey(std::string_view key) const {
  for (const SceneEntry& entry : entries_) {
    for (const std::string& candidate : entry.keys) {
      if (candidate == key) {
        return &entry;
      }
    }
  }
  return nullptr;
}

}  // namespace kestrel
