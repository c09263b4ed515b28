/*
 * Turns scene JSON into a tree of ObjectDescription plus a list of errors. ReadSceneDescription
 * reads the file and passes the document to ParseSceneDescription, which checks the top level and
 * lets a single Parser walk the tree, with ParseObjects and ParseObject calling each other once
 * per nesting level. Checking mostly continues after an error, so a failed result may hold a
 * partly filled description; test Ok() before using it.
 */
#include "platform/scene/scene_description.h"

#include <map>
#include <set>

#include "platform/scene/json_file.h"

namespace kestrel {
namespace {

constexpr int kLayerCount = 32;

// One Parser serves one file: ids_ spans the whole tree, so two objects clash over an id at
// whatever depth they sit. The result is held by reference and must outlive the parser.
class Parser {
 public:
  explicit Parser(SceneParseResult& result) : result_(result) {}

  // The file name comes from the description, so that must be set before the first error is
  // recorded.
  void Error(const std::string& object, const std::string& field, const std::string& message) {
    result_.errors.push_back({result_.description.file, object, field, message});
  }

  // Appends the usable items of one array to `out`; an item that is not an object is reported and
  // dropped while its siblings are still parsed. `key` is only the array's name for messages,
  // "objects" or "children".
  void ParseObjects(nlohmann::json& list, const std::string& parent_path,
                    std::vector<ObjectDescription>& out, const std::string& key) {
    if (!list.is_array()) {
      Error(parent_path, key, "expected an array, found " + JsonTypeName(list));
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      ObjectDescription object;
      if (ParseObject(list[i], parent_path, i, object)) {
        out.push_back(std::move(object));
      }
    }
  }

 private:
  // Roots get no leading slash: an empty parent with "Canvas" gives "Canvas", and "Canvas" with
  // "Start" gives "Canvas/Start". Sibling names are not checked for uniqueness, so a path may fit
  // several objects.
  static std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  // The key must be present, because operator[] on a const JSON object is undefined for a missing
  // one; the same holds for ReadBool and ReadString. Reading stops at the first bad element, and
  // earlier ones are already written: [5, "a", 1] leaves 5 in out[0].
  bool ReadVector(const nlohmann::json& json, const char* key, const std::string& path,
                  std::array<float, 3>& out) {
    const nlohmann::json& value = json[key];
    if (!value.is_array() || value.size() != 3) {
      Error(path, key, "expected [x, y, z], found " + JsonTypeName(value));
      return false;
    }
    for (size_t i = 0; i < 3; ++i) {
      if (!value[i].is_number()) {
        Error(path, key,
              "expected a number at index " + std::to_string(i) + ", found " +
                  JsonTypeName(value[i]));
        return false;
      }
      if (!JsonToFloat(value[i], out[i])) {
        Error(path, key, "number at index " + std::to_string(i) + " is out of range");
        return false;
      }
    }
    return true;
  }

  // On a wrong type `out` is left alone, so the default of the description stays.
  void ReadBool(const nlohmann::json& json, const char* key, const std::string& path, bool& out) {
    if (!json[key].is_boolean()) {
      Error(path, key, "expected a boolean, found " + JsonTypeName(json[key]));
      return;
    }
    out = json[key].get<bool>();
  }

  void ReadString(const nlohmann::json& json, const char* key, const std::string& path,
                  std::string& out) {
    if (!json[key].is_string()) {
      Error(path, key, "expected a string, found " + JsonTypeName(json[key]));
      return;
    }
    out = json[key].get<std::string>();
  }

  // Returns false only when the item is not a JSON object. Other problems are recorded and parsing
  // goes on, so that errors in the components and children of a faulty object are listed in the
  // same run.
  bool ParseObject(nlohmann::json& json, const std::string& parent_path, size_t index,
                   ObjectDescription& object) {
    // Stands in for the path when there is no usable name: the third child of "Canvas" is reported
    // as "Canvas/#2".
    const std::string fallback = Join(parent_path, "#" + std::to_string(index));
    if (!json.is_object()) {
      Error(fallback, "", "expected an object, found " + JsonTypeName(json));
      return false;
    }
    if (!json.contains("name") || !json["name"].is_string()) {
      Error(fallback, "name", "expected the object's name as a string");
      object.path = fallback;
    } else {
      object.name = json["name"].get<std::string>();
      object.path = Join(parent_path, object.name);
    }
    // A reference into `object`, so object.path has to be settled before this point and left
    // unchanged below.
    const std::string& path = object.path;
    static const std::set<std::string> kKeys = {"name",   "id",         "tag",      "layer",
                                                "active", "keep",       "position", "rotation",
                                                "scale",  "components", "children"};
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (kKeys.count(it.key()) == 0) {
        Error(path, it.key(), "unknown key");
      }
    }
    if (json.contains("id")) {
      ReadString(json, "id", path, object.id);
      // An empty id counts as none, so several objects may carry one without clashing. An id of
      // the wrong type also ends up here as empty.
      if (!object.id.empty()) {
        auto [it, inserted] = ids_.emplace(object.id, path);
        if (!inserted) {
          Error(path, "id", "duplicate id \"" + object.id + "\" (also on \"" + it->second + "\")");
        }
      }
    }
    if (json.contains("tag")) {
      ReadString(json, "tag", path, object.tag);
    }
    if (json.contains("layer")) {
      const nlohmann::json& layer = json["layer"];
      if (layer.is_number_integer()) {
        const long long value = layer.get<long long>();
        // Compared as long long before the cast, so a huge number cannot wrap into the valid
        // range; 31 passes and 32 is refused.
        if (value < 0 || value >= kLayerCount) {
          Error(path, "layer", "layer " + std::to_string(value) + " is outside 0-31");
        } else {
          object.layer_index = static_cast<int>(value);
        }
      } else if (layer.is_string()) {
        // layer_index keeps its default of 0 here, so a reader must look at layer_name first to
        // tell a named layer from layer 0.
        object.layer_name = layer.get<std::string>();
      } else {
        Error(path, "layer", "expected a layer number or name, found " + JsonTypeName(layer));
      }
    }
    if (json.contains("active")) {
      ReadBool(json, "active", path, object.active);
    }
    if (json.contains("keep")) {
      ReadBool(json, "keep", path, object.keep);
    }
    if (json.contains("position")) {
      ReadVector(json, "position", path, object.position);
    }
    if (json.contains("rotation")) {
      ReadVector(json, "rotation", path, object.rotation);
    }
    if (json.contains("scale")) {
      ReadVector(json, "scale", path, object.scale);
    }
    if (json.contains("components")) {
      ParseComponents(json["components"], path, object.components);
    }
    // Counts objects at every depth, including those with errors: a root with two children adds 3.
    // Items that are not JSON objects returned earlier and are not counted.
    ++result_.description.object_count;
    if (json.contains("children")) {
      // The object's own path becomes the parent path, which is how nested names build up in
      // messages.
      ParseObjects(json["children"], path, object.children, "children");
    }
    return true;
  }

