#pragma once
// A piece of work that finishes later (a scene load, a download): whoever does the work reports
// progress and completes it; whoever waits polls IsDone(), registers a callback, or co_awaits it
// from a routine. Held by std::shared_ptr so that the worker and the waiters can each drop it in
// any order. Main thread only.

#include <functional>
#include <memory>
#include <vector>

namespace kestrel {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  using Callback = std::function<void(AsyncOperation&)>;

  static std::shared_ptr<AsyncOperation> Create() { return std::make_shared<AsyncOperation>(); }
  virtual ~AsyncOperation() = default;

  bool IsDone() const { return done_; }
  // In [0, 1]; 1 once done.
  float Progress() const { return progress_; }

  // Clamped to [0, 1]; NaN and calls after completion are ignored. Reaching 1 does not complete.
  void SetProgress(float progress);
  // Sets progress to 1, marks done and runs the callbacks once, in the order they were added.
  // Later calls do nothing.
  void Complete();

  // Runs `callback` at completion, or at once if already done.
  void OnCompleted(Callback callback);

 private:
  std::vector<Callback> callbacks_;
  float progress_ = 0.0f;
  bool done_ = false;
};

}  // namespace kestrel
