#pragma once
// Runs routines for one world. Start runs a routine at once up to its first wait; ResumeFrame,
// called once per frame, resumes every routine whose wait is over, in the order they were
// started. A routine started during ResumeFrame runs to its first wait at once but is not resumed
// again in that ResumeFrame.
//
// Stopping is safe at any time, from anywhere, including from inside a routine that stops itself
// or its owner: a routine that is running when it is stopped ends at its next wait (its frame is
// destroyed once it has suspended, never while it runs). Handles are plain values, unique across
// all schedulers of the process; once a routine has ended, its handle just reads as not running.
//
// An exception that escapes a routine ends that routine only; the error hook, if set, hears of it.
// Main thread only. The scheduler must not be destroyed from inside one of its own routines.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/time/game_time.h"
#include "platform/time/routine.h"

namespace kestrel {

// Who a routine belongs to (a component, say), so that all of an owner's routines can be stopped
// together. 0 is an owner like any other, used when none is given.
using RoutineOwnerId = std::uint64_t;
inline constexpr RoutineOwnerId kNoRoutineOwner = 0;

class RoutineHandle {
 public:
  RoutineHandle() = default;

  // False only for a default handle (or the result of starting an empty Routine); says nothing
  // about whether the routine still runs: ask the scheduler.
  explicit operator bool() const { return id_ != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
  friend auto operator<=>(RoutineHandle, RoutineHandle) = default;

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::uint64_t id) : id_(id) {}

  std::uint64_t id_ = 0;
};

class RoutineScheduler {
 public:
  using ErrorHook =
      std::function<void(RoutineHandle routine, RoutineOwnerId owner, std::string_view what)>;

  // Waits read `time`, which must outlive the scheduler.
  explicit RoutineScheduler(const GameTime& time);
  // Destroys every routine still alive; routines started meanwhile (by their destructors) are
  // dropped unstarted.
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs `routine` to its first wait and returns its handle; a routine that ends without waiting
  // is already over when Start returns. An empty Routine gives a default handle.
  RoutineHandle Start(Routine routine, RoutineOwnerId owner = kNoRoutineOwner);

  // Stopping an ended routine, or a handle from elsewhere, does nothing. StopOwner and StopAll
  // cover the routines that exist when called, not those that a stopped routine's destructors
  // start.
  void Stop(RoutineHandle routine);
  void StopOwner(RoutineOwnerId owner);
  void StopAll();

  // Resumes each routine started before this call whose wait is over, in start order. A call made
  // from inside a routine does nothing.
  void ResumeFrame();

  // False once the routine has finished, failed or been stopped (also while a stopped routine
  // still runs up to its next wait), and for handles this scheduler never gave out.
  bool IsRunning(RoutineHandle routine) const;
  // Routines that are running in that sense.
  std::size_t RunningCount() const { return running_count_; }

  // Told about each exception that ends a routine; `what` is the exception's message.
  void SetErrorHook(ErrorHook hook) { error_hook_ = std::move(hook); }

  const GameTime& Clock() const { return *time_; }

 private:
  friend struct routine_detail::WaitAwaiter;

  routine_detail::Task* Find(RoutineHandle routine) const;
  // Records what the task's innermost routine now waits on; returns false when the wait is
  // already over and the routine should carry on without suspending.
  bool BeginWait(routine_detail::Task& task, routine_detail::Wait&& wait);
  bool IsDue(routine_detail::Task& task);
  void Resume(routine_detail::Task& task);
  void StopTask(routine_detail::Task& task);
  void End(routine_detail::Task& task);
  void Report(routine_detail::Task& task, const std::exception_ptr& error);
  void RemoveEnded(bool only_if_many = false);

  const GameTime* time_;
  // In start order, which is also handle order; ended tasks are removed between frames.
  std::vector<std::unique_ptr<routine_detail::Task>> tasks_;
  ErrorHook error_hook_;
  std::size_t running_count_ = 0;
  std::size_t ended_count_ = 0;
  // Scheduler or routine code on the call stack: the task list must not shrink.
  int busy_ = 0;
  bool resuming_ = false;
  bool closing_ = false;
};

}  // namespace kestrel
