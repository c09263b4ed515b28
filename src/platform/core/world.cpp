/*
 * Runs a world of objects and components: creates and clones them, sends their lifecycle
 * callbacks, drives the frame and frees what was destroyed. A new component gets an id and a
 * sequence number, hears OnCreate and OnEnable at once or when the open batch ends, and is queued
 * for OnStart; MergePending then sorts it into the lists that Dispatch walks. Destroy only marks
 * and queues, and ProcessDestroys sends the last callbacks and releases memory at the end of the
 * frame. Callbacks may create or destroy things at almost any point, so queues hold handles that
 * are looked up again before use, and state flags are set before the callback they guard.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"

namespace kestrel {

namespace {

// Not owned; it follows the latest MakeCurrent and is cleared when that world is destroyed.
World* g_current = nullptr;

}  // namespace

World::World() : routines_(time_), pools_(std::make_unique<Pools>(*this)) {
  // The owner arrives as a packed handle id. It may no longer resolve by the time the error is
  // reported, in which case the message goes out without a name.
  routines_.SetErrorHook([](RoutineHandle, RoutineOwnerId owner, std::string_view what) {
    const Component* component = Handle<Component>::FromId(HandleId::FromPacked(owner)).Get();
    if (component != nullptr) {
      Log::Error("[Routine] a routine of {0} on \"{1}\" failed: {2}", component->Kind().name,
                 component->GetObject().Name(), what);
    } else {
      Log::Error("[Routine] a routine failed: {0}", what);
    }
  });
  MakeCurrent();
}

World::~World() {
  // Routines and pools go first, while the objects still exist. Ids are released before objects_
  // is cleared because components_ holds plain pointers into those objects. No OnDisable or
  // OnDestroy is sent from here.
  routines_.StopAll();
  pools_.reset();
  for (Component* component : components_) {
    handle_detail::Table::Release(component->id_);
  }
  for (auto& object : objects_) {
    handle_detail::Table::Release(object->id_);
  }
  objects_.clear();
  if (g_current == this) {
    g_current = nullptr;
    kestrel::Time::SetCurrent(nullptr);
  }
}

World* World::Current() {
  return g_current;
}

// The world pointer and the current time source are switched together, so both refer to the same
// world.
void World::MakeCurrent() {
  g_current = this;
  kestrel::Time::SetCurrent(&time_);
}

Object& World::MakeObject(std::string name, SceneId scene) {
  std::unique_ptr<Object> made(new Object(*this, std::move(name), scene));
  Object& object = *made;
  object.id_ = handle_detail::Table::Allocate(&object, true);
  // Objects and components draw from the same counter, so a sequence number gives creation order
  // across both.
  object.sequence_ = next_sequence_++;
  objects_.push_back(std::move(made));
  return object;
}

Object& World::CreateObject(std::string name) {
  return MakeObject(std::move(name), active_scene_);
}

Object& World::CreateObject(std::string name, SceneId scene) {
  return MakeObject(std::move(name), scene);
}

// Objects in the dormant scene are passed over by the find methods, and IsLive keeps their
// components from hearing OnCreate and OnEnable.
Object& World::CreateDormantObject(std::string name) {
  return MakeObject(std::move(name), kDormantScene);
}

// ---- lifecycle ------------------------------------------------------------------------------

void World::OnAttached(Component& component) {
  component.id_ = handle_detail::Table::Allocate(&component, false);
  component.sequence_ = next_sequence_++;
  components_.push_back(&component);
  // A component whose kind overrides no phase is never dispatched, so it stays out of the sorted
  // lists.
  if (component.kind_->phases != 0) {
    pending_.push_back(&component);
  }
  // On an object that is already going away the component hears nothing and is freed along with
  // the object.
  if (component.object_->destroying_) {
    component.destroying_ = true;
    return;
  }
  // Inside a batch the callbacks wait for EndBatch, which finds the component through this handle
  // if it still exists.
  if (batch_depth_ > 0) {
    component.awaiting_batch_ = true;
    batch_.push_back(Handle<Component>(&component));
    return;
  }
  CallCreate(component);
  CallEnable(component);
}

// Decides whether callbacks may be sent. IsFindable differs in one point: a component still
// waiting for its batch can be found, though it has not heard OnCreate.
bool World::IsLive(const Component& component) const {
  const Object& object = *component.object_;
  return !component.awaiting_batch_ && !component.destroying_ && object.active_in_hierarchy_ &&
         object.scene_ != kDormantScene;
}

bool World::IsFindable(const Component& component) const {
  const Object& object = *component.object_;
  return !component.destroying_ && object.active_in_hierarchy_ && object.scene_ != kDormantScene;
}

// Whether the component is enabled plays no part here, so a disabled one on an active object still
// hears OnCreate. If the component is not live yet the flag stays clear, and ActivateSubtree can
// try again later.
void World::CallCreate(Component& component) {
  if (component.created_ || !IsLive(component)) {
    return;
  }
  component.created_ = true;
  component.OnCreate();
}

void World::CallEnable(Component& component) {
  if (!component.created_ || !component.enabled_ || component.enable_called_ ||
      !IsLive(component)) {
    return;
  }
  component.enable_called_ = true;
  component.UpdateDispatchable();
  // OnStart comes once in a component's life, so enabling it again after it started queues
  // nothing. The queue entry is made before OnEnable, which may itself disable the component;
  // RunStarts checks for that.
  if (!component.started_ && !component.start_queued_) {
    component.start_queued_ = true;
    starts_.push_back(Handle<Component>(&component));
  }
  component.OnEnable();
}

void World::CallDisable(Component& component) {
  // Pairs each OnDisable with an earlier OnEnable; a component that never heard the one does not
  // hear the other, and a repeated call does nothing.
  if (!component.enable_called_) {
    return;
  }
  component.enable_called_ = false;
  component.UpdateDispatchable();
  component.StopAllRoutines();
  component.OnDisable();
}

namespace {

// Gathers the components of a subtree, an object's own before its children's. Handles are stored
// because callbacks run over the result may destroy entries or change the tree.
void CollectComponents(Object& object, bool active_only, std::vector<Handle<Component>>& out) {
  if (active_only && !object.ActiveInHierarchy()) {
    return;
  }
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    out.push_back(Handle<Component>(object.ComponentAt(i)));
  }
  for (Object* child : object.Children()) {
    CollectComponents(*child, active_only, out);
  }
}

}  // namespace

// Two passes, so every component in the subtree that can be created has heard OnCreate before the
// first OnEnable, which may then rely on its neighbours.
void World::ActivateSubtree(Object& object) {
  std::vector<Handle<Component>> components;
  CollectComponents(object, true, components);
  for (const auto& handle : components) {
    if (Component* component = handle.Get()) {
      CallCreate(*component);
    }
  }
  for (const auto& handle : components) {
    if (Component* component = handle.Get()) {
      CallEnable(*component);
    }
  }
}

void World::DeactivateSubtree(Object& object) {
  std::vector<Handle<Component>> components;
  // Inactive objects are included; CallDisable passes over components that were not enabled.
  CollectComponents(object, false, components);
  for (const auto& handle : components) {
    if (Component* component = handle.Get()) {
      CallDisable(*component);
      // Also a disabled component's routines (started from OnCreate): deactivation ends them.
      component->StopAllRoutines();
    }
  }
}

void World::EndBatch() {
  // Batches nest: with a depth of 2 the first call only lowers it to 1, and the second runs the
  // callbacks. A call without an open batch is ignored.
  if (batch_depth_ == 0 || --batch_depth_ > 0) {
    return;
  }
  std::vector<Handle<Component>> batch;
  // The list is emptied before any callback runs, so a batch opened inside OnCreate fills a fresh
  // list and not the one being walked.
  batch.swap(batch_);
  // All waiting flags are cleared before the first OnCreate, so IsLive gives the same answer for
  // early and late members of the batch.
  for (const auto& handle : batch) {
    if (Component* component = handle.Get()) {
      component->awaiting_batch_ = false;
    }
  }
  for (const auto& handle : batch) {
    if (Component* component = handle.Get()) {
      CallCreate(*component);
    }
  }
  for (const auto& handle : batch) {
    if (Component* component = handle.Get()) {
      CallEnable(*component);
    }
  }
}

CreationBatch::CreationBatch(World& world) : world_(&world) {
  world.BeginBatch();
}

CreationBatch::~CreationBatch() {
  Commit();
}

// Closes the batch at most once, so the destructor does nothing after an explicit Commit and
// otherwise ends the batch when the scope is left.
void CreationBatch::Commit() {
  if (open_) {
    open_ = false;
    world_->EndBatch();
  }
}

// ---- cloning --------------------------------------------------------------------------------

Object* World::CloneTree(const Object& source, Object* parent, SceneId scene,
                         std::vector<std::pair<Component*, Component*>>& components,
                         std::vector<std::pair<HandleId, HandleId>>& map) {
  // Copies one object and then its children, recording old and new ids in map for Remapper. Fields
  // are written directly, not through setters, so nothing is announced while the tree is half
  // built. The caller must hold a batch open, or Attach would send callbacks before the references
  // are fixed.
  Object& copy = MakeObject(source.name_, scene);
  copy.tag_ = source.tag_;
  copy.layer_ = source.layer_;
  copy.active_self_ = source.active_self_;
  copy.parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(&copy);
  }
  // The copy's activity follows its new parent, not the source's: an active source copied under an
  // inactive parent is inactive.
  copy.active_in_hierarchy_ =
      source.active_self_ && (parent == nullptr || parent->active_in_hierarchy_);
  const Transform& from = source.transform_;
  copy.transform_.local_position_ = from.local_position_;
  copy.transform_.local_rotation_ = from.local_rotation_;
  copy.transform_.local_scale_ = from.local_scale_;
  // Each copied child is marked stale as well, which keeps the rule MarkDirty relies on: nothing
  // clean below a stale parent.
  copy.transform_.dirty_ = true;
  map.emplace_back(source.id_, copy.id_);

  for (const auto& component : source.components_) {
    const ComponentKind& kind = *component->kind_;
    if (!kind.clone) {
      Log::Warning("[World] \"{0}\": {1} cannot be copied and is left out of the copy",
                   source.name_, kind.name);
      continue;
    }
    std::unique_ptr<Component> made = kind.clone(*component);
    // The plain pointer is taken before ownership moves into the copy.
    Component* made_ptr = made.get();
    copy.Attach(std::move(made), kind);
    components.emplace_back(component.get(), made_ptr);
    map.emplace_back(component->id_, made_ptr->id_);
  }
  for (const Object* child : source.children_) {
    CloneTree(*child, &copy, scene, components, map);
  }
  return &copy;
}

namespace {

// Redirects references inside a copied tree. An id found in the map is replaced by its copy's id;
// any other, such as a reference to an object outside the tree, is left as it is, so the copy
// shares that target with the source.
class Remapper final : public FieldVisitor {
 public:
  explicit Remapper(const std::vector<std::pair<HandleId, HandleId>>& pairs) {
    map_.reserve(pairs.size());
    for (const auto& [from, to] : pairs) {
      map_.emplace(from.Packed(), to);
    }
  }
  void VisitHandle(HandleId& id) override {
    auto it = map_.find(id.Packed());
    if (it != map_.end()) {
      id = it->second;
    }
  }
  // A bound method refers to its target by handle, so the target is redirected like any other
  // reference.
  void VisitMethod(MethodBinding& binding) override {
    VisitHandle(binding.MutableTarget().MutableId());
  }

 private:
  std::unordered_map<std::uint64_t, HandleId> map_;
};

}  // namespace

Object* World::Instantiate(const Object* source, Vector3 position, const Quaternion& rotation,
                           Object* parent) {
  return Copy(source, parent, &position, &rotation);
}

// Without a position and rotation the copy keeps the source's local pose, now relative to the new
// parent.
Object* World::Instantiate(const Object* source, Object* parent) {
  return Copy(source, parent, nullptr, nullptr);
}

Object* World::Copy(const Object* source, Object* parent, const Vector3* position,
                    const Quaternion* rotation) {
  if (source == nullptr) {
    Log::Error("[World] Instantiate: there is nothing to copy");
    return nullptr;
  }
  if (source->world_ != this || (parent != nullptr && parent->world_ != this)) {
    Log::Error("[World] Instantiate: \"{0}\" belongs to another world", source->name_);
    return nullptr;
  }
  // The scene comes from the parent or the active scene, not from the source, so copying a dormant
  // template without a parent gives a live object.
  const SceneId scene = parent != nullptr ? parent->scene_ : active_scene_;
  BeginBatch();
  std::vector<std::pair<Component*, Component*>> components;
  std::vector<std::pair<HandleId, HandleId>> map;
  Object* copy = CloneTree(*source, parent, scene, components, map);
  // References are redirected only once the whole tree exists, since a component may refer to one
  // that is cloned after it.
  if (!components.empty()) {
    Remapper remapper(map);
    for (const auto& [from, to] : components) {
      to->kind_->VisitReferences(*to, remapper);
    }
  }
  if (position != nullptr && rotation != nullptr) {
    // Placed before the copies hear OnCreate, so they wake where they belong.
    copy->transform_.SetPose(*position, *rotation);
  }
  // If the caller has a batch of its own open, this only lowers the depth and the callbacks wait
  // for the outer end.
  EndBatch();
  return copy;
}

// ---- destruction ----------------------------------------------------------------------------

namespace {

// Only collects; it sets no flag. An object's own components come before those of its children.
void MarkSubtree(Object& object, std::vector<Component*>& marked) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    marked.push_back(object.ComponentAt(i));
  }
  for (Object* child : object.Children()) {
    MarkSubtree(*child, marked);
  }
}

}  // namespace

void World::Destroy(Object* object, double delay) {
  if (object == nullptr || object->destroying_) {
    return;
  }
  if (object->world_ != this) {
    object->world_->Destroy(object, delay);
    return;
  }
  if (delay > 0.0) {
    // The id is stored, not the pointer, since the object may be gone when the time comes. At
    // 2,000,000,000 ns a delay of 0.5 seconds is stored as due at 2,500,000,000 ns.
    delayed_.push_back({object->id_, true, time_.TimeNs() + GameTime::ToNanoseconds(delay)});
    return;
  }
  // The whole subtree is marked at once, so finds and dispatch pass over it for the rest of the
  // frame, while its memory stays valid until ProcessDestroys.
  std::vector<Object*> stack{object};
  while (!stack.empty()) {
    Object* current = stack.back();
    stack.pop_back();
    current->destroying_ = true;
    for (auto& component : current->components_) {
      component->destroying_ = true;
      component->UpdateDispatchable();
      component->StopAllRoutines();
    }
    for (Object* child : current->children_) {
      stack.push_back(child);
    }
  }
  // Only the top object is queued; ProcessDestroys reaches the rest through its children.
  destroy_objects_.push_back(Handle<Object>(object));
}

void World::Destroy(Component* component, double delay) {
  if (component == nullptr || component->destroying_) {
    return;
  }
  if (&component->GetWorld() != this) {
    component->GetWorld().Destroy(component, delay);
    return;
  }
  if (delay > 0.0) {
    delayed_.push_back({component->id_, false, time_.TimeNs() + GameTime::ToNanoseconds(delay)});
    return;
  }
  // Takes the component out of dispatch now; OnDisable, OnDestroy and the release follow in
  // ProcessDestroys.
  component->destroying_ = true;
  component->UpdateDispatchable();
  component->StopAllRoutines();
  destroy_components_.push_back(Handle<Component>(component));
}

void Destroy(Object* object, double delay) {
  if (object != nullptr) {
    object->GetWorld().Destroy(object, delay);
  }
}

void Destroy(Component* component, double delay) {
  if (component != nullptr) {
    component->GetWorld().Destroy(component, delay);
  }
}

void World::ProcessDelayed() {
  if (delayed_.empty()) {
    return;
  }
  // Entries that are due leave the list before any is acted on. One that is due exactly now
  // counts, and one whose target has gone resolves to null, which Destroy ignores.
  std::vector<DelayedDestroy> due;
  std::erase_if(delayed_, [&](const DelayedDestroy& entry) {
    if (entry.due > time_.TimeNs()) {
      return false;
    }
    due.push_back(entry);
    return true;
  });
  for (const DelayedDestroy& entry : due) {
    if (entry.is_object) {
      Destroy(Handle<Object>::FromId(entry.id).Get());
    } else {
      Destroy(Handle<Component>::FromId(entry.id).Get());
    }
  }
}

void World::ProcessDestroys() {
  // Callbacks below may destroy more. Those land in the emptied queues and get a round of their
  // own, so the method returns with both queues empty.
  while (!destroy_objects_.empty() || !destroy_components_.empty()) {
    std::vector<Handle<Object>> roots;
    roots.swap(destroy_objects_);
    std::vector<Handle<Component>> singles;
    singles.swap(destroy_components_);

    std::vector<Component*> ending;
    for (const auto& handle : roots) {
      if (Object* object = handle.Get()) {
        MarkSubtree(*object, ending);
      }
    }
    for (const auto& handle : singles) {
      if (Component* component = handle.Get()) {
        ending.push_back(component);
      }
    }
    std::vector<Handle<Component>> ending_handles;
    ending_handles.reserve(ending.size());
    for (Component* component : ending) {
      ending_handles.push_back(Handle<Component>(component));
    }
    // Everything that goes this round hears OnDisable first, then OnDestroy.
    for (const auto& handle : ending_handles) {
      if (Component* component = handle.Get()) {
        CallDisable(*component);
      }
    }
    for (const auto& handle : ending_handles) {
      Component* component = handle.Get();
      if (component != nullptr && component->created_) {
        // A component can be listed twice, when it was destroyed singly and then with its object.
        // Clearing the flag first makes the second entry pass without another OnDestroy.
        component->created_ = false;
        component->OnDestroy();
      }
    }

    // Free: first take everything out of the lists, then release memory.
    std::vector<Object*> dead_objects;
    for (const auto& handle : roots) {
      Object* root = handle.Get();
      if (root == nullptr) {
        continue;
      }
      // Unlinking before the walk matters when a child was queued ahead of its parent: the child
      // is collected here, and the parent's walk no longer meets it.
      if (root->parent_ != nullptr) {
        std::erase(root->parent_->children_, root);
        root->parent_ = nullptr;
      }
      std::vector<Object*> stack{root};
      while (!stack.empty()) {
        Object* current = stack.back();
        stack.pop_back();
        dead_objects.push_back(current);
        for (Object* child : current->children_) {
          stack.push_back(child);
        }
      }
    }
    std::vector<Component*> dead_components;
    // The component lists are read afresh, so one attached to a dying object during the callbacks
    // is released too.
    for (Object* object : dead_objects) {
      for (auto& component : object->components_) {
        dead_components.push_back(component.get());
      }
    }
    std::vector<Component*> dead_singles;
    for (const auto& handle : singles) {
      Component* component = handle.Get();
      // Components of a dying object are left to that object. This also covers an object destroyed
      // by a callback in this round: its component waits and is freed with it in the next.
      if (component != nullptr && !component->object_->destroying_) {
        dead_singles.push_back(component);
        dead_components.push_back(component);
      }
    }
    for (Component* component : dead_components) {
      handle_detail::Table::Release(component->id_);
      component->dead_ = true;
    }
    for (Object* object : dead_objects) {
      handle_detail::Table::Release(object->id_);
      object->dead_ = true;
    }
    // The flags are read through the plain pointers, so every list must be filtered before the
    // memory goes. The start queue and the batch hold handles and need no filtering.
    if (!dead_components.empty()) {
      auto is_dead = [](const Component* component) { return component->dead_; };
      std::erase_if(components_, is_dead);
      std::erase_if(step_list_, is_dead);
      std::erase_if(frame_list_, is_dead);
      std::erase_if(late_list_, is_dead);
      std::erase_if(pending_, is_dead);
    }
    for (Component* component : dead_singles) {
      auto& owned = component->object_->components_;
      // Dropping the owning pointer frees the component.
      std::erase_if(owned, [&](const auto& held) { return held.get() == component; });
    }
    if (!dead_objects.empty()) {
      std::erase_if(objects_, [](const auto& object) { return object->dead_; });
    }
  }
}

// ---- finding and scenes ---------------------------------------------------------------------

Object* World::Find(std::string_view name) const {
  // Objects are kept in creation order, so among equal names the oldest active one is returned.
  // The cost grows with the number of objects.
  for (const auto& object : objects_) {
    if (object->name_ == name && object->active_in_hierarchy_ && !object->destroying_ &&
        object->scene_ != kDormantScene) {
      return object.get();
    }
  }
  return nullptr;
}

Object* World::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_) {
    if (object->tag_ == tag && object->active_in_hierarchy_ && !object->destroying_ &&
        object->scene_ != kDormantScene) {
      return object.get();
    }
  }
  return nullptr;
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> found;
  for (const auto& object : objects_) {
    if (object->tag_ == tag && object->active_in_hierarchy_ && !object->destroying_ &&
        object->scene_ != kDormantScene) {
      found.push_back(object.get());
    }
  }
  return found;
}

void World::SetActiveScene(SceneId scene) {
  if (scene == kDormantScene) {
    Log::Error("[World] the template area cannot be the active scene");
    return;
  }
  active_scene_ = scene;
}

// Returns root objects only, inactive ones included.
std::vector<Object*> World::ObjectsInScene(SceneId scene) const {
  std::vector<Object*> roots;
  for (const auto& object : objects_) {
    if (object->scene_ == scene && object->parent_ == nullptr && !object->destroying_) {
      roots.push_back(object.get());
    }
  }
  return roots;
}

bool World::MoveToScene(Object& root, SceneId scene) {
  if (root.parent_ != nullptr) {
    Log::Error("[World] \"{0}\" is not a root object and cannot change scene", root.name_);
    return false;
  }
  if (root.IsDormant() || scene == kDormantScene) {
    Log::Error("[World] \"{0}\" cannot move between templates and scenes", root.name_);
    return false;
  }
  root.SetSceneRecursive(scene);
  return true;
}

void World::DestroyScene(SceneId scene) {
  // The roots come as a separate list, and Destroy only marks and queues, so the objects last
  // until the end of the frame.
  for (Object* root : ObjectsInScene(scene)) {
    Destroy(root);
  }
}

// ---- frame loop -----------------------------------------------------------------------------

PhaseHookId World::AddPhaseHook(Phase phase, std::function<void()> hook) {
  const PhaseHookId id = next_hook_id_++;
  hooks_[static_cast<int>(phase)].push_back({id, std::move(hook), {}, false});
  return id;
}

// The owned flag is needed because a null handle alone could mean either a hook without an owner
// or one whose owner has gone.
PhaseHookId World::AddPhaseHook(Phase phase, std::function<void()> hook, const Component& owner) {
  const PhaseHookId id = next_hook_id_++;
  hooks_[static_cast<int>(phase)].push_back({id, std::move(hook), &owner, true});
  return id;
}

void World::RemovePhaseHook(PhaseHookId id) {
  for (auto& hooks : hooks_) {
    for (Hook& hook : hooks) {
      if (hook.id == id) {
        // Emptied now, dropped after the phase, so a hook may remove itself while it runs.
        hook.run = nullptr;
      }
    }
  }
}

void World::RunHooks(Phase phase) {
  std::vector<Hook>& hooks = hooks_[static_cast<int>(phase)];
  bool any_removed = false;
  // The size is read on each pass, so a hook added to this phase while it runs is called in the
  // same run.
  for (size_t i = 0; i < hooks.size(); ++i) {
    if (hooks[i].owned) {
      const Component* owner = hooks[i].owner.Get();
      if (owner == nullptr) {
        hooks[i].run = nullptr;
        any_removed = true;
        continue;
      }
      // The hook is skipped but kept; it is dropped once the owner's handle stops resolving.
      if (owner->IsDestroying()) {
        continue;
      }
    }
    if (!hooks[i].run) {
      any_removed = true;
      continue;
    }
    // A copy, since the hook may add hooks and move the list.
    std::function<void()> run = hooks[i].run;
    run();
  }
  // A hook emptied after the loop has passed it may stay as an empty entry until the next run of
  // the phase finds it.
  if (any_removed) {
    std::erase_if(hooks, [](const Hook& hook) { return !hook.run; });
  }
}

void World::RunAtEndOfFrame(std::function<void()> task) {
  if (task) {
    end_tasks_.push_back(std::move(task));
  }
}

void World::RunStarts() {
  // Starts may create components that start in the same pass, after their maker.
  for (size_t i = 0; i < starts_.size(); ++i) {
    Component* component = starts_[i].Get();
    if (component == nullptr) {
      continue;
    }
    // Cleared before the checks, so a component disabled ahead of its start is dropped here and
    // can be queued again by its next CallEnable.
    component->start_queued_ = false;
    if (component->started_ || !component->enable_called_ || component->destroying_) {
      continue;
    }
    component->started_ = true;
    component->UpdateDispatchable();
    component->OnStart();
  }
  starts_.clear();
}

void World::MergePending() {
  if (pending_.empty()) {
    return;
  }
  // Lower priority runs first, and equal priorities run in order of creation.
  auto before = [](const Component* a, const Component* b) {
    const int pa = a->kind_->priority;
    const int pb = b->kind_->priority;
    return pa != pb ? pa < pb : a->sequence_ < b->sequence_;
  };
  std::sort(pending_.begin(), pending_.end(), before);
  auto merge_into = [&](std::vector<Component*>& list, ComponentPhase phase) {
    const size_t old_size = list.size();
    for (Component* component : pending_) {
      if (component->kind_->Overrides(phase)) {
        list.push_back(component);
      }
    }
    // The old part and the added part are each sorted already, so a merge is enough. With
    // priorities 0, 5, 10 in the list and a new 5, the result is 0, 5, 5, 10, the new one after
    // the older 5 because its sequence is higher.
    if (list.size() != old_size) {
      std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(old_size),
                         list.end(), before);
    }
  };
  merge_into(step_list_, ComponentPhase::kStep);
  merge_into(frame_list_, ComponentPhase::kFrame);
  merge_into(late_list_, ComponentPhase::kLateFrame);
  pending_.clear();
}

void World::Dispatch(std::vector<Component*>& list, void (Component::*callback)()) {
  MergePending();
  // Components added during the dispatch wait in pending_, so the list stays put; nothing is
  // freed before the end of the frame, so every entry stays valid.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = list[i];
    // Read just before each call, so a component disabled or destroyed by an earlier callback in
    // this pass is skipped.
    if (component->dispatchable_) {
      (component->*callback)();
    }
  }
}

void World::RunFrame(double real_dt) {
  MakeCurrent();
  const int steps = time_.BeginFrame(real_dt);
  RunHooks(Phase::kInput);
  // There may be no step or several in a frame, while the frame callbacks run once. RunStarts
  // comes before each dispatch so that newly enabled components hear OnStart before their first
  // phase callback.
  for (int i = 0; i < steps; ++i) {
    time_.BeginStep();
    RunStarts();
    Dispatch(step_list_, &Component::OnStep);
    RunHooks(Phase::kStep);
    time_.EndStep();
  }
  RunStarts();
  Dispatch(frame_list_, &Component::OnFrame);
  RunHooks(Phase::kFrame);
  routines_.ResumeFrame();
  RunStarts();
  Dispatch(late_list_, &Component::OnLateFrame);
  RunHooks(Phase::kLateFrame);
  RunHooks(Phase::kRender);
  EndOfFrame();
}

void World::EndOfFrame() {
  // Delayed destroys that are due join the queue first, so they are freed in this same frame.
  ProcessDelayed();
  ProcessDestroys();
  std::vector<std::function<void()>> tasks;
  // A task that queues another task adds it to the emptied list, so the new one waits for the next
  // frame's end.
  tasks.swap(end_tasks_);
  for (auto& task : tasks) {
    task();
  }
  // Frees what the tasks destroyed before the hooks run; the last call does the same for the
  // hooks.
  ProcessDestroys();
  RunHooks(Phase::kEndOfFrame);
  ProcessDestroys();
}

void World::Quit() {
  // Works on handles taken beforehand, since OnQuit may add or destroy components. Inactive
  // components are told as well, provided they heard OnCreate; nothing is destroyed here.
  std::vector<Handle<Component>> all;
  all.reserve(components_.size());
  for (Component* component : components_) {
    all.push_back(Handle<Component>(component));
  }
  for (const auto& handle : all) {
    Component* component = handle.Get();
    if (component != nullptr && component->created_) {
      component->OnQuit();
    }
  }
}

}  // namespace kestrel
