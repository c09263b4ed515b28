#pragma once
// The checked, in-memory form of a scene or template file, before anything is created. Parsing
// checks the file's shape (keys, value types, unique ids) and lists every problem it finds; the
// component kinds and their fields are checked later against the registry, when the objects are
// built (scene_builder.h).
//
// File format (scenes: assets/scenes/<Name>.scene.json; templates: <path>.template.json, which
// hold exactly one root object):
//   {"objects": [
//     {"name": "Player", "id": "player", "tag": "Player", "layer": 9 or "Water",
//      "active": true, "keep": false,
//      "position": [0, 10, 0], "rotation": [0, 90, 0] (Euler degrees), "scale": [1, 1, 1],
//      "components": [{"kind": "Vehicle", "enabled": true, "fields": {"veh_id": 3}}],
//      "children": [ ...objects... ]}]}
// Only "name" is required. "id" names an object for references within the same file and must be
// unique in it. Field values are plain JSON or references:
//   {"object": "<id>"}                          an object of this file
//   {"component": "<id>", "kind": "K"}          the first K on that object
//   {"template": "Planes/plane0"}               a template's root (loaded through Resources)
//   {"asset": "Data/maps"}                      a data asset (loaded through Resources)
//   {"method": "Name", "target": "<id>", "kind": "K"}  a bindable method of K on that object
// Any problem fails the whole file: it is reported with every other problem found and nothing of
// the file is left behind, so the game carries on as if the file did not exist.

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

// One problem in a content file, with enough context for a person to find it.
struct ContentError {
  std::string file;
  // Name path of the object ("Canvas/StartButton"), empty for file-level problems.
  std::string object;
  // "Kind.field" or an object key ("layer"), empty when the problem is the object itself.
  std::string field;
  std::string message;

  // "scenes/Menu.scene.json: object "Canvas/Start": field "Button.onClick": no object with id "x""
  std::string Text() const;
};

struct ComponentDescription {
  std::string kind;
  bool enabled = true;
  // Field name -> value, in name order (fields do not depend on each other's order).
  std::vector<std::pair<std::string, nlohmann::json>> fields;
};

struct ObjectDescription {
  std::string name;
  std::string id;
  // Name path from the file's root ("Canvas/Panel/Start"), for error messages.
  std::string path;
  std::string tag;
  // Either a number (layer_index >= 0) or a layer name to look up when building.
  int layer_index = 0;
  std::string layer_name;
  bool active = true;
  bool keep = false;
  std::array<float, 3> position{0, 0, 0};
  std::array<float, 3> rotation{0, 0, 0};
  std::array<float, 3> scale{1, 1, 1};
  std::vector<ComponentDescription> components;
  std::vector<ObjectDescription> children;
};

struct SceneDescription {
  // The file name as shown in errors (relative to the content root).
  std::string file;
  std::vector<ObjectDescription> objects;
  size_t object_count = 0;
};

struct SceneParseResult {
  SceneDescription description;
  std::vector<ContentError> errors;
  bool Ok() const { return errors.empty(); }
};

// Checks the shape of a parsed JSON document (taken over: field values are moved out of it).
// `file` is used for error messages only.
SceneParseResult ParseSceneDescription(nlohmann::json json, const std::string& file);
// Reads and parses a file; a syntax error comes back as one error with line and column.
SceneParseResult ReadSceneDescription(const std::string& file_name,
                                      const std::filesystem::path& file);

}  // namespace kestrel
