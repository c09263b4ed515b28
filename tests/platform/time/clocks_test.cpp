/*
 * Checks the time sources, the stopwatch that reads them and the UTC clock. The fakes move only
 * when a test advances them, so elapsed times can be compared exactly; the real clocks are held to
 * ordering or a tolerance instead. UtcClock also has a replaceable current instance, which its
 * test puts back at the end.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "platform/time/stopwatch.h"
#include "platform/time/time_source.h"
#include "platform/time/utc_clock.h"

namespace kestrel {
namespace {

TEST(FakeTimeSourceTest, MovesOnlyForwardByFiniteSteps) {
  FakeTimeSource source;
  source.Advance(0.5);
  // The negative, NaN and infinite steps are all ignored, which leaves 0.5 + 0.25 = 0.75, exact in
  // binary.
  source.Advance(-1.0);
  source.Advance(std::numeric_limits<double>::quiet_NaN());
  source.Advance(std::numeric_limits<double>::infinity());
  source.Advance(0.25);
  EXPECT_EQ(source.Now(), 0.75);
}

TEST(RealTimeSourceTest, NeverGoesBack) {
  RealTimeSource source;
  double previous = source.Now();
  EXPECT_GE(previous, 0.0);
  for (int i = 0; i < 1000; ++i) {
    const double now = source.Now();
    // Equal readings are allowed, since two calls can fall within one tick of the clock.
    EXPECT_GE(now, previous);
    previous = now;
  }
}

TEST(StopwatchTest, AddsUpIntervalsWhileRunning) {
  FakeTimeSource source;
  Stopwatch watch(source);
  source.Advance(5.0);
  EXPECT_EQ(watch.ElapsedSeconds(), 0.0);

  watch.Start();
  source.Advance(1.5);
  watch.Start();  // already running: keeps the first start
  source.Advance(0.5);
  EXPECT_EQ(watch.ElapsedSeconds(), 2.0);
  watch.Stop();
  source.Advance(10.0);
  watch.Stop();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedSeconds(), 2.0);

  watch.Start();
  source.Advance(0.25);
  // Starting again adds to the earlier intervals: 2.0 s + 0.25 s = 2250 ms.
  EXPECT_EQ(watch.ElapsedMilliseconds(), 2250);

  // Restart drops the collected time and keeps running, while Reset drops it and stops.
  watch.Restart();
  EXPECT_TRUE(watch.IsRunning());
  source.Advance(0.125);
  EXPECT_EQ(watch.ElapsedSeconds(), 0.125);
  watch.Reset();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedSeconds(), 0.0);
}

TEST(StopwatchTest, MillisecondsRoundToNearest) {
  FakeTimeSource source;
  Stopwatch watch(source);
  watch.Start();
  // 0.1 + 0.2 is a hair above 0.3 in binary and 0.2999999999 a hair below: both read 300 ms.
  source.Advance(0.1);
  source.Advance(0.2);
  EXPECT_EQ(watch.ElapsedMilliseconds(), 300);
  watch.Restart();
  // Cutting off the fraction would give 299 here.
  source.Advance(0.2999999999);
  EXPECT_EQ(watch.ElapsedMilliseconds(), 300);
}

TEST(UtcClockTest, TicksCountFromYearOneIn100Nanoseconds) {
  // 1970-01-01 is 719,162 days after 0001-01-01.
  EXPECT_EQ(UtcClock::kUnixEpochTicks, 719'162LL * 86'400 * UtcClock::kTicksPerSecond);

  const RealUtcClock real;
  const std::int64_t unix_seconds =
      (real.NowTicks() - UtcClock::kUnixEpochTicks) / UtcClock::kTicksPerSecond;
  // The two clocks are read one after the other, so a few seconds of difference are tolerated.
  EXPECT_NEAR(static_cast<double>(unix_seconds), static_cast<double>(std::time(nullptr)), 5.0);
}

TEST(UtcClockTest, AFakeClockCanBeInstalledAndRemoved) {
  FakeUtcClock fake;
  EXPECT_EQ(fake.NowTicks(), UtcClock::kUnixEpochTicks);
  fake.SetTicks(1000);
  fake.AdvanceTicks(UtcClock::kTicksPerSecond);
  EXPECT_EQ(fake.NowTicks(), 1000 + UtcClock::kTicksPerSecond);

  UtcClock::SetCurrent(&fake);
  EXPECT_EQ(UtcClock::Current().NowTicks(), 1000 + UtcClock::kTicksPerSecond);
  // Null brings back the default clock. The fake is a local, so it must not stay installed past
  // the end of this test.
  UtcClock::SetCurrent(nullptr);
  EXPECT_GT(UtcClock::Current().NowTicks(), UtcClock::kUnixEpochTicks);
}

}  // namespace
}  // namespace kestrel
