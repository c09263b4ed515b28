/*
 * Keeps the object hierarchy, its active state and its components consistent. Each object has its
 * own active flag and a cached effective state; SetActive and SetParent refresh that cache down
 * the subtree first, and call on the World to activate or deactivate only when this object's
 * effective state flips. SetParent also updates both ends of the parent and child links and hands
 * the parent's scene down. Components come in through Attach, which sets their owner and kind
 * before the World hears of them.
 */
#include "platform/core/object.h"

#include <cmath>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {

HandleId IdOf(const Object* object) {
  return object ? object->id_ : HandleId{};
}

Object::Object(World& world, std::string name, SceneId scene)
    : world_(&world), name_(std::move(name)), scene_(scene), transform_(*this) {}

Object::~Object() {
  // Components go first, while their object is still whole.
  components_.clear();
}

void Object::SetLayer(int layer) {
  if (!Layers::IsValid(layer)) {
    Log::Error("[Object] \"{0}\": layer {1} is outside 0-31", name_, layer);
    return;
  }
  layer_ = layer;
}

void Object::SetLayerRecursive(int layer) {
  // Checked before the first write, so a bad layer leaves the whole subtree unchanged.
  if (!Layers::IsValid(layer)) {
    Log::Error("[Object] \"{0}\": layer {1} is outside 0-31", name_, layer);
    return;
  }
  layer_ = layer;
  for (Object* child : children_) {
    child->SetLayerRecursive(layer);
  }
}

void Object::SetActive(bool active) {
  if (active_self_ == active) {
    return;
  }
  active_self_ = active;
  const bool was_active = active_in_hierarchy_;
  RefreshActiveInHierarchy(parent_ == nullptr || parent_->active_in_hierarchy_);
  // Under an inactive parent, switching this object on changes only its own flag: the effective
  // state stays false and no callbacks run.
  if (was_active == active_in_hierarchy_) {
    return;
  }
  if (active_in_hierarchy_) {
    world_->ActivateSubtree(*this);
  } else {
    world_->DeactivateSubtree(*this);
  }
}

void Object::RefreshActiveInHierarchy(bool parent_active) {
  // The state is set before the children are visited, since each child takes its parent's
  // effective state as input.
  active_in_hierarchy_ = parent_active && active_self_;
  for (Object* child : children_) {
    child->RefreshActiveInHierarchy(active_in_hierarchy_);
  }
}

Object* Object::Root() {
  Object* object = this;
  while (object->parent_ != nullptr) {
    object = object->parent_;
  }
  return object;
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* object = parent_; object != nullptr; object = object->parent_) {
    if (object == &ancestor) {
      return true;
    }
  }
  return false;
}

