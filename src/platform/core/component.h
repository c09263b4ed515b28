#pragma once
// The base of every behaviour attached to an object. The world calls the virtual callbacks below;
// a kind only pays for the per-step, per-frame and late-frame callbacks it overrides.
//
// Order, for each component:
// - OnCreate once, when its object is first active in a scene (for a batch such as a scene load
//   or an instantiated hierarchy: every OnCreate of the batch, then every OnEnable);
// - OnEnable each time it becomes enabled on an active object, OnDisable each time that ends;
// - OnStart once, at the first phase boundary after its first OnEnable, so that whoever created
//   it may set it up first; always before its first OnStep, OnFrame or OnLateFrame;
// - OnStep each fixed step, OnFrame each frame, OnLateFrame after routines, while active, enabled
//   and started;
// - OnDestroy at the end of the frame in which it (or its object) was destroyed, after OnDisable.
// A component destroyed, disabled or deactivated gets no further callback in the same dispatch.
// Objects outside every scene (templates) never get callbacks.

#include <string>

#include "platform/core/handle.h"
#include "platform/time/routine.h"
#include "platform/time/routine_scheduler.h"

namespace kestrel {

class Object;
class World;
struct ComponentKind;

class Component {
 public:
  Component() = default;
  // Copies carry the authored state only (the enabled flag); identity and lifecycle are fresh.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnQuit() {}

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in a scene, and not being destroyed.
  bool IsActiveAndEnabled() const;
  // True from the moment Destroy was asked for it or its object.
  bool IsDestroying() const { return destroying_; }

  Object& GetObject() const { return *object_; }
  World& GetWorld() const;
  const ComponentKind& Kind() const { return *kind_; }
  // Named so that subclasses can still declare Handle<T> members.
  Handle<Component> GetHandle() const { return Handle<Component>(this); }

  // Runs the routine at once to its first wait, owned by this component. Refused (with a log
  // line, giving an empty handle) unless the component has been created on an active object.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle routine);
  void StopAllRoutines();
  // The owner id this component's routines run under.
  RoutineOwnerId RoutineOwner() const { return id_.Packed(); }

 private:
  friend class World;
  friend class Object;
  friend HandleId IdOf(const Component* component);

  void UpdateDispatchable() { dispatchable_ = started_ && enable_called_ && !destroying_; }

  Object* object_ = nullptr;
  const ComponentKind* kind_ = nullptr;
  HandleId id_;
  // Creation order across the world; ties between equal priorities break on it.
  std::uint64_t sequence_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool enable_called_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool destroying_ = false;
  // Made inside a creation batch that has not been committed yet.
  bool awaiting_batch_ = false;
  bool has_routines_ = false;
  // Released this destroy round; about to be freed.
  bool dead_ = false;
  // Started, enabled and not being destroyed: the one test the per-frame loops make.
  bool dispatchable_ = false;
};

}  // namespace kestrel
