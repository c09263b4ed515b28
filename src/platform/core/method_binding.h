#pragma once
// A method of a component kind, bound by name in content (a button's click, say) and called
// later. The binding holds the target weakly: invoking it after the target is gone does nothing.

#include <functional>
#include <string>

#include "platform/core/handle.h"

namespace kestrel {

// A bindable method of a kind, registered with ComponentKinds::Register<T>().Method(...).
struct MethodInfo {
  std::string name;
  std::function<void(Component&)> invoke;
};

class MethodBinding {
 public:
  MethodBinding() = default;
  MethodBinding(Handle<Component> target, const MethodInfo* method)
      : target_(target), method_(method) {}

  // Calls the method; false when nothing is bound or the target is gone.
  bool Invoke() const;
  bool IsBound() const { return method_ != nullptr && target_.Get() != nullptr; }
  // Empty when unbound.
  const std::string& MethodName() const;

  Handle<Component> Target() const { return target_; }
  Handle<Component>& MutableTarget() { return target_; }

  friend bool operator==(const MethodBinding& a, const MethodBinding& b) {
    return a.target_ == b.target_ && a.method_ == b.method_;
  }

 private:
  Handle<Component> target_;
  const MethodInfo* method_ = nullptr;
};

}  // namespace kestrel
