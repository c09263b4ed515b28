#pragma once
// A component kind of which one instance lives at a time. The first to be created claims the
// place; a later one destroys its own object at creation, so a scene that is loaded again keeps
// the original. Instance() reads empty once the holder is destroyed.
//
//   class Rooms : public Singleton<Rooms> {
//     void OnCreate() override { if (!ClaimSingleton(true)) return; ... }
//   };

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {

template <typename T>
class Singleton : public Component {
 public:
  static T* Instance() { return instance_.Get(); }
  static bool Exists() { return instance_.Get() != nullptr; }

 protected:
  // Call first thing in OnCreate. False when another instance already lives: this component's
  // object is then destroyed and the caller should return at once. With keep_across_loads the
  // holder's root survives scene loads.
  bool ClaimSingleton(bool keep_across_loads = false) {
    T* current = instance_.Get();
    if (current != nullptr && current != this && !current->IsDestroying()) {
      GetWorld().Destroy(&GetObject());
      return false;
    }
    instance_ = Handle<T>(static_cast<T*>(this));
    if (keep_across_loads) {
      GetObject().KeepAcrossLoads();
    }
    return true;
  }

 private:
  static inline Handle<T> instance_;
};

}  // namespace kestrel
