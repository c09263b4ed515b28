#pragma once
// Routines: game behaviour that spans frames, written as a C++20 coroutine returning Routine.
//
//   Routine Blink(Light& light) {
//     for (int i = 0; i < 3; ++i) {
//       light.on = !light.on;
//       co_await WaitSeconds{0.5};
//     }
//   }
//
// A Routine does nothing until a RoutineScheduler starts it (or another routine co_awaits it),
// and it can only wait on the waits below. What each wait means:
// - NextFrame: resumes on the scheduler's next ResumeFrame, at any time scale.
// - WaitSeconds: scaled time; resumes on the first ResumeFrame at which the scaled clock has moved
//   on by at least the wait (counted in whole nanoseconds, so no rounding drift). Frozen at time
//   scale 0. Negative or NaN waits count as 0, which still waits for the next ResumeFrame.
// - WaitRealSeconds: the same on the unscaled clock.
// - WaitUntil / WaitWhile: the predicate is checked at the wait, and then once per ResumeFrame;
//   a wait already satisfied does not suspend. An empty predicate counts as satisfied.
// - std::shared_ptr<AsyncOperation>: resumes once it is done (at once if it already is, or if the
//   pointer is null).
// - another Routine: runs it at once inside the caller; the caller continues the moment the child
//   ends, within the same ResumeFrame. An exception leaving the child comes out of the co_await.
//   Stopping the caller stops the child.
// A predicate that throws makes its co_await throw. Once stopped, a routine gets past no further
// co_await, not even one that is already over.
//
// Parameters live in the coroutine frame, so pass by value unless the referent outlives the
// routine. A lambda that is a coroutine must not capture anything: its captures belong to the
// lambda object, which is gone after the call; pass what it needs as parameters instead.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace kestrel {

class AsyncOperation;

struct NextFrame {};
struct WaitSeconds {
  double seconds = 0.0;
};
struct WaitRealSeconds {
  double seconds = 0.0;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

namespace routine_detail {

struct Task;

enum class WaitKind { kNextFrame, kScaled, kReal, kUntil, kWhile, kOperation };

// What a routine is suspended on; kept by its task until the wait is over.
struct Wait {
  WaitKind kind = WaitKind::kNextFrame;
  double seconds = 0.0;
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> operation;
};

}  // namespace routine_detail

class Routine {
 public:
  struct promise_type;
  using CoroutineHandle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.Release()) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // A routine that was never started is simply dropped.
  ~Routine();

  // False for a default-constructed or moved-from routine.
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineScheduler;

  explicit Routine(CoroutineHandle handle) : handle_(handle) {}

  // Hands the coroutine over to whoever runs it.
  CoroutineHandle Release() noexcept {
    CoroutineHandle handle = handle_;
    handle_ = nullptr;
    return handle;
  }

  CoroutineHandle handle_;
};

namespace routine_detail {

struct WaitAwaiter {
  Wait wait;
  Task* task = nullptr;

  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::CoroutineHandle self);
  void await_resume();
};

struct ChildAwaiter {
  Routine::CoroutineHandle child;
  Routine::CoroutineHandle parent;

  ChildAwaiter(Routine::CoroutineHandle c) : child(c) {}
  ChildAwaiter(ChildAwaiter&& other) noexcept
      : child(std::exchange(other.child, nullptr)), parent(other.parent) {}
  ChildAwaiter(const ChildAwaiter&) = delete;
  ChildAwaiter& operator=(const ChildAwaiter&) = delete;
  ChildAwaiter& operator=(ChildAwaiter&&) = delete;
  ~ChildAwaiter();

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(Routine::CoroutineHandle self);
  void await_resume();
};

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(Routine::CoroutineHandle self) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace routine_detail

struct Routine::promise_type {
  routine_detail::Task* task = nullptr;
  CoroutineHandle parent;
  std::exception_ptr error;
  // An exception that left a child routine, thrown again from the parent's co_await.
  std::exception_ptr child_error;

  Routine get_return_object() { return Routine(CoroutineHandle::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  routine_detail::FinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  routine_detail::WaitAwaiter await_transform(NextFrame) const {
    return {{routine_detail::WaitKind::kNextFrame, 0.0, {}, {}}};
  }
  routine_detail::WaitAwaiter await_transform(WaitSeconds wait) const {
    return {{routine_detail::WaitKind::kScaled, wait.seconds, {}, {}}};
  }
  routine_detail::WaitAwaiter await_transform(WaitRealSeconds wait) const {
    return {{routine_detail::WaitKind::kReal, wait.seconds, {}, {}}};
  }
  routine_detail::WaitAwaiter await_transform(WaitUntil wait) const {
    return {{routine_detail::WaitKind::kUntil, 0.0, std::move(wait.predicate), {}}};
  }
  routine_detail::WaitAwaiter await_transform(WaitWhile wait) const {
    return {{routine_detail::WaitKind::kWhile, 0.0, std::move(wait.predicate), {}}};
  }
  routine_detail::WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> operation) const {
    return {{routine_detail::WaitKind::kOperation, 0.0, {}, std::move(operation)}};
  }
  routine_detail::ChildAwaiter await_transform(Routine&& child) const { return {child.Release()}; }
};

}  // namespace kestrel
