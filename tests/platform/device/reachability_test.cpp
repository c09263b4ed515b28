/*
 * Drives the shared network checker through its environment setting, its listeners and answers fed
 * in with SetAnswer. Check starts a run and reports a first answer; a watching run then reports
 * later changes, while a stop-on-success run ends once the network is reached. The checker is one
 * object for the whole process, so the fixture resets it around each test.
 */
#include "platform/device/reachability.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scoped_env.h"

namespace kestrel {
namespace {

using kestrel::testing_support::ScopedEnv;

class ReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override { Reachability::Current().Reset(); }
  // The listener added by Record captures the fixture, so it must be gone before the fixture is
  // destroyed.
  void TearDown() override { Reachability::Current().Reset(); }

  // Every answer the listener hears.
  int Record() {
    return checker.AddStatusListener([this](NetworkStatus status) { heard.push_back(status); });
  }

  Reachability& checker = Reachability::Current();
  std::vector<NetworkStatus> heard;
};

TEST_F(ReachabilityTest, TheSettingGivesTheDesktopAnswer) {
  struct Case {
    const char* setting;
    NetworkStatus expected;
  };
  const Case cases[] = {{nullptr, NetworkStatus::kReachable},
                        {"up", NetworkStatus::kReachable},
                        {"down", NetworkStatus::kUnreachable},
                        {"offline", NetworkStatus::kUnreachable}};
  for (const Case& c : cases) {
    ScopedEnv env("KESTREL_NETWORK", c.setting);
    // This also drops the listener of the previous row; otherwise each answer would be heard once
    // more per row.
    checker.Reset();
    heard.clear();
    Record();
    EXPECT_EQ(checker.Status(), NetworkStatus::kUnknown);
    checker.Check(false, true);
    EXPECT_EQ(heard, std::vector<NetworkStatus>{c.expected}) << (c.setting ? c.setting : "none");
    EXPECT_EQ(checker.Status(), c.expected);
  }
}

TEST_F(ReachabilityTest, AWatchingCheckReportsEachChangeOnce) {
  Record();
  checker.SetAnswer(false);
  EXPECT_TRUE(heard.empty()) << "nothing is reported before a check starts";
  // Reports the false set beforehand. Of the four answers that follow, only the second and the
  // last differ from the one before, which makes three reports.
  checker.Check(false, true);
  checker.SetAnswer(false);
  checker.SetAnswer(true);
  checker.SetAnswer(true);
  checker.SetAnswer(false);
  const std::vector<NetworkStatus> expected = {
      NetworkStatus::kUnreachable, NetworkStatus::kReachable, NetworkStatus::kUnreachable};
  EXPECT_EQ(heard, expected);
  EXPECT_TRUE(checker.Checking());
}

TEST_F(ReachabilityTest, StopOnSuccessAndInterruptDecideWhatAnotherCheckDoes) {
  Record();
  checker.Check(true, true);
  EXPECT_FALSE(checker.Checking()) << "a reached network ends a stop-on-success check";
  checker.SetAnswer(false);
  EXPECT_EQ(heard.size(), 1u) << "a stopped checker reports nothing";

  // The answer set while the checker was stopped is reported now, as the second entry.
  checker.Check(false, true);
  ASSERT_EQ(heard.size(), 2u);
  // A running check is left alone unless the new one interrupts it.
  checker.Check(false, false);
  EXPECT_EQ(heard.size(), 2u);
  checker.Check(false, true);
  EXPECT_EQ(heard.size(), 3u) << "an interrupting check reports its first answer afresh";
}

TEST_F(ReachabilityTest, ListenersMayRemoveThemselvesAndOthersDuringAReport) {
  // Declared ahead of the listeners because a listener's id is known only once it has been added,
  // so the callback has to capture these by reference.
  int second = 0;
  int first = 0;
  int first_heard = 0;
  int second_heard = 0;
  first = checker.AddStatusListener([&](NetworkStatus) {
    ++first_heard;
    checker.RemoveStatusListener(first);
    // The second listener is removed before its turn in the same report, so its count stays at 0.
    checker.RemoveStatusListener(second);
  });
  second = checker.AddStatusListener([&](NetworkStatus) { ++second_heard; });
  checker.Check(false, true);
  checker.SetAnswer(false);
  EXPECT_EQ(first_heard, 1);
  EXPECT_EQ(second_heard, 0);
  EXPECT_EQ(checker.ListenerCount(), 0);
  // Removing an id that is not registered must be harmless.
  checker.RemoveStatusListener(12345);
}

}  // namespace
}  // namespace kestrel
