/*
 * Queues scene loads, builds the scenes at the end of the frame and holds their objects back until
 * a later commit. A load passes through Queue, ProcessRequests and Process; a failed one finishes
 * its operation there, while a built one waits in pending_operations_. CommitPending, a phase hook
 * on the world, then commits the shared batch and finishes those operations. loaded_ records each
 * scene in load order, and the query, activation and unload methods work from it. The world must
 * outlive the manager, whose destructor still calls it.
 */
#include "platform/scene/scene_manager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_description.h"

namespace kestrel {
namespace {

SceneManager* g_current = nullptr;

// Objects made before the first load live in the world's first scene; a single load replaces
// them like any other scene.
constexpr SceneId kInitialScene = 0;

}  // namespace

SceneManager::SceneManager(World& world) : world_(world) {
  catalog_.Load();
  commit_hook_ = world_.AddPhaseHook(Phase::kEndOfFrame, [this] { CommitPending(); });
  g_current = this;
}

// The world may still hold a queued task and the commit hook, and both capture this manager.
// Clearing the token makes the task do nothing, and removing the hook stops CommitPending from
// running on a dead object.
SceneManager::~SceneManager() {
  *alive_ = false;
  world_.RemovePhaseHook(commit_hook_);
  pending_batch_.reset();
  // An older manager destroyed after a newer one was made must not clear the newer one's
  // registration.
  if (g_current == this) {
    g_current = nullptr;
  }
}

SceneManager* SceneManager::Current() {
  return g_current;
}

bool SceneManager::Load(std::string_view name, SceneLoadMode mode) {
  const SceneEntry* entry = catalog_.Find(name);
  if (entry == nullptr) {
    Log::Error("[Scenes] no scene named \"{0}\" in the catalogue", name);
    return false;
  }
  // With no operation to report to, true means only that the request was queued. A file that later
  // fails to parse or build shows up in the log alone.
  Queue(*entry, mode, nullptr, 0);
  return true;
}

bool SceneManager::Load(int build_index, SceneLoadMode mode) {
  const SceneEntry* entry = catalog_.FindByIndex(build_index);
  if (entry == nullptr) {
    Log::Error("[Scenes] no scene with build index {0} in the catalogue", build_index);
    return false;
  }
  Queue(*entry, mode, nullptr, 0);
  return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(std::string_view name,
                                                            SceneLoadMode mode) {
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->scene_name_ = std::string(name);
  const SceneEntry* entry = catalog_.Find(name);
  if (entry == nullptr) {
    Log::Error("[Scenes] no scene named \"{0}\" in the catalogue", name);
    // Finished before it is returned, so the caller receives an operation that is already complete
    // and needs no frame to pass.
    Finish(operation, false);
    return operation;
  }
  Queue(*entry, mode, operation, 0);
  return operation;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadByKey(std::string_view key, int priority) {
  auto operation = std::make_shared<SceneLoadOperation>();
  const SceneEntry* entry = catalog_.FindByKey(key);
  if (entry == nullptr) {
    Log::Error("[Scenes] no scene under the key \"{0}\"", key);
    Finish(operation, false);
    return operation;
  }
  operation->scene_name_ = entry->name;
  Queue(*entry, SceneLoadMode::kAdditive, operation, priority);
  return operation;
}

void SceneManager::Queue(const SceneEntry& entry, SceneLoadMode mode,
                         std::shared_ptr<SceneLoadOperation> operation, int priority) {
  // The first request schedules one task for the whole queue; later ones join it until
  // ProcessRequests empties the queue. The request keeps a pointer into catalog_, so the catalogue
  // must not be reloaded while requests wait.
  if (requests_.empty()) {
    world_.RunAtEndOfFrame([this, alive = std::weak_ptr<bool>(alive_)] {
      if (auto token = alive.lock(); token && *token) {
        ProcessRequests();
      }
    });
  }
  requests_.push_back({&entry, mode, std::move(operation), priority});
}

void SceneManager::ProcessRequests() {
  std::vector<Request> requests;
  // Taking the queue first lets a load asked for during processing, such as from the built hook,
  // start a new queue and schedule its own task.
  requests.swap(requests_);
  // The sort must be stable to keep the asking order among equals: priorities 0, 5, 0 run as 5,
  // then the two zeros as asked. Loads by name or index carry 0, so a key load with a positive
  // priority goes ahead of them too.
  std::stable_sort(requests.begin(), requests.end(),
                   [](const Request& a, const Request& b) { return a.priority > b.priority; });
  if (!pending_batch_) {
    pending_batch_ = std::make_unique<CreationBatch>(world_);
  }
  for (const Request& request : requests) {
    Process(request);
  }
}

// Parses and builds before touching any loaded scene, so a failure can return early with the old
// scenes intact.
void SceneManager::Process(const Request& request) {
  const SceneEntry& entry = *request.entry;
  const std::string file_name = std::string(SceneCatalog::kFolder) + "/" + entry.file;
  std::optional<std::filesystem::path> file = Resources::Resolve(file_name, "");
  SceneParseResult parsed;
  if (file) {
    parsed = ReadSceneDescription(file_name, *file);
  } else {
    parsed.errors.push_back({file_name, "", "", "refused path"});
  }
  SceneBuildResult built;
  // The id is used up even when the load fails, so a later scene never shares it.
  const SceneId id = next_id_++;
  if (parsed.Ok()) {
    built = BuildScene(parsed.description, world_, id);
  }
  const std::vector<ContentError>& errors = parsed.Ok() ? built.errors : parsed.errors;
  if (!errors.empty()) {
    for (const ContentError& error : errors) {
      Log::Error("[Scenes] {0}", error.Text());
    }
    Log::Error("[Scenes] scene \"{0}\" not loaded: {1} problem(s) in {2}", entry.name,
               errors.size(), file_name);
    Finish(request.operation, false);
    return;
  }
  const bool replaces = request.mode == SceneLoadMode::kSingle;
  // The new scene is not in loaded_ yet, so this loop cannot destroy it.
  if (replaces) {
    world_.DestroyScene(kInitialScene);
    for (const Loaded& loaded : loaded_) {
      world_.DestroyScene(loaded.id);
    }
    loaded_.clear();
  }
  // An additive load also becomes active when the initial scene still is, as with a first load
  // that is additive.
  if (replaces || world_.ActiveScene() == kInitialScene) {
    world_.SetActiveScene(id);
  }
  loaded_.push_back({entry.name, entry.build_index, id, std::move(built.held)});
  if (built_hook_) {
    built_hook_(entry.name);
  }
  if (request.operation) {
    pending_operations_.push_back(request.operation);
  }
}

void SceneManager::CommitPending() {
  if (!pending_batch_) {
    return;
  }
  // By now the replaced scenes' destroys have run, so the new scene's callbacks come after the
  // old scene's last ones.
  std::unique_ptr<CreationBatch> batch = std::move(pending_batch_);
  batch->Commit();
  std::vector<std::shared_ptr<SceneLoadOperation>> operations;
  operations.swap(pending_operations_);
  for (const auto& operation : operations) {
    Finish(operation, true);
  }
}

void SceneManager::Finish(const std::shared_ptr<SceneLoadOperation>& operation, bool succeeded) {
  if (!operation) {
    return;
  }
  // Set before Complete so that whoever is woken by completion reads the final result.
  operation->succeeded_ = succeeded;
  operation->Complete();
}

bool SceneManager::Unload(std::string_view name) {
  auto it = std::find_if(loaded_.begin(), loaded_.end(),
                         [name](const Loaded& loaded) { return loaded.name == name; });
  if (it == loaded_.end()) {
    Log::Error("[Scenes] cannot unload \"{0}\": not loaded", name);
    return false;
  }
  if (loaded_.size() == 1) {
    Log::Error("[Scenes] cannot unload \"{0}\": it is the only scene loaded", name);
    return false;
  }
  // Copied because erase invalidates the iterator, and the id is still needed afterwards.
  const SceneId id = it->id;
  world_.DestroyScene(id);
  loaded_.erase(it);
  // Checked after the erase, so front() is a remaining scene; the size check above guarantees
  // there is one. With A and B loaded and A active, unloading A activates B.
  if (world_.ActiveScene() == id) {
    world_.SetActiveScene(loaded_.front().id);
  }
  return true;
}

// Gives the earliest match when a scene is loaded twice. The pointer goes into loaded_, so it is
// good only until that vector changes.
const SceneManager::Loaded* SceneManager::FindLoaded(std::string_view name) const {
  for (const Loaded& loaded : loaded_) {
    if (loaded.name == name) {
      return &loaded;
    }
  }
  return nullptr;
}

std::string SceneManager::ActiveSceneName() const {
  for (const Loaded& loaded : loaded_) {
    if (loaded.id == world_.ActiveScene()) {
      return loaded.name;
    }
  }
  return "";
}

int SceneManager::ActiveSceneIndex() const {
  for (const Loaded& loaded : loaded_) {
    if (loaded.id == world_.ActiveScene()) {
      return loaded.build_index;
    }
  }
  return -1;
}

bool SceneManager::SetActive(std::string_view name) {
  const Loaded* loaded = FindLoaded(name);
  if (loaded == nullptr) {
    Log::Error("[Scenes] cannot make \"{0}\" active: not loaded", name);
    return false;
  }
  world_.SetActiveScene(loaded->id);
  return true;
}

bool SceneManager::MoveToScene(Object& root, std::string_view name) {
  const Loaded* loaded = FindLoaded(name);
  if (loaded == nullptr) {
    Log::Error("[Scenes] cannot move \"{0}\" to \"{1}\": not loaded", root.Name(), name);
    return false;
  }
  return world_.MoveToScene(root, loaded->id);
}

bool SceneManager::IsLoaded(std::string_view name) const {
  return FindLoaded(name) != nullptr;
}

SceneId SceneManager::IdOf(std::string_view name) const {
  const Loaded* loaded = FindLoaded(name);
  return loaded != nullptr ? loaded->id : kNoScene;
}

std::vector<std::string> SceneManager::LoadedScenes() const {
  std::vector<std::string> names;
  for (const Loaded& loaded : loaded_) {
    names.push_back(loaded.name);
  }
  return names;
}

}  // namespace kestrel
