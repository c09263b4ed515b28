/*
 * Checks the coroutine scheduler frame by frame: when routines resume, in what order, and what
 * happens when they stop, throw or are destroyed. The fixture joins a GameTime and a scheduler,
 * and its Frame helper advances the clock before it resumes routines, so waits are judged by the
 * new frame's time. Small coroutines write to a log or store the frame they resumed on, and the
 * tests compare those records. Sentinels inside coroutine frames show when a frame is destroyed.
 * RoutineErrorTest adds a hook that collects exceptions which escape a routine.
 */
#include "platform/time/routine_scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/time/async_operation.h"
#include "platform/time/game_time.h"
#include "platform/time/routine.h"

namespace kestrel {
namespace {

using ::testing::ElementsAre;

// Frames of exactly 0.02 s: 50 make one second, with no rounding anywhere.
constexpr double kFrame = 0.02;

// Sets its flag when destroyed, so a test can see when a routine's frame goes away.
struct Sentinel {
  explicit Sentinel(bool* flag) : destroyed(flag) {}
  // A copy would set the flag when the copy died, although the routine's frame might still exist.
  Sentinel(const Sentinel&) = delete;
  Sentinel& operator=(const Sentinel&) = delete;
  ~Sentinel() { *destroyed = true; }
  bool* destroyed;
};

class RoutineTest : public ::testing::Test {
 protected:
  void Frame(double dt = kFrame) {
    time_.BeginFrame(dt);
    scheduler_.ResumeFrame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Frame();
    }
  }
  std::int64_t FrameNo() const { return time_.FrameCount(); }

