/*
 * Finds, loads and caches content files by type and path, with the shared state in one static
 * State. A load looks in the cache, checks the path, then tries the type's extensions in order;
 * the first regular file found goes to its loader, and only a non-null result is cached. The
 * built-in loaders are registered at the first load or existence check. Entries stay until a trim
 * finds them unshared, or until Clear() or SetRoot() empties the cache.
 */
#include "platform/scene/resources.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/scene/json_file.h"
#include "platform/scene/resource_text.h"
#include "platform/scene/template_file.h"

namespace kestrel {
namespace {

struct LoaderEntry {
  std::string extension;
  Resources::UntypedLoader loader;
};

using Key = std::pair<std::type_index, std::string>;

struct State {
  std::filesystem::path root = "assets";
  std::map<std::type_index, std::vector<LoaderEntry>> loaders;
  // The pointers have lost their type, so each must be cast back to exactly the type in its key.
  // This is why Load sends types derived from DataAsset through the DataAsset entry and only then
  // casts down.
  std::map<Key, std::shared_ptr<void>> cache;
  // Entries being loaded right now: a template that reaches itself again is refused, not looped.
  std::set<Key> loading;
  bool builtins = false;
};

// The state is built on the first call, so loaders can be registered even during static
// initialisation.
State& GetState() {
  static State state;
  return state;
}

// Log lines must stay one readable line whatever the caller passed.
std::string Printable(std::string_view path) {
  // A path made of a, NUL and b comes out as the four characters a\0b.
  std::string out;
  for (char c : path) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out;
}

// Reports a data asset's problems against its file and field.
class AssetContext final : public DataAssetContext {
 public:
  explicit AssetContext(std::string file) : file_(std::move(file)) {}
  const std::string& File() const override { return file_; }
  void Warning(std::string_view field, std::string_view message) override {
    Log::Warning("[Resources] {0}: field \"{1}\": {2}", file_, field, message);
  }
  void Error(std::string_view field, std::string_view message) override {
    Log::Error("[Resources] {0}: field \"{1}\": {2}", file_, field, message);
    // One error fails the asset even when its Load returns true; warnings do not.
    failed_ = true;
  }
  bool Failed() const { return failed_; }

