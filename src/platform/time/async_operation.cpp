#include "platform/time/async_operation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrel {

void AsyncOperation::SetProgress(float progress) {
  if (done_ || std::isnan(progress)) {
    return;
  }
  progress_ = std::clamp(progress, 0.0f, 1.0f);
}

void AsyncOperation::Complete() {
  if (done_) {
    return;
  }
  // A callback may drop the last outside reference; stay alive until all have run.
  const std::shared_ptr<AsyncOperation> keep_alive = weak_from_this().lock();
  done_ = true;
  progress_ = 1.0f;
  // Moved out first: a callback may add another callback, which then runs at once.
  std::vector<Callback> callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (Callback& callback : callbacks) {
    if (callback) {
      callback(*this);
    }
  }
}

void AsyncOperation::OnCompleted(Callback callback) {
  if (!callback) {
    return;
  }
  if (done_) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

}  // namespace kestrel