  // Routines still waiting when a test ends are destroyed with the scheduler, after the test
  // body's locals: their sentinels must point at something that outlives the scheduler.
  bool destroyed_ = false;
  GameTime time_;
  // Built from time_, so it is declared after it and destroyed before it.
  RoutineScheduler scheduler_{time_};
  std::vector<std::string> log_;
};

// The name is taken by value because the coroutine frame can outlive the caller's temporary; the
// log is a reference and must still exist whenever the routine resumes. With the name "a" and 2
// waits it logs "a start" at once, then "a 1" and "a 2" on the next two frames.
Routine Record(std::vector<std::string>& log, std::string name, int waits) {
  log.push_back(name + " start");
  for (int i = 1; i <= waits; ++i) {
    co_await NextFrame{};
    log.push_back(name + " " + std::to_string(i));
  }
}

// Start runs the body up to its first wait before it returns, so the first log line is there
// without any frame. A routine without waits has ended by then, and its handle already reads as
// not running.
TEST_F(RoutineTest, StartRunsToTheFirstWaitAndAnUnwaitingRoutineIsDoneAtOnce) {
  const RoutineHandle waiting = scheduler_.Start(Record(log_, "a", 1));
  EXPECT_THAT(log_, ElementsAre("a start"));
  EXPECT_TRUE(scheduler_.IsRunning(waiting));

  const RoutineHandle done = scheduler_.Start(Record(log_, "b", 0));
  EXPECT_THAT(log_, ElementsAre("a start", "b start"));
  EXPECT_FALSE(scheduler_.IsRunning(done));
  EXPECT_EQ(scheduler_.RunningCount(), 1u);

  Frame();
  EXPECT_THAT(log_, ElementsAre("a start", "b start", "a 1"));
  EXPECT_FALSE(scheduler_.IsRunning(waiting));
  EXPECT_EQ(scheduler_.RunningCount(), 0u);
}

enum class WaitOn { kNextFrame, kScaled, kReal };

// Stores the number of the frame in which its single wait ended. The seconds argument plays no
// part for kNextFrame.
Routine WaitOnceThenRecord(GameTime& time, WaitOn on, double seconds, std::int64_t& resumed_on) {
  switch (on) {
    case WaitOn::kNextFrame:
      co_await NextFrame{};
      break;
    case WaitOn::kScaled:
      co_await WaitSeconds{seconds};
      break;
    case WaitOn::kReal:
      co_await WaitRealSeconds{seconds};
      break;
  }
  resumed_on = time.FrameCount();
}

struct TimingCase {
  const char* name;
  WaitOn on;
  double seconds;
  double time_scale;
  // Length passed to BeginFrame, before time_scale is applied.
  double frame_dt;
  std::int64_t resumes_on;  // -1: never within kHorizon frames
};

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

class RoutineTimingTest : public RoutineTest, public ::testing::WithParamInterface<TimingCase> {};

// The frame count starts at 0, so the stored number equals the number of frames waited. The loop
// ends as soon as the routine resumes; a case that expects -1 goes through all 2000 frames.
TEST_P(RoutineTimingTest, ResumesOnTheExpectedFrame) {
  constexpr int kHorizon = 2000;
  const TimingCase& c = GetParam();
  time_.SetTimeScale(c.time_scale);
  std::int64_t resumed_on = -1;
  scheduler_.Start(WaitOnceThenRecord(time_, c.on, c.seconds, resumed_on));
  for (int i = 0; i < kHorizon && resumed_on < 0; ++i) {
    Frame(c.frame_dt);
  }
  EXPECT_EQ(resumed_on, c.resumes_on);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A scaled wait ends on the first frame whose scaled time reaches the target. One second at a
// tenth of normal speed gains 0.002 s a frame and takes 500 frames; 0.05 s is not reached after
// two frames (0.04 s) but is after three (0.06 s). A wait of zero, negative or NaN seconds still
// suspends until the next frame. Real waits ignore the scale, so one second takes 50 frames even
// at scale 0.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineTimingTest,
    ::testing::Values(
        TimingCase{"Scaled1sAtScale1", WaitOn::kScaled, 1.0, 1.0, kFrame, 50},
        TimingCase{"Scaled1sAtScaleTenth", WaitOn::kScaled, 1.0, 0.1, kFrame, 500},
        TimingCase{"Scaled1sFrozenAtScale0", WaitOn::kScaled, 1.0, 0.0, kFrame, -1},
        TimingCase{"Scaled1sAtScale2", WaitOn::kScaled, 1.0, 2.0, kFrame, 25},
        TimingCase{"ScaledHalfSecondIn32ndFrames", WaitOn::kScaled, 0.5, 1.0, 0.03125, 16},
        TimingCase{"ScaledNotAWholeNumberOfFrames", WaitOn::kScaled, 0.05, 1.0, kFrame, 3},
        TimingCase{"ScaledZeroWaitsOneFrame", WaitOn::kScaled, 0.0, 1.0, kFrame, 1},
        TimingCase{"ScaledNegativeCountsAsZero", WaitOn::kScaled, -3.0, 1.0, kFrame, 1},
        TimingCase{"ScaledNaNCountsAsZero", WaitOn::kScaled, kNaN, 1.0, kFrame, 1},
        TimingCase{"ScaledInfiniteNeverEnds", WaitOn::kScaled, kInf, 1.0, kFrame, -1},
        TimingCase{"Real1sAtScale0", WaitOn::kReal, 1.0, 0.0, kFrame, 50},
        TimingCase{"Real1sAtScaleTenth", WaitOn::kReal, 1.0, 0.1, kFrame, 50},
        TimingCase{"NextFrameAtScale1", WaitOn::kNextFrame, 0.0, 1.0, kFrame, 1},
        TimingCase{"NextFrameAtScale0", WaitOn::kNextFrame, 0.0, 0.0, kFrame, 1},
        TimingCase{"NextFrameOnAZeroLengthFrame", WaitOn::kNextFrame, 0.0, 1.0, 0.0, 1}),
    [](const ::testing::TestParamInfo<TimingCase>& param_info) { return param_info.param.name; });

Routine WaitSecondsTwice(GameTime& time, std::vector<std::int64_t>& frames) {
  co_await WaitSeconds{0.1};
  frames.push_back(time.FrameCount());
  co_await WaitSeconds{0.1};
  frames.push_back(time.FrameCount());
}

TEST_F(RoutineTest, ScaledWaitCountsFromWhereItBeganAndFollowsScaleChanges) {
  // Lets 0.14 s pass first. A wait measured from time zero rather than from its own start would
  // find its 0.1 s already over.
  Frames(7);
  std::vector<std::int64_t> frames;
  scheduler_.Start(WaitSecondsTwice(time_, frames));
  Frames(2);
  time_.SetTimeScale(0.0);
  Frames(100);
  time_.SetTimeScale(1.0);
  Frames(10);
  // 0.1 s = 5 frames of scaled time: 2 before the pause and 3 after it; then 5 more.
  EXPECT_THAT(frames, ElementsAre(7 + 2 + 100 + 3, 7 + 2 + 100 + 3 + 5));
}

// The late routine is started during b's turn, so its first line comes before c has its turn. Its
// own wait is not over until the next frame, where it resumes after the routines that started
// earlier.
TEST_F(RoutineTest, ResumesInStartOrderAndLateStartersWaitForTheNextFrame) {
  scheduler_.Start(Record(log_, "a", 2));
  // The lambda captures nothing and takes what it needs as parameters. Captures would live in the
  // closure, a temporary that is gone when the body resumes, whereas parameters are kept in the
  // coroutine frame.
  scheduler_.Start([](RoutineScheduler& scheduler, std::vector<std::string>& log) -> Routine {
    co_await NextFrame{};
    log.push_back("b 1");
    scheduler.Start(Record(log, "late", 1));
    co_await NextFrame{};
    log.push_back("b 2");
  }(scheduler_, log_));
  scheduler_.Start(Record(log_, "c", 2));
  log_.clear();

  Frame();
  EXPECT_THAT(log_, ElementsAre("a 1", "b 1", "late start", "c 1"));
  log_.clear();
  Frame();
  EXPECT_THAT(log_, ElementsAre("a 2", "b 2", "c 2", "late 1"));
}

// Takes the handle by reference because the test can assign it only after Start has returned. The
// first wait therefore has to come before Stop; without it the handle would still be empty.
Routine StopsItself(RoutineScheduler& scheduler, const RoutineHandle& self, bool* destroyed,
                    std::vector<std::string>& log) {
  Sentinel sentinel(destroyed);
  co_await NextFrame{};
  scheduler.Stop(self);
  log.push_back(scheduler.IsRunning(self) ? "still running" : "stopped");
  log.push_back(*destroyed ? "frame gone while running" : "frame alive while running");
  co_await NextFrame{};
  log.push_back("ran past its stop");
}

// Stop cannot destroy a frame whose code is still running. The routine counts as stopped at once,
// carries on to its next co_await and is destroyed there, so the flag is false inside the body and
// true by the time Frame returns.
TEST_F(RoutineTest, StoppingItselfEndsAtTheNextWaitAndDestroysTheFrameThen) {
  bool& destroyed = destroyed_;
  RoutineHandle self;
  self = scheduler_.Start(StopsItself(scheduler_, self, &destroyed, log_));
  Frame();
  EXPECT_THAT(log_, ElementsAre("stopped", "frame alive while running"));
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(scheduler_.IsRunning(self));
  Frames(3);
  EXPECT_EQ(log_.size(), 2u);
}

// Stops itself during its first run, before Start has returned a handle. A condition that is
// already true, or a child that could begin straight away, would normally let the body go on
// without a frame passing; after a stop neither may do so.
Routine StopsOnStart(RoutineScheduler& scheduler, std::vector<std::string>& log) {
  scheduler.StopAll();
  log.push_back("after stop");
  co_await WaitUntil{[] { return true; }};
  log.push_back("past a satisfied wait");
  co_await Record(log, "child", 1);
  log.push_back("past a child");
}

TEST_F(RoutineTest, AStoppedRoutineDoesNotRunOnEvenThroughWaitsThatAreAlreadyOver) {
  const RoutineHandle handle = scheduler_.Start(StopsOnStart(scheduler_, log_));
  EXPECT_FALSE(scheduler_.IsRunning(handle));
  EXPECT_THAT(log_, ElementsAre("after stop"));
}

// Never ends by itself, so its flag is set only when the frame is destroyed from outside.
Routine Waits(std::vector<std::string>& log, std::string name, bool* destroyed) {
  Sentinel sentinel(destroyed);
  for (int i = 1;; ++i) {
    co_await NextFrame{};
    log.push_back(name + " " + std::to_string(i));
  }
}

Routine StopsOwner(RoutineScheduler& scheduler, RoutineOwnerId owner,
                   std::vector<std::string>& log) {
  co_await NextFrame{};
  scheduler.StopOwner(owner);
  log.push_back("stopper carries on to its wait");
  co_await NextFrame{};
  log.push_back("stopper ran past its stop");
}

// Routines resume in start order: before, stopper, after, other. Stopping the owner during the
// second turn destroys the two idle routines of that owner immediately, while the stopper itself
// lasts until its next wait. The routine of the other owner still gets its turn in the same frame.
TEST_F(RoutineTest, StoppingItsOwnerFromInsideStopsTheOwnersOtherRoutinesAtOnce) {
  constexpr RoutineOwnerId kOwner = 7;
  constexpr RoutineOwnerId kOther = 8;
  bool before_destroyed = false;
  bool after_destroyed = false;
  bool other_destroyed = false;
  const RoutineHandle before = scheduler_.Start(Waits(log_, "before", &before_destroyed), kOwner);
  const RoutineHandle stopper = scheduler_.Start(StopsOwner(scheduler_, kOwner, log_), kOwner);
  const RoutineHandle after = scheduler_.Start(Waits(log_, "after", &after_destroyed), kOwner);
  const RoutineHandle other = scheduler_.Start(Waits(log_, "other", &other_destroyed), kOther);

  Frame();
  // "before" had already been resumed this frame; "after" is stopped before its turn.
  EXPECT_THAT(log_, ElementsAre("before 1", "stopper carries on to its wait", "other 1"));
  EXPECT_TRUE(before_destroyed);
  EXPECT_TRUE(after_destroyed);
  EXPECT_FALSE(other_destroyed);
  EXPECT_FALSE(scheduler_.IsRunning(before));
  EXPECT_FALSE(scheduler_.IsRunning(stopper));
  EXPECT_FALSE(scheduler_.IsRunning(after));
  EXPECT_TRUE(scheduler_.IsRunning(other));
  EXPECT_EQ(scheduler_.RunningCount(), 1u);

  log_.clear();
  Frame();
  EXPECT_THAT(log_, ElementsAre("other 2"));
}

// The predicate lives in the frame of the waiting routine, so the stop arrives while that frame is
// still in use. As the predicate returns false, nothing but the stop can end the wait.
TEST_F(RoutineTest, APredicateMayStopItsOwnRoutine) {
  bool& destroyed = destroyed_;
  RoutineHandle self;
  self = scheduler_.Start([](RoutineScheduler& scheduler, const RoutineHandle& handle,
                             bool* destroyed_flag) -> Routine {
    Sentinel sentinel(destroyed_flag);
    co_await WaitUntil{[&scheduler, &handle] {
      scheduler.Stop(handle);
      return false;
    }};
  }(scheduler_, self, &destroyed));
  // The check at the wait ran before the handle was known; the first frame's check stops it.
  EXPECT_TRUE(scheduler_.IsRunning(self));
  Frame();
  EXPECT_FALSE(scheduler_.IsRunning(self));
  EXPECT_TRUE(destroyed);
}

// Both routines are the first ones in their schedulers, so a plain counter kept by each scheduler
// would give them equal handles, and stopping theirs would hit mine.
TEST_F(RoutineTest, HandlesFromAnotherSchedulerNameNothingHere) {
  GameTime other_time;
  RoutineScheduler other(other_time);
  bool& destroyed = destroyed_;
  const RoutineHandle mine = scheduler_.Start(Waits(log_, "mine", &destroyed));
  const RoutineHandle theirs = other.Start(Record(log_, "theirs", 1));
  EXPECT_NE(mine, theirs);
  EXPECT_FALSE(scheduler_.IsRunning(theirs));
  scheduler_.Stop(theirs);
  EXPECT_TRUE(scheduler_.IsRunning(mine));
  EXPECT_TRUE(other.IsRunning(theirs));
}

TEST_F(RoutineTest, HandlesStayDistinctComparableAndSafeAfterTheEnd) {
  bool& destroyed = destroyed_;
  const RoutineHandle first = scheduler_.Start(Record(log_, "a", 1));
  const RoutineHandle second = scheduler_.Start(Waits(log_, "b", &destroyed));
  const RoutineHandle copy = first;
  EXPECT_TRUE(first);
  EXPECT_EQ(first, copy);
  EXPECT_NE(first, second);
  // Handles order by start: the one handed out earlier compares less.
  EXPECT_LT(first, second);
  EXPECT_FALSE(RoutineHandle{});
  // An empty Routine has nothing to run, and Start answers with an empty handle.
  EXPECT_FALSE(scheduler_.Start(Routine{}));

  // Enough endings that the scheduler drops its records of them.
  for (int i = 0; i < 100; ++i) {
    scheduler_.Start(Record(log_, "short", 0));
  }
  Frames(2);
  EXPECT_FALSE(scheduler_.IsRunning(first));
  // Stopping a routine that has ended, or an empty handle, does nothing and leaves the others
  // running.
  scheduler_.Stop(first);
  scheduler_.Stop(RoutineHandle{});
  EXPECT_TRUE(scheduler_.IsRunning(second));
  scheduler_.Stop(second);
  // Stopped from outside while it waits, the routine is destroyed within the call and does not
  // need another frame.
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(scheduler_.IsRunning(second));
  scheduler_.Stop(second);
  EXPECT_FALSE(scheduler_.IsRunning(RoutineHandle{}));
}

// With 2 frames and a start in frame 0 it logs "child start 0" and "child end 2".
Routine Child(GameTime& time, std::vector<std::string>& log, int frames, bool* destroyed) {
  Sentinel sentinel(destroyed);
  log.push_back("child start " + std::to_string(time.FrameCount()));
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame{};
  }
  log.push_back("child end " + std::to_string(time.FrameCount()));
}