void Object::SetParent(Object* parent, bool keep_world_pose) {
  if (parent == parent_) {
    if (!keep_world_pose) {
      transform_.SetLocalPose(Vector3::Zero(), Quaternion::Identity());
    }
    return;
  }
  if (parent != nullptr) {
    // IsChildOf walks up from the new parent. Without this check the links could form a loop, and
    // Root() would never reach an end.
    if (parent == this || parent->IsChildOf(*this)) {
      Log::Error("[Object] \"{0}\" cannot be parented to \"{1}\", which is inside it", name_,
                 parent->name_);
      return;
    }
    if (parent->world_ != world_) {
      Log::Error("[Object] \"{0}\" cannot be parented to an object of another world", name_);
      return;
    }
    // Equal dormancy on both sides means the scene change below cannot turn a template into a live
    // object, or the reverse.
    if (parent->IsDormant() != IsDormant()) {
      Log::Error(
          "[Object] \"{0}\" cannot be parented to \"{1}\": templates and scene objects "
          "do not mix",
          name_, parent->name_);
      return;
    }
  }
  // Read while the old parent is still linked, so the same pose can be put back under the new one.
  const Vector3 world_position = transform_.Position();
  const Quaternion world_rotation = transform_.Rotation();
  const Vector3 world_scale = transform_.LossyScale();

  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  }
  parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(this);
    if (parent->scene_ != scene_) {
      SetSceneRecursive(parent->scene_);
    }
  }
  transform_.MarkMoved();
  Transform::scale_epoch_.fetch_add(1, std::memory_order_relaxed);

  if (keep_world_pose) {
    transform_.SetPose(world_position, world_rotation);
    if (parent != nullptr) {
      const Vector3 parent_scale = parent->transform_.LossyScale();
      // Works per axis: a world scale of 6 under a parent scale of 2 gives a local scale of 3. For
      // a parent scale of practically zero the division is skipped and the world scale is used as
      // it is.
      auto divide = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
      transform_.SetLocalScale({divide(world_scale.x, parent_scale.x),
                                divide(world_scale.y, parent_scale.y),
                                divide(world_scale.z, parent_scale.z)});
    } else {
      transform_.SetLocalScale(world_scale);
    }
  } else {
    transform_.SetLocalPose(Vector3::Zero(), Quaternion::Identity());
  }

  if (parent != nullptr && parent->destroying_ && !destroying_) {
    // Whatever joins a dying parent goes with it, callbacks and all.
    world_->Destroy(this);
    return;
  }
  const bool was_active = active_in_hierarchy_;
  // Having no parent counts as having an active one, so detaching a switched-on object from an
  // inactive parent activates it, and moving it under an inactive parent deactivates it.
  RefreshActiveInHierarchy(parent_ == nullptr || parent_->active_in_hierarchy_);
  if (was_active != active_in_hierarchy_) {
    if (active_in_hierarchy_) {
      world_->ActivateSubtree(*this);
    } else {
      world_->DeactivateSubtree(*this);
    }
  }
}

Object* Object::FindChild(std::string_view name) const {
  const size_t slash = name.find('/');
  // For "Wing/Gun" this is "Wing", and "Gun" is left for the recursive call. Without a slash,
  // substr up to npos keeps the whole name.
  const std::string_view first = name.substr(0, slash);
  for (Object* child : children_) {
    if (child->name_ == first) {
      if (slash == std::string_view::npos) {
        return child;
      }
      // A failed search goes on to the next sibling, so a second "Wing" that has the "Gun" is
      // still found.
      if (Object* found = child->FindChild(name.substr(slash + 1))) {
        return found;
      }
    }
  }
  return nullptr;
}

void Object::SetSceneRecursive(SceneId scene) {
  scene_ = scene;
  for (Object* child : children_) {
    child->SetSceneRecursive(scene);
  }
}

void Object::KeepAcrossLoads() {
  Object* root = Root();
  if (root->IsDormant()) {
    Log::Error("[Object] \"{0}\" is a template and cannot be kept across loads", name_);
    return;
  }
  // The whole hierarchy moves, so a call on one child also keeps its siblings and ancestors.
  root->SetSceneRecursive(kKeptScene);
}

Component* Object::AddComponent(std::string_view kind_name) {
  const ComponentKind* kind = ComponentKinds::Find(kind_name);
  if (kind == nullptr) {
    Log::Error("[Object] \"{0}\": unknown component kind \"{1}\"", name_, kind_name);
    return nullptr;
  }
  if (!kind->create) {
    Log::Error("[Object] \"{0}\": component kind \"{1}\" cannot be made on its own", name_,
               kind_name);
    return nullptr;
  }
  std::unique_ptr<Component> component = kind->create();
  // The raw pointer is taken before ownership moves into Attach.
  Component* made = component.get();
  Attach(std::move(component), *kind);
  return made;
}

void Object::Attach(std::unique_ptr<Component> component, const ComponentKind& kind) {
  Component& attached = *component;
  attached.object_ = this;
  attached.kind_ = &kind;
  components_.push_back(std::move(component));
  world_->OnAttached(attached);
}

}  // namespace kestrel
