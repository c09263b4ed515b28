#pragma once
// A named thing in a scene: a transform, a tag, a layer, an active flag, children and components.
// Objects are made and owned by a World (World::CreateObject, World::Instantiate) and reached
// through Handle<Object> across frames. An object is active in its hierarchy when it and all its
// ancestors are active; inactive subtrees get no callbacks. An object outside every scene (a
// template) is dormant: it holds components with their field values but never calls them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_kind.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace kestrel {

class World;

// Scenes are numbered by whoever loads them; these two are the world's own.
using SceneId = std::int32_t;
// Templates and other hierarchies kept outside every scene.
inline constexpr SceneId kDormantScene = -1;
// Where objects marked KeepAcrossLoads live, untouched by scene loads.
inline constexpr SceneId kKeptScene = -2;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  // Out-of-range layers are refused with a log line.
  void SetLayer(int layer);
  void SetLayerRecursive(int layer);

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  // Activation runs OnCreate (first time) and OnEnable across the subtree; deactivation runs
  // OnDisable and stops the subtree's routines.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  Object* Parent() const { return parent_; }
  const std::vector<Object*>& Children() const { return children_; }
  Object* Root();
  // Re-parents (nullptr detaches). With keep_world_pose the object stays where it is in the
  // world; without, it sits at the parent's origin with no local rotation. A parent inside this
  // object's own subtree, or in another world, is refused with a log line.
  void SetParent(Object* parent, bool keep_world_pose = true);
  // A direct child by name, or a path of names ("Wing/Gun"); nullptr when there is none.
  Object* FindChild(std::string_view name) const;
  bool IsChildOf(const Object& ancestor) const;

  SceneId Scene() const { return scene_; }
  bool IsDormant() const { return scene_ == kDormantScene; }
  // Moves this object's root out of the scenes, so scene loads leave it alone.
  void KeepAcrossLoads();
  bool IsDestroying() const { return destroying_; }

  // Adds a component; it has had OnCreate and OnEnable when this returns (if the object is active
  // in a scene and no creation batch is open); OnStart comes at the next phase boundary.
  template <typename T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    T* component = new T();
    Attach(std::unique_ptr<Component>(component), ComponentKinds::Of<T>());
    return component;
  }
  // By kind name (content); nullptr with a log line for an unknown or abstract kind.
  Component* AddComponent(std::string_view kind_name);
  // Components being destroyed are still listed until the end of the frame.
  template <typename T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (T* typed = dynamic_cast<T*>(component.get())) {
        return typed;
      }
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (T* typed = dynamic_cast<T*>(component.get())) {
        found.push_back(typed);
      }
    }
    return found;
  }
  // On this object or the nearest ancestor that has one.
  template <typename T>
  T* GetComponentInParent() const {
    for (const Object* object = this; object != nullptr; object = object->parent_) {
      if (T* found = object->GetComponent<T>()) {
        return found;
      }
    }
    return nullptr;
  }
  // On this object or the first descendant (depth first) that has one; inactive objects are
  // skipped unless asked for.
  template <typename T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) {
      return nullptr;
    }
    if (T* found = GetComponent<T>()) {
      return found;
    }
    for (const Object* child : children_) {
      if (T* found = child->GetComponentInChildren<T>(include_inactive)) {
        return found;
      }
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, include_inactive);
    return found;
  }
  size_t ComponentCount() const { return components_.size(); }
  Component* ComponentAt(size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
  }

  kestrel::Handle<Object> Handle() const { return kestrel::Handle<Object>(this); }
  World& GetWorld() const { return *world_; }

 private:
  friend class World;
  friend HandleId IdOf(const Object* object);

  Object(World& world, std::string name, SceneId scene);

  void Attach(std::unique_ptr<Component> component, const ComponentKind& kind);
  void RefreshActiveInHierarchy(bool parent_active);
  void SetSceneRecursive(SceneId scene);
  template <typename T>
  void CollectInChildren(std::vector<T*>& found, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) {
      return;
    }
    for (const auto& component : components_) {
      if (T* typed = dynamic_cast<T*>(component.get())) {
        found.push_back(typed);
      }
    }
    for (const Object* child : children_) {
      child->CollectInChildren(found, include_inactive);
    }
  }

  World* world_;
  HandleId id_;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  SceneId scene_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroying_ = false;
  bool dead_ = false;
  std::uint64_t sequence_ = 0;
  Transform transform_;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace kestrel