// The child runs as part of this routine: the await ends when the child does, with no extra frame
// in between.
Routine Parent(GameTime& time, std::vector<std::string>& log, int child_frames,
               bool* child_destroyed) {
  co_await Child(time, log, child_frames, child_destroyed);
  log.push_back("parent on " + std::to_string(time.FrameCount()));
  co_await NextFrame{};
  log.push_back("parent end " + std::to_string(time.FrameCount()));
}

// The child ends on frame 2 and the parent continues in that same frame, so the parent's own
// NextFrame ends on frame 3. The child's frame is destroyed along the way.
TEST_F(RoutineTest, ParentContinuesInTheFrameItsChildEnds) {
  bool child_destroyed = false;
  const RoutineHandle parent = scheduler_.Start(Parent(time_, log_, 2, &child_destroyed));
  EXPECT_THAT(log_, ElementsAre("child start 0"));
  Frames(3);
  EXPECT_THAT(log_, ElementsAre("child start 0", "child end 2", "parent on 2", "parent end 3"));
  EXPECT_TRUE(child_destroyed);
  EXPECT_FALSE(scheduler_.IsRunning(parent));
}

// With no waits in the child, both bodies run inside Start and everything is logged in frame 0.
// The parent then stops at its own NextFrame.
TEST_F(RoutineTest, AChildThatNeverWaitsLetsTheParentCarryOnAtOnce) {
  bool child_destroyed = false;
  scheduler_.Start(Parent(time_, log_, 0, &child_destroyed));
  EXPECT_THAT(log_, ElementsAre("child start 0", "child end 0", "parent on 0"));
  EXPECT_TRUE(child_destroyed);
}

