/*
 * Handles enabling and routine ownership for a component, handing the real work to the world of
 * its object. SetEnabled records the flag and asks the world to run the callbacks, while routines
 * are started and stopped in the world's scheduler under this component's owner id.
 */
#include "platform/core/component.h"

#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {

HandleId IdOf(const Component* component) {
  return component ? component->id_ : HandleId{};
}

World& Component::GetWorld() const {
  return object_->GetWorld();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) {
    return;
  }
  enabled_ = enabled;
  // Not attached to an object yet: only the flag is kept.
  if (object_ == nullptr) {
    return;
  }
  if (enabled) {
    object_->GetWorld().CallEnable(*this);
  } else {
    object_->GetWorld().CallDisable(*this);
  }
}

// Tests enable_called_ rather than enabled_, because the flag can be true while the object is
// inactive.
bool Component::IsActiveAndEnabled() const {
  return enable_called_ && !destroying_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Allowed from OnCreate on, as long as the object is active in a scene.
  const bool live = object_ != nullptr && created_ && !destroying_ &&
                    object_->ActiveInHierarchy() && !object_->IsDormant();
  if (!live) {
    Log::Warning("[Routine] {0} on \"{1}\" is not active; the routine was not started",
                 kind_ ? kind_->name : std::string("component"),
                 object_ ? object_->Name() : std::string());
    return {};
  }
  // Set before Start, which runs the routine to its first wait: a StopAllRoutines call made in
  // that stretch would otherwise be skipped.
  has_routines_ = true;
  return object_->GetWorld().Routines().Start(std::move(routine), RoutineOwner());
}

void Component::StopRoutine(RoutineHandle routine) {
  if (object_ != nullptr) {
    object_->GetWorld().Routines().Stop(routine);
  }
}

void Component::StopAllRoutines() {
  if (object_ != nullptr && has_routines_) {
    object_->GetWorld().Routines().StopOwner(RoutineOwner());
    has_routines_ = false;
  }
}

}  // namespace kestrel
