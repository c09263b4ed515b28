#pragma once
// The world owns every object, runs the frame loop and hands out the clocks and routines of one
// running game. Each frame:
//   input hooks;
//   0..N fixed steps, each: OnStep, then step hooks (physics);
//   OnFrame, frame hooks; routines resume; OnLateFrame, late hooks; render hooks;
//   end of frame: deferred destroys, end-of-frame tasks (scene switches) and the destroys they
//   ask for, then end-of-frame hooks (preference commits).
// Pending OnStart calls run at each phase boundary before a dispatch. Within a phase, components
// are called by kind priority, then creation order. Destroy is deferred to the end of the frame,
// is idempotent and safe from any callback; a destroyed thing is skipped by every later callback
// and by Find at once, and its handles read empty after the end of the frame.
// Main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/time/game_time.h"
#include "platform/time/routine_scheduler.h"

namespace kestrel {

class Pools;

enum class Phase { kInput, kStep, kFrame, kLateFrame, kRender, kEndOfFrame };
inline constexpr int kPhaseCount = 6;

using PhaseHookId = std::uint64_t;

class World {
 public:
  World();
  // Frees everything without further callbacks; routines are stopped first.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that ran or was made last (nullptr when none lives).
  static World* Current();
  // Also points Time::Current() at this world's clocks.
  void MakeCurrent();

  // A headless world draws nothing (no window, no camera rendering): what exists only to be
  // seen, such as particles, skips its work there, while everything play reads of it stays the
  // same. Off unless the run that makes the world says so.
  void SetHeadless(bool headless) { headless_ = headless; }
  bool IsHeadless() const { return headless_; }

  GameTime& Time() { return time_; }
  const GameTime& Time() const { return time_; }
  RoutineScheduler& Routines() { return routines_; }
  Pools& GetPools() { return *pools_; }

  // An empty active object in the active scene (or the given one).
  Object& CreateObject(std::string name);
  Object& CreateObject(std::string name, SceneId scene);
  // An object outside every scene: its components never get callbacks and Find never sees it.
  // Templates are built from these and copied with Instantiate.
  Object& CreateDormantObject(std::string name);

  // Copies `source` and its subtree (live or dormant) with their components, pointing references
  // between them at the copies. The copy's root is placed at the world pose given, under
  // `parent` if any, in the parent's scene or else the active scene. Returns after OnCreate and
  // OnEnable of the copies (unless a creation batch is open); OnStart waits for the next phase
  // boundary, so the caller may set up or remove components first. nullptr (and a log line) for
  // a missing source.
  Object* Instantiate(const Object* source, Vector3 position, const Quaternion& rotation,
                      Object* parent = nullptr);
  // The same, keeping the source's local pose under the new parent.
  Object* Instantiate(const Object* source, Object* parent = nullptr);

  // Deferred to the end of the frame (the first end of frame at least `delay` scaled seconds
  // later); a second call does nothing. Null is ignored.
  void Destroy(Object* object, double delay = 0.0);
  void Destroy(Component* component, double delay = 0.0);