TEST_F(RoutineTest, StoppingTheParentStopsItsChild) {
  bool child_destroyed = false;
  const RoutineHandle parent = scheduler_.Start(Parent(time_, log_, 100, &child_destroyed));
  Frame();
  scheduler_.Stop(parent);
  EXPECT_TRUE(child_destroyed);
  // More frames than the 100 the child would have needed, so a child left behind would have logged
  // its end by now.
  Frames(200);
  EXPECT_THAT(log_, ElementsAre("child start 0"));
}

// Awaits the deeper level before its own wait, so the levels wait one after another. Depth 2 logs
// level 0 on frame 1, level 1 on frame 2 and level 2 on frame 3.
Routine Nest(std::vector<std::string>& log, int depth) {
  if (depth > 0) {
    co_await Nest(log, depth - 1);
  }
  co_await NextFrame{};
  log.push_back("level " + std::to_string(depth));
}

TEST_F(RoutineTest, DeepNestingUnwindsOneLevelPerWait) {
  const RoutineHandle root = scheduler_.Start(Nest(log_, 2));
  Frames(2);
  EXPECT_THAT(log_, ElementsAre("level 0", "level 1"));
  Frame();
  EXPECT_THAT(log_, ElementsAre("level 0", "level 1", "level 2"));
  EXPECT_FALSE(scheduler_.IsRunning(root));
}

