#include "platform/time/routine_scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <string>
#include <utility>

#include "platform/time/async_operation.h"

namespace kestrel {

namespace routine_detail {

struct Task {
  RoutineScheduler* scheduler = nullptr;
  std::uint64_t id = 0;
  RoutineOwnerId owner = kNoRoutineOwner;
  // The started routine first, then each nested routine it awaits; only the last one runs or
  // waits, the others are suspended on their child.
  std::vector<Routine::CoroutineHandle> stack;
  Wait wait;
  std::chrono::nanoseconds due{0};
  // Thrown from the co_await of the current wait (a predicate that threw).
  std::exception_ptr wait_error;
  // Its code is on the call stack: resuming, or its predicate being asked.
  bool running = false;
  // Asked to stop while running; ends as soon as control is back with the scheduler.
  bool stopped = false;
  bool ended = false;
};

namespace {

bool Satisfied(const Wait& wait) {
  switch (wait.kind) {
    case WaitKind::kUntil:
      return !wait.predicate || wait.predicate();
    case WaitKind::kWhile:
      return !wait.predicate || !wait.predicate();
    case WaitKind::kOperation:
      return !wait.operation || wait.operation->IsDone();
    case WaitKind::kNextFrame:
    case WaitKind::kScaled:
    case WaitKind::kReal:
      break;
  }
  return false;
}

std::chrono::nanoseconds SaturatingAdd(std::chrono::nanoseconds a, std::chrono::nanoseconds b) {
  return a > std::chrono::nanoseconds::max() - b ? std::chrono::nanoseconds::max() : a + b;
}

}  // namespace

bool WaitAwaiter::await_suspend(Routine::CoroutineHandle self) {
  task = self.promise().task;
  if (task == nullptr) {
    return false;
  }
  return task->scheduler->BeginWait(*task, std::move(wait));
}

void WaitAwaiter::await_resume() {
  if (task != nullptr && task->wait_error) {
    std::rethrow_exception(std::exchange(task->wait_error, nullptr));
  }
}

ChildAwaiter::~ChildAwaiter() {
  if (child) {
    child.destroy();
  }
}

std::coroutine_handle<> ChildAwaiter::await_suspend(Routine::CoroutineHandle self) {
  parent = self;
  Task* task = self.promise().task;
  if (!child || task == nullptr) {
    return self;
  }
  child.promise().task = task;
  child.promise().parent = self;
  task->stack.push_back(std::exchange(child, nullptr));
  if (task->stopped) {
    return std::noop_coroutine();
  }
  return task->stack.back();
}

void ChildAwaiter::await_resume() {
  if (parent && parent.promise().child_error) {
    std::rethrow_exception(std::exchange(parent.promise().child_error, nullptr));
  }
}

std::coroutine_handle<> FinalAwaiter::await_suspend(Routine::CoroutineHandle self) noexcept {
  Routine::promise_type& promise = self.promise();
  Task* task = promise.task;
  if (!promise.parent || task == nullptr || task->stopped) {
    // Back to the scheduler, which sees the routine is over and destroys what is left.
    return std::noop_coroutine();
  }
  Routine::CoroutineHandle parent = promise.parent;
  parent.promise().child_error = promise.error;
  task->stack.pop_back();
  self.destroy();
  return parent;
}

}  // namespace routine_detail

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) {
      handle_.destroy();
    }
    handle_ = other.Release();
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) {
    handle_.destroy();
  }
}

using routine_detail::Task;
using routine_detail::Wait;
using routine_detail::WaitKind;

namespace {

// Shared by all schedulers, so that a handle kept from an old world never names a routine of a
// new one. Rising ids also keep each scheduler's task list sorted by handle.
std::atomic<std::uint64_t> g_last_id{0};

}  // namespace

RoutineScheduler::RoutineScheduler(const GameTime& time) : time_(&time) {}

RoutineScheduler::~RoutineScheduler() {
  // A routine's destructors may try to start another one; refusing it keeps this loop finite.
  closing_ = true;
  for (const std::unique_ptr<Task>& task : tasks_) {
    End(*task);
  }
}

RoutineHandle RoutineScheduler::Start(Routine routine, RoutineOwnerId owner) {
  if (closing_ || !routine.Valid()) {
    return {};
  }
  const Routine::CoroutineHandle root = routine.Release();
  auto owned = std::make_unique<Task>();
  Task& task = *owned;
  task.scheduler = this;
  task.id = ++g_last_id;
  task.owner = owner;
  task.stack.push_back(root);
  root.promise().task = &task;
  tasks_.push_back(std::move(owned));
  ++running_count_;

  const RoutineHandle handle(task.id);
  Resume(task);
  RemoveEnded(/*only_if_many=*/true);
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle routine) {
  if (Task* task = Find(routine)) {
    StopTask(*task);
  }
  RemoveEnded(/*only_if_many=*/true);
}

void RoutineScheduler::StopOwner(RoutineOwnerId owner) {
  // Only routines that exist now: one started by a stopped routine's destructor is new.
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (tasks_[i]->owner == owner) {
      StopTask(*tasks_[i]);
    }
  }
  RemoveEnded();
}