  // First active object with that name in any loaded scene, by creation order.
  Object* Find(std::string_view name) const;
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  // Components on active objects in loaded scenes, in creation order (disabled ones included).
  template <typename T>
  T* FindComponent() const {
    for (Component* component : components_) {
      if (IsFindable(*component)) {
        if (T* typed = dynamic_cast<T*>(component)) {
          return typed;
        }
      }
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> found;
    for (Component* component : components_) {
      if (IsFindable(*component)) {
        if (T* typed = dynamic_cast<T*>(component)) {
          found.push_back(typed);
        }
      }
    }
    return found;
  }

  SceneId ActiveScene() const { return active_scene_; }
  // New objects go to the active scene. The dormant scene cannot be made active.
  void SetActiveScene(SceneId scene);
  // Root objects of a scene, in creation order, leaving out those being destroyed.
  std::vector<Object*> ObjectsInScene(SceneId scene) const;
  // Moves a root object and its subtree to another scene; false (with a log line) for a child,
  // a dormant object or the dormant scene.
  bool MoveToScene(Object& root, SceneId scene);
  // Destroys every object of the scene (deferred as Destroy is).
  void DestroyScene(SceneId scene);

  // One frame of `real_dt` seconds.
  void RunFrame(double real_dt);
  PhaseHookId AddPhaseHook(Phase phase, std::function<void()> hook);
  // A hook that belongs to a component: it is skipped while the component is being destroyed and
  // dropped once the component is gone, so a registration never outlives its registrant.
  PhaseHookId AddPhaseHook(Phase phase, std::function<void()> hook, const Component& owner);
  void RemovePhaseHook(PhaseHookId id);
  // Runs once at the coming end of frame, after the deferred destroys, in the order given.
  void RunAtEndOfFrame(std::function<void()> task);
  // OnQuit to every created component, in creation order.
  void Quit();

  // Live objects, dormant ones included.
  size_t ObjectCount() const { return objects_.size(); }

 private:
  friend class Object;
  friend class Component;
  friend class CreationBatch;

  struct Hook {
    PhaseHookId id;
    std::function<void()> run;
    Handle<Component> owner;
    bool owned = false;
  };
  struct DelayedDestroy {
    HandleId id;
    bool is_object;
    std::chrono::nanoseconds due;
  };

  Object& MakeObject(std::string name, SceneId scene);
  void OnAttached(Component& component);
  bool IsLive(const Component& component) const;
  bool IsFindable(const Component& component) const;
  void CallCreate(Component& component);
  void CallEnable(Component& component);
  void CallDisable(Component& component);
  void ActivateSubtree(Object& object);
  void DeactivateSubtree(Object& object);

  void BeginBatch() { ++batch_depth_; }
  void EndBatch();

  Object* Copy(const Object* source, Object* parent, const Vector3* position,
               const Quaternion* rotation);
  Object* CloneTree(const Object& source, Object* parent, SceneId scene,
                    std::vector<std::pair<Component*, Component*>>& components,
                    std::vector<std::pair<HandleId, HandleId>>& map);

  void RunHooks(Phase phase);
  void RunStarts();
  void MergePending();
  void Dispatch(std::vector<Component*>& list, void (Component::*callback)());
  void EndOfFrame();
  void ProcessDelayed();
  void ProcessDestroys();

  GameTime time_;
  RoutineScheduler routines_;
  std::unique_ptr<Pools> pools_;

  std::vector<std::unique_ptr<Object>> objects_;
  // Every component in creation order.
  std::vector<Component*> components_;
  // Per-phase lists, sorted by priority then creation; new entries wait in pending_ until the
  // next dispatch so that a dispatch never sees its list move under it.
  std::vector<Component*> step_list_;
  std::vector<Component*> frame_list_;
  std::vector<Component*> late_list_;
  std::vector<Component*> pending_;
  std::vector<Handle<Component>> starts_;
  std::vector<Handle<Component>> batch_;
  int batch_depth_ = 0;

  std::vector<Handle<Object>> destroy_objects_;
  std::vector<Handle<Component>> destroy_components_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<std::function<void()>> end_tasks_;
  std::vector<Hook> hooks_[kPhaseCount];
  PhaseHookId next_hook_id_ = 1;
  std::uint64_t next_sequence_ = 1;
  SceneId active_scene_ = 0;
  bool headless_ = false;
};

// Destroys through the target's own world; null is ignored.
void Destroy(Object* object, double delay = 0.0);
void Destroy(Component* component, double delay = 0.0);

// Objects made while a batch is open get no callbacks until Commit: then every OnCreate of the
// batch runs, then every OnEnable. Starts follow at the next phase boundary as usual. Batches
// nest (only the outermost commit calls back); a batch left without Commit commits as it closes.
class CreationBatch {
 public:
  explicit CreationBatch(World& world);
  ~CreationBatch();
  CreationBatch(const CreationBatch&) = delete;
  CreationBatch& operator=(const CreationBatch&) = delete;
  void Commit();

 private:
  World* world_;
  bool open_ = true;
};

}  // namespace kestrel