// Without the first wait the exception leaves the body while Start is running; with it, during a
// later ResumeFrame. The message is held by value so that it is still there after the wait.
Routine Throws(std::string message, bool wait_first) {
  if (wait_first) {
    co_await NextFrame{};
  }
  throw std::runtime_error(message);
}

// The child's exception is thrown again out of co_await, so an ordinary handler catches it. The
// following wait stands outside the handler because C++ does not allow co_await inside one, and it
// shows that the parent can still be scheduled.
Routine CatchesChild(std::vector<std::string>& log) {
  try {
    co_await Throws("child broke", true);
  } catch (const std::runtime_error& e) {
    log.push_back(std::string("caught ") + e.what());
  }
  co_await NextFrame{};
  log.push_back("parent carries on");
}

struct ReportedError {
  RoutineHandle routine;
  RoutineOwnerId owner;
  // An owning copy, since the hook receives only a view of the text.
  std::string what;
};

class RoutineErrorTest : public RoutineTest {
 protected:
  RoutineErrorTest() {
    scheduler_.SetErrorHook(
        [this](RoutineHandle routine, RoutineOwnerId owner, std::string_view what) {
          errors_.push_back({routine, owner, std::string(what)});
        });
  }
  std::vector<ReportedError> errors_;
};

TEST_F(RoutineErrorTest, AnExceptionEndsOnlyThatRoutineAndIsReported) {
  const RoutineHandle at_start = scheduler_.Start(Throws("at start", false), 3);
  // The hook has run before Start returns, and it was given the same handle that Start then hands
  // back.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].routine, at_start);
  EXPECT_EQ(errors_[0].owner, 3u);
  EXPECT_EQ(errors_[0].what, "at start");
  EXPECT_FALSE(scheduler_.IsRunning(at_start));

  const RoutineHandle later = scheduler_.Start(Throws("later", true));
  // Started after the failing routine, so it has its turn later in the same frame. Its log shows
  // that an exception does not cut the frame short for the others.
  const RoutineHandle bystander = scheduler_.Start(Record(log_, "bystander", 2));
  Frame();
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[1].routine, later);
  EXPECT_EQ(errors_[1].what, "later");
  EXPECT_TRUE(scheduler_.IsRunning(bystander));
  Frame();
  EXPECT_THAT(log_, ElementsAre("bystander start", "bystander 1", "bystander 2"));
}