  // Keeps the components in file order. An item that is not an object or has no kind is skipped
  // whole after its error, and the following items are still checked.
  void ParseComponents(nlohmann::json& list, const std::string& path,
                       std::vector<ComponentDescription>& out) {
    if (!list.is_array()) {
      Error(path, "components", "expected an array, found " + JsonTypeName(list));
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      nlohmann::json& json = list[i];
      // Used until the kind is known, as in "components[1]"; later errors use the kind instead, as
      // in "Vehicle.enabled".
      const std::string where = "components[" + std::to_string(i) + "]";
      if (!json.is_object()) {
        Error(path, where, "expected an object, found " + JsonTypeName(json));
        continue;
      }
      ComponentDescription component;
      if (!json.contains("kind") || !json["kind"].is_string()) {
        Error(path, where, "expected the component's \"kind\" as a string");
        continue;
      }
      component.kind = json["kind"].get<std::string>();
      for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != "kind" && it.key() != "enabled" && it.key() != "fields") {
          Error(path, component.kind + "." + it.key(), "unknown key (fields go inside \"fields\")");
        }
      }
      if (json.contains("enabled")) {
        if (json["enabled"].is_boolean()) {
          component.enabled = json["enabled"].get<bool>();
        } else {
          Error(path, component.kind + ".enabled",
                "expected a boolean, found " + JsonTypeName(json["enabled"]));
        }
      }
      if (json.contains("fields")) {
        nlohmann::json& fields = json["fields"];
        if (!fields.is_object()) {
          Error(path, component.kind + ".fields",
                "expected an object, found " + JsonTypeName(fields));
        } else {
          // Only the values are moved from; the keys stay in place, so the iteration remains
          // valid.
          for (auto it = fields.begin(); it != fields.end(); ++it) {
            // Moved, not copied: the document is ours and field values can be large tables.
            component.fields.emplace_back(it.key(), std::move(it.value()));
          }
        }
      }
      out.push_back(std::move(component));
    }
  }

  SceneParseResult& result_;
  // Maps an id to the path of the first object that used it, which the duplicate error quotes.
  std::map<std::string, std::string> ids_;
};

}  // namespace

// Empty parts are left out together with their labels: file "a.json", no object, field "objects"
// and message "missing" give: a.json: field "objects": missing.
std::string ContentError::Text() const {
  std::string text = file;
  if (!object.empty()) {
    text += ": object \"" + object + "\"";
  }
  if (!field.empty()) {
    text += ": field \"" + field + "\"";
  }
  return text + ": " + message;
}

// Takes the document by value because the parser moves field values out of it; a caller that still
// needs its JSON must pass a copy.
SceneParseResult ParseSceneDescription(nlohmann::json json, const std::string& file) {
  SceneParseResult result;
  result.description.file = file;
  Parser parser(result);
  if (!json.is_object()) {
    parser.Error("", "", "expected a JSON object at the top, found " + JsonTypeName(json));
    return result;
  }
  // Unknown top-level keys are recorded without stopping, so the objects are checked as well.
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (it.key() != "objects") {
      parser.Error("", it.key(), "unknown key");
    }
  }
  // A missing list is an error, but an empty array is not: it gives an Ok result with no objects.
  if (!json.contains("objects")) {
    parser.Error("", "objects", "missing");
    return result;
  }
  parser.ParseObjects(json["objects"], "", result.description.objects, "objects");
  return result;
}

SceneParseResult ReadSceneDescription(const std::string& file_name,
                                      const std::filesystem::path& file) {
  JsonFileResult read = ReadJsonFile(file);
  if (!read.Ok()) {
    SceneParseResult result;
    result.description.file = file_name;
    result.errors.push_back({file_name, "", "", read.error});
    return result;
  }
  // Has to come before read.value is moved away on the next line. Duplicate keys do not enter the
  // result's errors, so a file with no other problem still parses as Ok.
  WarnDuplicateKeys(read, "[Scenes]", file_name);
  return ParseSceneDescription(std::move(read.value), file_name);
}

}  // namespace kestrel
