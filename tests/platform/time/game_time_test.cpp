/*
 * Checks the game clock that turns frame lengths into scaled time, unscaled time and a number of
 * fixed steps. BeginFrame scales the frame length, adds it to what was left over and returns how
 * many steps fit, keeping the remainder for later frames. The parameterised suite compares these
 * counts over whole lists of frames, and the remaining tests cover step changes, time readings and
 * odd input. The last test is about Time, which hands out a current clock and falls back to a
 * default one.
 */
#include "platform/time/game_time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kestrel {
namespace {

using ::testing::ElementsAreArray;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct StepCase {
  const char* name;
  double step;
  double time_scale;
  std::vector<double> frames;
  // Expected result of BeginFrame for each entry in frames, so both lists need the same length.
  std::vector<int> steps;
};

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, RunsTheExpectedNumberOfStepsEachFrame) {
  const StepCase& c = GetParam();
  GameTime time;
  // An assertion rather than an expectation, because the counts mean nothing if the clock keeps a
  // different step.
  ASSERT_TRUE(time.SetFixedStep(c.step));
  time.SetTimeScale(c.time_scale);
  std::vector<int> steps;
  for (const double dt : c.frames) {
    steps.push_back(time.BeginFrame(dt));
  }
  EXPECT_THAT(steps, ElementsAreArray(c.steps));
}