TEST_F(RoutineErrorTest, TheHookMayStopAndStartRoutines) {
  bool& destroyed = destroyed_;
  scheduler_.Start(Waits(log_, "victim", &destroyed));
  // Runs in the middle of ResumeFrame. StopAll removes the victim, which has already had its turn,
  // and the replacement is started afterwards, so the stop does not touch it. The replacement logs
  // its first line at once and its next one on the following frame.
  scheduler_.SetErrorHook([this](RoutineHandle, RoutineOwnerId, std::string_view) {
    scheduler_.StopAll();
    scheduler_.Start(Record(log_, "replacement", 1));
  });
  scheduler_.Start(Throws("boom", true));
  Frame();
  EXPECT_TRUE(destroyed);
  EXPECT_THAT(log_, ElementsAre("victim 1", "replacement start"));
  EXPECT_EQ(scheduler_.RunningCount(), 1u);
  Frame();
  EXPECT_THAT(log_, ElementsAre("victim 1", "replacement start", "replacement 1"));
}

TEST_F(RoutineErrorTest, AChildsExceptionComesOutOfTheParentsAwait) {
  const RoutineHandle parent = scheduler_.Start(CatchesChild(log_));
  Frames(2);
  EXPECT_THAT(log_, ElementsAre("caught child broke", "parent carries on"));
  // An exception that the parent catches is not reported to the hook.
  EXPECT_TRUE(errors_.empty());
  EXPECT_FALSE(scheduler_.IsRunning(parent));
}

TEST_F(RoutineErrorTest, AnUncaughtChildExceptionEndsTheWholeRoutine) {
  const RoutineHandle parent = scheduler_.Start([](std::vector<std::string>& log) -> Routine {
    co_await Throws("deep", true);
    log.push_back("parent ran on");
  }(log_));
  Frame();
  ASSERT_EQ(errors_.size(), 1u);
  // The report carries the parent's handle, because the parent is what was started; the child ran
  // within it.
  EXPECT_EQ(errors_[0].routine, parent);
  EXPECT_EQ(errors_[0].what, "deep");
  EXPECT_TRUE(log_.empty());
}

TEST_F(RoutineErrorTest, APredicateThatThrowsComesOutOfTheWait) {
  int calls = 0;
  // Copies of this lambda share one counter through the captured reference, so the count goes on
  // inside the coroutines that take it by value.
  const auto throws_on_third_call = [&calls] {
    if (++calls == 3) {
      throw std::logic_error("bad predicate");
    }
    return false;
  };
  // Checked at the wait (call 1), in the first frame (2), in the second (3).
  scheduler_.Start([](auto predicate, std::vector<std::string>& log) -> Routine {
    try {
      co_await WaitUntil{predicate};
    } catch (const std::logic_error& e) {
      log.push_back(std::string("caught ") + e.what());
    }
  }(throws_on_third_call, log_));
  Frames(2);
  EXPECT_THAT(log_, ElementsAre("caught bad predicate"));
  EXPECT_TRUE(errors_.empty());

  // Uncaught, and thrown by the check at the wait itself.
  calls = 2;
  // The counter stands at 2, so the check made at the wait is the third call. It throws inside
  // Start, and the error is reported before Start returns.
  const RoutineHandle uncaught = scheduler_.Start(
      [](auto predicate) -> Routine { co_await WaitWhile{predicate}; }(throws_on_third_call));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].routine, uncaught);
  EXPECT_EQ(errors_[0].what, "bad predicate");
}

