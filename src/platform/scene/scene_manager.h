#pragma once
// Loads and unloads the scenes of the catalogue (scene_catalog.h) into a World, by name, build
// index or addressable key. Promises:
// - every load happens at the end of the frame it was asked in, after that frame's destroys, in
//   the order asked (addressable loads of the same frame by priority, higher first);
// - a single load replaces every loaded scene (and whatever was made before the first load)
//   except the objects kept across loads: the old objects hear OnDisable and OnDestroy before
//   any OnCreate of the new scene, and every OnCreate of the new scene runs before any OnEnable,
//   every OnEnable before any OnStart; a routine of a replaced component dies with it;
// - an additive load adds a scene beside the others (not made active);
// - an operation is done once its scene's objects exist and are findable, so a routine awaiting
//   it resumes (next frame) with the scene in place;
// - a scene file with problems is not loaded at all: its problems are logged naming file, object
//   and field, the scenes already loaded stay, and the operation ends unsuccessful.
// One manager per world; Current() is the last one made. Main thread only.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/scene/scene_catalog.h"
#include "platform/time/async_operation.h"

namespace kestrel {

enum class SceneLoadMode { kSingle, kAdditive };

// What IdOf gives for a scene that is not loaded: an id no object ever has.
inline constexpr SceneId kNoScene = std::numeric_limits<SceneId>::min();

class SceneLoadOperation : public AsyncOperation {
 public:
  // Meaningful once done: the scene was loaded.
  bool Succeeded() const { return succeeded_; }
  // The catalogue name of the scene asked for (empty when a key named no scene).
  const std::string& SceneName() const { return scene_name_; }

 private:
  friend class SceneManager;
  std::string scene_name_;
  bool succeeded_ = false;
};

class SceneManager {
 public:
  // Reads the catalogue from the resource root (see Resources::SetRoot).
  explicit SceneManager(World& world);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Null when no manager lives.
  static SceneManager* Current();

  const SceneCatalog& Catalog() const { return catalog_; }

  // Queues a load for the end of the frame; false (with a log line) for a scene not in the
  // catalogue.
  bool Load(std::string_view name, SceneLoadMode mode = SceneLoadMode::kSingle);
  bool Load(int build_index, SceneLoadMode mode = SceneLoadMode::kSingle);
  // The same, with an operation to wait on; an unknown name gives an operation already done and
  // unsuccessful.
  std::shared_ptr<SceneLoadOperation> LoadAsync(std::string_view name,
                                                SceneLoadMode mode = SceneLoadMode::kSingle);
  // Adds the scene an addressable key names. Unknown keys end at once, unsuccessful, with a log
  // line.
  std::shared_ptr<SceneLoadOperation> LoadByKey(std::string_view key, int priority = 0);
  // Destroys a loaded scene's objects (at the end of the frame, as Destroy does). The last
  // loaded scene cannot be unloaded; unloading the active scene makes the first other one active.
  bool Unload(std::string_view name);

  // Empty and -1 before the first load.
  std::string ActiveSceneName() const;
  int ActiveSceneIndex() const;
  // False (with a log line) when no loaded scene has that name.
  bool SetActive(std::string_view name);
  // Moves a root object into a loaded scene.
  bool MoveToScene(Object& root, std::string_view name);
  bool IsLoaded(std::string_view name) const;
  // The world's id for a loaded scene (for World::ObjectsInScene); kNoScene when none by that
  // name is loaded.
  SceneId IdOf(std::string_view name) const;
  // Names of the loaded scenes, in load order.
  std::vector<std::string> LoadedScenes() const;
  // Called with a scene's catalogue name once its objects are built and before any of their
  // creation callbacks, so what it sets on them is what their OnCreate sees. Empty: none.
  void SetBuiltHook(std::function<void(const std::string& scene)> hook) {
    built_hook_ = std::move(hook);
  }

 private:
  struct Request {
    const SceneEntry* entry;
    SceneLoadMode mode;
    std::shared_ptr<SceneLoadOperation> operation;
    int priority;
  };
  struct Loaded {
    std::string name;
    int build_index;
    SceneId id;
    std::vector<std::shared_ptr<void>> held;
  };

  void Queue(const SceneEntry& entry, SceneLoadMode mode,
             std::shared_ptr<SceneLoadOperation> operation, int priority);
  void ProcessRequests();
  void Process(const Request& request);
  void Finish(const std::shared_ptr<SceneLoadOperation>& operation, bool succeeded);
  void CommitPending();
  const Loaded* FindLoaded(std::string_view name) const;

  World& world_;
  SceneCatalog catalog_;
  std::vector<Loaded> loaded_;
  std::vector<Request> requests_;
  // A single load's new scene, held uncommitted until the old scenes' destroys have run.
  std::unique_ptr<CreationBatch> pending_batch_;
  std::vector<std::shared_ptr<SceneLoadOperation>> pending_operations_;
  PhaseHookId commit_hook_ = 0;
  // End-of-frame tasks outlive nothing: they check this token before touching the manager.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::function<void(const std::string&)> built_hook_;
  SceneId next_id_ = 1;
};

}  // namespace kestrel