// In LongStepShortFrames the accumulator holds 0.02, 0.04, 0.035, 0.03 and 0.025 s before steps
// are taken, so the first frame runs none and each later one runs a single 0.025 s step. At a
// tenth of normal speed a frame adds 0.002 s, so the tenth frame completes the first 0.02 s step.
// The cap of a third of a second has room for 16 steps (0.32 s) but not 17 (0.34 s).
INSTANTIATE_TEST_SUITE_P(
    Accumulator, FixedStepTest,
    ::testing::Values(
        StepCase{"OnePerMatchingFrame", 0.02, 1.0, {0.02, 0.02, 0.02}, {1, 1, 1}},
        // The remainder carries over: 0.03, 0.06, 0.09, 0.12 s in total.
        StepCase{"RemainderCarriesOver", 0.02, 1.0, {0.03, 0.03, 0.03, 0.03}, {1, 2, 1, 2}},
        StepCase{
            "LongStepShortFrames", 0.025, 1.0, {0.02, 0.02, 0.02, 0.02, 0.02}, {0, 1, 1, 1, 1}},
        StepCase{"ThirtyMsStep", 0.03, 1.0, {0.02, 0.02, 0.02}, {0, 1, 1}},
        StepCase{"TenthScaleStepsEveryTenthFrame",
                 0.02,
                 0.1,
                 {0.02, 0.02, 0.02, 0.02, 0.02, 0.02, 0.02, 0.02, 0.02, 0.02, 0.02},
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        StepCase{"NoStepsAtScale0", 0.02, 0.0, {0.02, 1.0, 0.5}, {0, 0, 0}},
        // A 1 s hitch yields a third of a second of steps; the rest is dropped, not owed.
        StepCase{"LongFrameIsCapped", 0.02, 1.0, {1.0, 0.02, 0.02}, {16, 1, 1}},
        StepCase{"CapCountsScaledTime", 0.02, 2.0, {0.25}, {16}},
        StepCase{"BadFrameLengthsCountAsZero", 0.02, 1.0, {kNaN, -1.0, kInf, 0.02}, {0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<StepCase>& param_info) { return param_info.param.name; });

TEST(GameTimeTest, ChangingTheStepKeepsWhatHasAccumulated) {
  GameTime time;
  EXPECT_EQ(time.BeginFrame(0.03), 1);  // 0.01 s left over
  ASSERT_TRUE(time.SetFixedStep(0.025));
  EXPECT_EQ(time.FixedStep(), 0.025);
  EXPECT_EQ(time.BeginFrame(0.02), 1);  // 0.03 s: one step, 0.005 s left
  EXPECT_EQ(time.BeginFrame(0.02), 1);  // 0.025 s
  EXPECT_EQ(time.BeginFrame(0.02), 0);  // 0.02 s
}

TEST(GameTimeTest, RefusesStepLengthsThatCouldNeverRun) {
  GameTime time;
  ASSERT_TRUE(time.SetFixedStep(0.03));
  // 0.5 s is longer than the third of a second that a capped frame may add, and 1e-12 s rounds to
  // zero nanoseconds.
  for (const double bad : {0.0, -0.02, kNaN, kInf, 0.5, 1e-12}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(time.SetFixedStep(bad));
    EXPECT_EQ(time.FixedStep(), 0.03);
  }
  EXPECT_EQ(time.BeginFrame(0.03), 1);
}

TEST(GameTimeTest, DeltaReadsTheStepLengthInsideAStep) {
  GameTime time;
  time.SetTimeScale(0.5);
  // 0.08 s at half speed is 0.04 s of scaled time, which makes two steps of the default 0.02 s.
  ASSERT_EQ(time.BeginFrame(0.08), 2);
  EXPECT_DOUBLE_EQ(time.DeltaTime(), 0.04);
  EXPECT_DOUBLE_EQ(time.UnscaledDeltaTime(), 0.08);
  time.BeginStep();
  EXPECT_TRUE(time.InStep());
  // Between BeginStep and EndStep the scaled delta is the step length, while the unscaled delta
  // still describes the whole frame.
  EXPECT_EQ(time.DeltaTime(), 0.02);
  EXPECT_DOUBLE_EQ(time.UnscaledDeltaTime(), 0.08);
  time.EndStep();
  EXPECT_DOUBLE_EQ(time.DeltaTime(), 0.04);
}

TEST(GameTimeTest, FramesCountAtScale0WhileScaledTimeStands) {
  GameTime time;
  time.BeginFrame(0.02);
  time.SetTimeScale(0.0);
  for (int i = 0; i < 10; ++i) {
    time.BeginFrame(0.02);
  }
  EXPECT_EQ(time.FrameCount(), 11);
  // Only the first frame ran at scale 1, so scaled time stands at 0.02 s while eleven frames add
  // up to 0.22 s unscaled.
  EXPECT_DOUBLE_EQ(time.Time(), 0.02);
  EXPECT_EQ(time.DeltaTime(), 0.0);
  EXPECT_DOUBLE_EQ(time.UnscaledTime(), 0.22);
  EXPECT_DOUBLE_EQ(time.UnscaledDeltaTime(), 0.02);
}

TEST(GameTimeTest, LongRunsDoNotDrift) {
  GameTime time;
  time.SetTimeScale(0.1);
  for (int i = 0; i < 180'000; ++i) {
    time.BeginFrame(0.02);
  }
  // 180,000 frames of 0.02 s make exactly 3600 s. Adding up doubles would gather rounding errors,
  // so the totals are compared in whole nanoseconds.
  EXPECT_EQ(time.UnscaledTimeNs(), std::chrono::seconds(3600));
  EXPECT_EQ(time.TimeNs(), std::chrono::seconds(360));
}

TEST(GameTimeTest, TimeScaleIsNeverNegativeNaNOrUnbounded) {
  GameTime time;
  const std::vector<std::pair<double, double>> cases = {{0.1, 0.1},
                                                        {-1.0, 0.0},
                                                        {kNaN, 0.0},
                                                        {1e9, GameTime::kMaxTimeScale},
                                                        {kInf, GameTime::kMaxTimeScale}};
  for (const auto& [given, read] : cases) {
    SCOPED_TRACE(given);
    // Clamping infinity to a finite maximum keeps scaled frame lengths finite too.
    time.SetTimeScale(given);
    EXPECT_EQ(time.TimeScale(), read);
  }
}

TEST(GameTimeTest, SecondsToNanosecondsRoundsAndSaturates) {
  EXPECT_EQ(GameTime::ToNanoseconds(0.02).count(), 20'000'000);
  // The product is not exactly 0.002 in binary, so the conversion must round to reach a whole
  // 2,000,000.
  EXPECT_EQ(GameTime::ToNanoseconds(0.02 * 0.1).count(), 2'000'000);
  EXPECT_EQ(GameTime::ToNanoseconds(-1.0).count(), 0);
  EXPECT_EQ(GameTime::ToNanoseconds(kNaN).count(), 0);
  // Converting an out-of-range double to an integer is undefined in C++, so infinity has to be
  // caught first and mapped to the largest duration.
  EXPECT_EQ(GameTime::ToNanoseconds(kInf), std::chrono::nanoseconds::max());
}

TEST(TimeCurrentTest, FallsBackToADefaultClockWhenNoneIsSet) {
  Time::SetCurrent(nullptr);
  EXPECT_EQ(Time::Current().FrameCount(), 0);
  EXPECT_EQ(Time::Current().FixedStep(), GameTime::kDefaultFixedStep);

  GameTime world_time;
  world_time.BeginFrame(0.02);
  Time::SetCurrent(&world_time);
  EXPECT_EQ(&Time::Current(), &world_time);
  // The clock is a local of this test, so the pointer to it is cleared before it goes out of
  // scope.
  Time::SetCurrent(nullptr);
  EXPECT_NE(&Time::Current(), &world_time);
}

}  // namespace
}  // namespace kestrel