TEST_F(RoutineErrorTest, SomethingThatIsNotAStdExceptionIsStillReported) {
  scheduler_.Start([]() -> Routine {
    co_await NextFrame{};
    // An int has no what(), so the report falls back to a fixed text.
    throw 42;
  }());
  Frame();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].what, "unknown exception");
}

// Holds the operation by shared_ptr, which keeps it alive for as long as the routine waits on it.
Routine WaitForOperation(std::shared_ptr<AsyncOperation> operation, GameTime& time,
                         std::int64_t& resumed_on) {
  co_await operation;
  resumed_on = time.FrameCount();
}

TEST_F(RoutineTest, WaitsOnAnAsyncOperationUntilItCompletes) {
  auto operation = AsyncOperation::Create();
  std::int64_t resumed_on = -1;
  scheduler_.Start(WaitForOperation(operation, time_, resumed_on));
  Frame();
  // Full progress is not completion, so the routine must go on waiting.
  operation->SetProgress(1.0f);
  Frame();
  EXPECT_EQ(resumed_on, -1);
  // Complete only marks the operation as done; the routine resumes from the next ResumeFrame,
  // which belongs to frame 3.
  operation->Complete();
  EXPECT_EQ(resumed_on, -1);
  Frame();
  EXPECT_EQ(resumed_on, 3);
}

// No frame is run here, so a stored 0 means that the body went through its await inside Start, and
// -1 would mean it had suspended. A null operation counts as already over.
TEST_F(RoutineTest, AnOperationAlreadyDoneOrMissingDoesNotSuspend) {
  auto done = AsyncOperation::Create();
  done->Complete();
  std::int64_t done_on = -1;
  std::int64_t missing_on = -1;
  scheduler_.Start(WaitForOperation(done, time_, done_on));
  scheduler_.Start(WaitForOperation(nullptr, time_, missing_on));
  EXPECT_EQ(done_on, 0);
  EXPECT_EQ(missing_on, 0);
}

// Both branches end their wait when the flag becomes true, so the same expectations fit WaitUntil
// and WaitWhile.
Routine WaitForFlag(const bool& flag, bool until, GameTime& time, std::int64_t& resumed_on) {
  if (until) {
    co_await WaitUntil{[&flag] { return flag; }};
  } else {
    co_await WaitWhile{[&flag] { return !flag; }};
  }
  resumed_on = time.FrameCount();
}

TEST_F(RoutineTest, PredicateWaitsAreCheckedAtTheWaitAndThenEachFrame) {
  for (const bool until : {true, false}) {
    SCOPED_TRACE(until ? "WaitUntil" : "WaitWhile");
    bool flag = true;
    std::int64_t resumed_on = -1;
    // The clock is not reset between the two rounds, so expected frames are counted from here.
    const std::int64_t start = FrameNo();
    scheduler_.Start(WaitForFlag(flag, until, time_, resumed_on));
    EXPECT_EQ(resumed_on, start);

    flag = false;
    resumed_on = -1;
    scheduler_.Start(WaitForFlag(flag, until, time_, resumed_on));
    // Predicate waits do not depend on scaled time: five frames pass at scale 0 with the flag
    // down, and the sixth, after it is raised, ends the wait at start + 6.
    time_.SetTimeScale(0.0);
    Frames(5);
    EXPECT_EQ(resumed_on, -1);
    flag = true;
    Frame();
    EXPECT_EQ(resumed_on, start + 6);
    time_.SetTimeScale(1.0);
  }
  // A WaitUntil without a predicate is over at once, so this routine finishes inside Start.
  scheduler_.Start([]() -> Routine { co_await WaitUntil{}; }());
  EXPECT_EQ(scheduler_.RunningCount(), 0u);
}

// If the inner call were carried out, the first routine would be resumed a second time in the same
// frame and log "a 2".
TEST_F(RoutineTest, ResumeFrameFromInsideARoutineDoesNothing) {
  scheduler_.Start(Record(log_, "a", 3));
  scheduler_.Start([](RoutineScheduler& scheduler) -> Routine {
    for (;;) {
      co_await NextFrame{};
      scheduler.ResumeFrame();
    }
  }(scheduler_));
  log_.clear();
  Frame();
  EXPECT_THAT(log_, ElementsAre("a 1"));
}

