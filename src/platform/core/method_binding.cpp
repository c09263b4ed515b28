/*
 * Resolves the weak target at the moment of the call, so a target that died after binding gives
 * false and no call.
 */
#include "platform/core/method_binding.h"

#include "platform/core/component.h"

namespace kestrel {

bool MethodBinding::Invoke() const {
  Component* target = target_.Get();
  if (method_ == nullptr || target == nullptr || !method_->invoke) {
    return false;
  }
  method_->invoke(*target);
  return true;
}

const std::string& MethodBinding::MethodName() const {
  static const std::string kNone;
  return method_ != nullptr ? method_->name : kNone;
}

}  // namespace kestrel