void RoutineScheduler::StopAll() {
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    StopTask(*tasks_[i]);
  }
  RemoveEnded();
}

void RoutineScheduler::ResumeFrame() {
  if (resuming_ || busy_ > 0) {
    return;
  }
  resuming_ = true;
  // Only routines that exist now; those started from here on wait for the next call.
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Task& task = *tasks_[i];
    if (task.ended || task.stopped) {
      continue;
    }
    task.running = true;
    const bool due = IsDue(task);
    task.running = false;
    if (task.stopped) {
      End(task);
    } else if (due) {
      Resume(task);
    }
  }
  resuming_ = false;
  RemoveEnded();
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) const {
  const Task* task = Find(routine);
  return task != nullptr && !task->ended && !task->stopped;
}

Task* RoutineScheduler::Find(RoutineHandle routine) const {
  const auto it = std::lower_bound(
      tasks_.begin(), tasks_.end(), routine.id_,
      [](const std::unique_ptr<Task>& task, std::uint64_t id) { return task->id < id; });
  if (it == tasks_.end() || (*it)->id != routine.id_) {
    return nullptr;
  }
  return it->get();
}

bool RoutineScheduler::BeginWait(Task& task, Wait&& wait) {
  if (task.stopped) {
    return true;
  }
  switch (wait.kind) {
    case WaitKind::kNextFrame:
      break;
    case WaitKind::kScaled:
      task.due =
          routine_detail::SaturatingAdd(time_->TimeNs(), GameTime::ToNanoseconds(wait.seconds));
      break;
    case WaitKind::kReal:
      task.due = routine_detail::SaturatingAdd(time_->UnscaledTimeNs(),
                                               GameTime::ToNanoseconds(wait.seconds));
      break;
    case WaitKind::kUntil:
    case WaitKind::kWhile:
    case WaitKind::kOperation:
      try {
        if (routine_detail::Satisfied(wait)) {
          return task.stopped;
        }
      } catch (...) {
        task.wait_error = std::current_exception();
        return task.stopped;
      }
      break;
  }
  // Field by field: most waits carry no predicate or operation, and this runs on every wait.
  task.wait.kind = wait.kind;
  if (wait.predicate) {
    task.wait.predicate = std::move(wait.predicate);
  }
  if (wait.operation) {
    task.wait.operation = std::move(wait.operation);
  }
  return true;
}

bool RoutineScheduler::IsDue(Task& task) {
  switch (task.wait.kind) {
    case WaitKind::kNextFrame:
      return true;
    case WaitKind::kScaled:
      return time_->TimeNs() >= task.due;
    case WaitKind::kReal:
      return time_->UnscaledTimeNs() >= task.due;
    case WaitKind::kUntil:
    case WaitKind::kWhile:
    case WaitKind::kOperation:
      break;
  }
  try {
    return routine_detail::Satisfied(task.wait);
  } catch (...) {
    task.wait_error = std::current_exception();
    return true;
  }
}

void RoutineScheduler::Resume(Task& task) {
  // The wait is over: let go of what it captured.
  if (task.wait.predicate) {
    task.wait.predicate = nullptr;
  }
  task.wait.operation.reset();
  task.running = true;
  ++busy_;
  task.stack.back().resume();
  --busy_;
  task.running = false;
  if (task.stopped || task.stack.front().done()) {
    End(task);
  }
}

void RoutineScheduler::StopTask(Task& task) {
  if (task.ended || task.stopped) {
    return;
  }
  if (task.running) {
    task.stopped = true;
    --running_count_;
    return;
  }
  End(task);
}

void RoutineScheduler::End(Task& task) {
  if (task.ended) {
    return;
  }
  // Destructors in the frames and the error hook may call back into the scheduler; the task
  // list must stay as it is until this returns.
  ++busy_;
  if (!task.stopped) {
    --running_count_;
  }
  task.ended = true;
  ++ended_count_;
  std::exception_ptr error;
  if (!task.stack.empty() && task.stack.front().done()) {
    error = task.stack.front().promise().error;
  }
  std::vector<Routine::CoroutineHandle> stack = std::move(task.stack);
  task.stack.clear();
  Wait wait = std::move(task.wait);
  task.wait = Wait{};
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    it->destroy();
  }
  if (error) {
    Report(task, error);
  }
  --busy_;
}

void RoutineScheduler::Report(Task& task, const std::exception_ptr& error) {
  if (!error_hook_) {
    return;
  }
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  error_hook_(RoutineHandle(task.id), task.owner, what);
}

void RoutineScheduler::RemoveEnded(bool only_if_many) {
  // Never while anything iterates the list or holds a task. Single starts and stops leave ended
  // tasks until they make up half the list, so that stopping many routines one by one stays
  // linear overall.
  if (resuming_ || busy_ > 0 || ended_count_ == 0) {
    return;
  }
  if (only_if_many && ended_count_ * 2 < tasks_.size()) {
    return;
  }
  std::erase_if(tasks_, [](const std::unique_ptr<Task>& task) { return task->ended; });
  ended_count_ = 0;
}

}  // namespace kestrel