 private:
  std::string file_;
  bool failed_ = false;
};

std::shared_ptr<DataAsset> LoadDataAsset(const ResourceRequest& request) {
  JsonFileResult read = ReadJsonFile(request.file);
  if (!read.Ok()) {
    Log::Error("[Resources] {0}: {1}", request.file_name, read.error);
    return nullptr;
  }
  WarnDuplicateKeys(read, "[Resources]", request.file_name);
  const nlohmann::json& json = read.value;
  // The order of the tests matters: looking up a key is valid only on an object that has it.
  if (!json.is_object() || !json.contains("kind") || !json["kind"].is_string()) {
    Log::Error("[Resources] {0}: field \"kind\": expected the asset's kind as a string",
               request.file_name);
    return nullptr;
  }
  const std::string kind = json["kind"].get<std::string>();
  std::unique_ptr<DataAsset> asset = DataAssetKinds::Create(kind);
  if (!asset) {
    Log::Error("[Resources] {0}: field \"kind\": unknown data asset kind \"{1}\"",
               request.file_name, kind);
    return nullptr;
  }
  AssetContext context(request.file_name);
  bool ok = false;
  try {
    ok = asset->Load(json, context);
  } catch (const std::exception& e) {
    // A loader that reads a value with the wrong type throws from the JSON library; that is bad
    // data, not a reason to stop the game.
    context.Error("", e.what());
  }
  if (!ok || context.Failed()) {
    Log::Error("[Resources] {0}: not loaded", request.file_name);
    return nullptr;
  }
  // Runs only for an asset that loaded without errors, and before it enters the cache. An
  // exception from here is caught in LoadUntyped, which then gives null.
  asset->OnLoaded();
  return std::shared_ptr<DataAsset>(std::move(asset));
}

std::shared_ptr<TextResource> LoadText(const ResourceRequest& request) {
  // Binary mode keeps the bytes as they are in the file, line endings included.
  std::ifstream in(request.file, std::ios::binary);
  if (!in) {
    Log::Error("[Resources] {0}: cannot open", request.file_name);
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto resource = std::make_shared<TextResource>();
  resource->text = text.str();
  return resource;
}

void EnsureBuiltins() {
  State& state = GetState();
  if (state.builtins) {
    return;
  }
  state.builtins = true;
  // Extensions registered for these types before the first Load or Exists come earlier in the
  // order of trial than the built-in ones.
  Resources::RegisterLoader<DataAsset>(".asset.json", LoadDataAsset);
  Resources::RegisterLoader<TextResource>(".txt", LoadText);
  Resources::RegisterLoader<TemplateFile>(".template.json", LoadTemplateFile);
}

// The file is inside the root once symlinks are followed. Only existing files are checked; a
// missing one is reported as missing by the caller.
bool StaysInRoot(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path real_root =
      std::filesystem::weakly_canonical(Resources::Root(), error);
  // A path that cannot be resolved counts as outside the root.
  if (error) {
    return false;
  }
  const std::filesystem::path real_file = std::filesystem::weakly_canonical(file, error);
  if (error) {
    return false;
  }
  auto root_it = real_root.begin();
  auto file_it = real_file.begin();
  // Compares whole path components, not characters: with the root /game/assets, the file
  // /game/assets2/x fails at "assets2", although its text begins with the root's.
  for (; root_it != real_root.end(); ++root_it, ++file_it) {
    // A root written with a trailing slash can end in an empty component, which has no counterpart
    // in the file's path.
    if (root_it->empty()) {
      continue;
    }
    if (file_it == real_file.end() || *file_it != *root_it) {
      return false;
    }
  }
  return true;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& dir) {
  State& state = GetState();
  state.root = dir;
  // Keys hold paths relative to the root, so the old entries would answer for files under the new
  // one. Loaders stay registered.
  state.cache.clear();
}

const std::filesystem::path& Resources::Root() {
  return GetState().root;
}

std::string Resources::CheckPath(std::string_view path) {
  if (path.empty()) {
    return "empty path";
  }
  if (path.find('\0') != std::string_view::npos) {
    return "contains NUL";
  }
  if (path.find('\\') != std::string_view::npos) {
    return "contains a backslash";
  }
  if (path.front() == '/') {
    return "absolute path";
  }
  // "C:x" names a drive on some systems; no content name needs a colon.
  if (path.find(':') != std::string_view::npos) {
    return "contains a colon";
  }
  size_t start = 0;
  // Checks one segment between slashes at a time. "a/../b" gives "a", then "..", and is refused,
  // while "a..b" is a single segment and passes.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) {
      end = path.size();
    }
    if (path.substr(start, end - start) == "..") {
      return "leaves the content root";
    }
    start = end + 1;
  }
  return "";
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::string_view extension) {
  const std::string why = CheckPath(path);
  if (!why.empty()) {
    Log::Error("[Resources] refused path \"{0}\": {1}", Printable(path), why);
    return std::nullopt;
  }
  // The extension is appended as text because a name may contain dots: "v1.2" with ".txt" gives
  // "v1.2.txt", where replace_extension would give "v1.txt".
  std::filesystem::path file = Root() / (std::string(path) + std::string(extension));
  std::error_code error;
  if (std::filesystem::exists(file, error) && !StaysInRoot(file)) {
    Log::Error("[Resources] refused path \"{0}\": leaves the content root", path);
    return std::nullopt;
  }
  return file;
}

void Resources::RegisterUntyped(std::type_index type, std::string_view extension,
                                UntypedLoader loader) {
  std::vector<LoaderEntry>& list = GetState().loaders[type];
  // A replaced loader keeps its place in the list, and so its turn when extensions are tried.
  for (LoaderEntry& entry : list) {
    if (entry.extension == extension) {
      entry.loader = std::move(loader);
      return;
    }
  }
  list.push_back({std::string(extension), std::move(loader)});
}

std::shared_ptr<void> Resources::LoadUntyped(std::type_index type, std::string_view path) {
  EnsureBuiltins();
  State& state = GetState();
  Key key{type, std::string(path)};
  // Looked up before the path is checked, which is enough because only paths that passed the check
  // are ever cached. The key is the path as spelled, with no normalising.
  if (auto it = state.cache.find(key); it != state.cache.end()) {
    return it->second;
  }
  auto loaders = state.loaders.find(type);
  if (loaders == state.loaders.end() || loaders->second.empty()) {
    Log::Error("[Resources] no loader for the type asked for \"{0}\"", Printable(path));
    return nullptr;
  }
  if (const std::string why = CheckPath(path); !why.empty()) {
    Log::Error("[Resources] refused path \"{0}\": {1}", Printable(path), why);
    return nullptr;
  }
  // An entry reaches the cache only once its load has finished, so a cycle shows up here. If a
  // loads b and b loads a, the inner request for a gets null.
  if (state.loading.count(key) != 0) {
    Log::Error("[Resources] \"{0}\" refers to itself while loading", path);
    return nullptr;
  }
  // Copied: a loader may register further loaders or load other resources.
  const std::vector<LoaderEntry> candidates = loaders->second;
  for (const LoaderEntry& candidate : candidates) {
    std::optional<std::filesystem::path> file = Resolve(path, candidate.extension);
    if (!file) {
      // A refusal ends the whole load; the remaining extensions are not tried.
      return nullptr;
    }
    std::error_code error;
    // A folder that happens to have the full name is passed over like a missing file.
    if (!std::filesystem::is_regular_file(*file, error)) {
      continue;
    }
    ResourceRequest request{std::string(path), std::string(path) + candidate.extension, *file};
    // The mark covers just the loader call. Exceptions are caught before the erase below, so a
    // loader that throws one does not leave its path refused for good.
    state.loading.insert(key);
    std::shared_ptr<void> loaded;
    try {
      loaded = candidate.loader(request);
    } catch (const std::exception& e) {
      Log::Error("[Resources] {0}: {1}", request.file_name, e.what());
    }
    state.loading.erase(key);
    // A failure is not remembered, so the next Load reads the file and logs again.
    if (loaded) {
      state.cache[key] = loaded;
    }
    // The first file found decides the outcome: if its loader fails, later extensions are not used
    // as a fallback.
    return loaded;
  }
  std::string tried;
  for (const LoaderEntry& candidate : candidates) {
    tried += (tried.empty() ? "" : ", ") + std::string(path) + candidate.extension;
  }
  Log::Warning("[Resources] not found: {0}", tried);
  return nullptr;
}

bool Resources::ExistsUntyped(std::type_index type, std::string_view path) {
  EnsureBuiltins();
  State& state = GetState();
  // The checks are made here rather than through Resolve, which would log a refused path; this
  // query stays silent.
  if (!CheckPath(path).empty()) {
    return false;
  }
  auto loaders = state.loaders.find(type);
  if (loaders == state.loaders.end()) {
    return false;
  }
  for (const LoaderEntry& candidate : loaders->second) {
    std::error_code error;
    const std::filesystem::path file = Root() / (std::string(path) + candidate.extension);
    if (std::filesystem::is_regular_file(file, error) && StaysInRoot(file)) {
      return true;
    }
  }
  return false;
}

void Resources::ReportWrongKind(std::string_view path) {
  Log::Error("[Resources] {0}.asset.json is not of the kind asked for", path);
}

void Resources::ReleaseUnused() {
  State& state = GetState();
  // Releasing a template may release what it held (its assets), so trim until nothing changes.
  bool dropped = true;
  // Suppose an unused template holds the last other reference to an asset that sorts before it.
  // The first pass skips the asset and drops the template, the second drops the asset, and the
  // third finds nothing and ends the loop.
  while (dropped) {
    dropped = false;
    for (auto it = state.cache.begin(); it != state.cache.end();) {
      if (it->second.use_count() == 1) {
        // The entry leaves the map before the object is destroyed, so a destructor that looks at
        // the cache no longer finds it.
        std::shared_ptr<void> last = std::move(it->second);
        it = state.cache.erase(it);
        last.reset();
        dropped = true;
      } else {
        ++it;
      }
    }
  }
}

void Resources::Clear() {
  GetState().cache.clear();
}

size_t Resources::CachedCount() {
  return GetState().cache.size();
}

}  // namespace kestrel
