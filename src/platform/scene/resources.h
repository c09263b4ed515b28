#pragma once
// The resource cache: content files under one root directory, loaded by a path relative to that
// root ("Planes/plane0", "Data/maps") and the type asked for, which picks the file's extension.
// Promises:
// - a path never leaves the root: "..", absolute paths, backslashes, NUL and symlinks that lead
//   outside are refused with one log line and give empty;
// - one instance per path and type: a second Load hands back the same object, so edits made to
//   it are seen by every later Load while anyone holds it;
// - a missing or broken file gives empty and one log line naming the file; never a throw;
// - ReleaseUnused() drops the entries nobody else holds (a cheap trim; nothing else is freed).
// Built in: data assets (<path>.asset.json, any type derived from DataAsset), text
// (<path>.txt as TextResource) and templates (<path>.template.json as TemplateFile). Later modules
// add their own types with RegisterLoader. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/core/data_asset.h"

namespace kestrel {

// What a loader is handed: the path as asked and the file found for it.
struct ResourceRequest {
  std::string path;
  // Path relative to the root with the extension, for log lines ("Data/maps.asset.json").
  std::string file_name;
  std::filesystem::path file;
};

class Resources {
 public:
  using UntypedLoader = std::function<std::shared_ptr<void>(const ResourceRequest&)>;

  // Sets the content root and empties the cache.
  static void SetRoot(const std::filesystem::path& dir);
  static const std::filesystem::path& Root();

  // Empty when `path` is a safe relative resource path, else why it is not.
  static std::string CheckPath(std::string_view path);
  // The file for `path` + `extension` under the root, or empty with one log line when the path is
  // refused. The file need not exist.
  static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                      std::string_view extension);

  // Adds a loader for type T reading files that end in `extension` (".png"). Several extensions
  // may serve one type; they are tried in registration order. Registering an extension again for
  // the same type replaces its loader.
  template <typename T>
  static void RegisterLoader(std::string_view extension,
                             std::function<std::shared_ptr<T>(const ResourceRequest&)> loader) {
    RegisterUntyped(typeid(T), extension,
                    [loader = std::move(loader)](const ResourceRequest& request) {
                      return std::static_pointer_cast<void>(loader(request));
                    });
  }

  // The resource at `path` as a T, loaded on first use; empty (with a log line) when refused,
  // missing, broken, or when a data asset is of another kind than T.
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path) {
    if constexpr (std::is_base_of_v<DataAsset, T> && !std::is_same_v<DataAsset, T>) {
      std::shared_ptr<DataAsset> asset = Load<DataAsset>(path);
      if (!asset) {
        return nullptr;
      }
      auto typed = std::dynamic_pointer_cast<T>(asset);
      if (!typed) {
        ReportWrongKind(path);
      }
      return typed;
    } else {
      return std::static_pointer_cast<T>(LoadUntyped(typeid(T), path));
    }
  }

  // True when a file for `path` exists for type T (no load, no log line for a missing file).
  template <typename T>
  static bool Exists(std::string_view path) {
    return ExistsUntyped(std::is_base_of_v<DataAsset, T> ? std::type_index(typeid(DataAsset))
                                                         : std::type_index(typeid(T)),
                         path);
  }

  // Drops every entry that only the cache holds.
  static void ReleaseUnused();
  // Drops every entry (holders keep theirs alive; the next Load makes a new instance).
  static void Clear();
  static size_t CachedCount();

 private:
  static void RegisterUntyped(std::type_index type, std::string_view extension,
                              UntypedLoader loader);
  static std::shared_ptr<void> LoadUntyped(std::type_index type, std::string_view path);
  static bool ExistsUntyped(std::type_index type, std::string_view path);
  static void ReportWrongKind(std::string_view path);
};

}  // namespace kestrel