// The second routine stops everything during its turn: "a" has already run in this frame and "b"
// has not, so only "a 1" is logged. The caller itself ends at its next wait, still within the
// frame.
TEST_F(RoutineTest, StopAllFromInsideEndsEveryRoutine) {
  bool a_destroyed = false;
  bool b_destroyed = false;
  scheduler_.Start(Waits(log_, "a", &a_destroyed));
  scheduler_.Start([](RoutineScheduler& scheduler) -> Routine {
    co_await NextFrame{};
    scheduler.StopAll();
    co_await NextFrame{};
  }(scheduler_));
  scheduler_.Start(Waits(log_, "b", &b_destroyed));
  Frame();
  EXPECT_TRUE(a_destroyed);
  EXPECT_TRUE(b_destroyed);
  EXPECT_EQ(scheduler_.RunningCount(), 0u);
  EXPECT_THAT(log_, ElementsAre("a 1"));
}

// Tears down by stopping everything and starting a replacement, as a component's cleanup might.
struct StopsAllOnDestroy {
  RoutineScheduler* scheduler;
  std::vector<std::string>* log;
  // Runs while the scheduler is destroying a routine's frame, so both calls re-enter the scheduler
  // in the middle of a stop. Starting comes second, since the StopAll would otherwise end the new
  // routine as well.
  ~StopsAllOnDestroy() {
    scheduler->StopAll();
    scheduler->Start(Record(*log, "from destructor", 1));
  }
};

Routine LoopsWithCleanup(RoutineScheduler& scheduler, std::vector<std::string>& log) {
  StopsAllOnDestroy cleanup{&scheduler, &log};
  for (;;) {
    co_await NextFrame{};
  }
}

TEST_F(RoutineTest, DestructorsThatStopOrStartRoutinesAreSafe) {
  for (int i = 0; i < 3; ++i) {
    scheduler_.Start(LoopsWithCleanup(scheduler_, log_));
  }
  scheduler_.StopAll();
  // Each cleanup's StopAll covers what existed when it was called, so every replacement lives.
  EXPECT_EQ(scheduler_.RunningCount(), 3u);
  // Each replacement waits for one frame, logs and ends, which brings the count from 3 to 0.
  Frame();
  EXPECT_EQ(scheduler_.RunningCount(), 0u);
}

// The inner scope ends the scheduler before the flags are read. The second sentinel sits in a
// child that its parent is awaiting, so it shows that destroying the parent's frame takes the
// child's with it.
TEST(RoutineSchedulerLifetime, DestroyingTheSchedulerDestroysWaitingRoutines) {
  GameTime time;
  bool waiting_destroyed = false;
  bool nested_destroyed = false;
  std::vector<std::string> log;
  {
    RoutineScheduler scheduler(time);
    scheduler.Start(Waits(log, "a", &waiting_destroyed));
    scheduler.Start(Parent(time, log, 10, &nested_destroyed));
  }
  EXPECT_TRUE(waiting_destroyed);
  EXPECT_TRUE(nested_destroyed);
}

// The cleanup calls Start while the scheduler is being destroyed. Record logs its first line as
// soon as its body runs, so an empty log shows that the new routine was never entered. The log is
// declared outside the scope and so outlives the scheduler.
TEST(RoutineSchedulerLifetime, RoutinesStartedWhileTheSchedulerGoesAwayAreDropped) {
  GameTime time;
  std::vector<std::string> log;
  {
    RoutineScheduler scheduler(time);
    scheduler.Start(LoopsWithCleanup(scheduler, log));
  }
  EXPECT_TRUE(log.empty());
}

// Calling the coroutine function only creates a suspended Routine, and the body waits for Start.
// Moving it leaves the source invalid, so a single object is left to release the frame.
TEST(RoutineSchedulerLifetime, ARoutineNeverStartedIsJustDropped) {
  bool destroyed = false;
  std::vector<std::string> log;
  {
    Routine routine = Waits(log, "never", &destroyed);
    Routine moved = std::move(routine);
    EXPECT_FALSE(routine.Valid());
    EXPECT_TRUE(moved.Valid());
  }
  EXPECT_TRUE(log.empty());
  // The body never ran, so its sentinel was never built.
  EXPECT_FALSE(destroyed);
}

}  // namespace
}  // namespace kestrel
