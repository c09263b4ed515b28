/*
 * Covers the process-wide app event listeners, whose lifetime is tied to the token that Subscribe
 * returns. Raising an event calls its listeners in the order they subscribed, and a listener goes
 * silent once its token is reset, replaced or destroyed. Further tests change the list from inside
 * a running callback, and throw from one.
 */
#include "platform/device/app_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace kestrel {
namespace {

TEST(AppEventsTest, ListenersHearTheirEventInOrderWhileTheirTokenLives) {
  // Declared before the tokens, so it is destroyed after them and outlives the callbacks that
  // refer to it.
  std::vector<std::string> heard;
  auto first = AppEvents::Subscribe(AppEvent::kBackground, [&] { heard.push_back("first"); });
  auto second = AppEvents::Subscribe(AppEvent::kBackground, [&] { heard.push_back("second"); });
  auto quit = AppEvents::Subscribe(AppEvent::kQuit, [&] { heard.push_back("quit"); });
  AppEvents::RaiseBackground();
  AppEvents::RaiseForeground();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

  heard.clear();
  // Moving hands over the registration: the old token goes inactive and the callback stays
  // subscribed under the new one.
  AppEventSubscription moved = std::move(first);
  EXPECT_FALSE(first.Active());
  second.Reset();
  second.Reset();
  AppEvents::RaiseBackground();
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));

  heard.clear();
  // Assigning an empty token drops the registration that this one held.
  moved = AppEventSubscription();
  {
    auto scoped = AppEvents::Subscribe(AppEvent::kBackground, [&] { heard.push_back("scoped"); });
  }
  AppEvents::RaiseBackground();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(AppEvents::ListenerCount(AppEvent::kBackground), 0u);
  quit.Reset();
  EXPECT_EQ(AppEvents::ListenerCount(AppEvent::kQuit), 0u);
}

TEST(AppEventsTest, TokensMayDieOrBeBornDuringDelivery) {
  std::vector<std::string> heard;
  std::optional<AppEventSubscription> self;
  std::optional<AppEventSubscription> victim;
  std::optional<AppEventSubscription> late;
  self = AppEvents::Subscribe(AppEvent::kQuit, [&] {
    // Destroys the very callback that is running, then goes on using its captures.
    self.reset();
    heard.push_back("self");
    // The victim is next in the same round but must no longer run. The late listener, added during
    // the round, is first heard on the following raise.
    victim.reset();
    late = AppEvents::Subscribe(AppEvent::kQuit, [&] { heard.push_back("late"); });
  });
  victim = AppEvents::Subscribe(AppEvent::kQuit, [&] { heard.push_back("victim"); });

  AppEvents::RaiseQuit();
  EXPECT_EQ(heard, (std::vector<std::string>{"self"}));
  AppEvents::RaiseQuit();
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "late"}));
  late.reset();
  EXPECT_EQ(AppEvents::ListenerCount(AppEvent::kQuit), 0u);
}

TEST(AppEventsTest, AThrowingListenerIsReportedAndTheOthersStillRun) {
  LogCapture capture;
  int after = 0;
  // Subscribed ahead of the counting listener, so a count of 1 shows that delivery went on after
  // the exception.
  auto failing =
      AppEvents::Subscribe(AppEvent::kForeground, [] { throw std::runtime_error("no surface"); });
  auto empty = AppEvents::Subscribe(AppEvent::kForeground, nullptr);
  auto counting = AppEvents::Subscribe(AppEvent::kForeground, [&] { ++after; });
  AppEvents::RaiseForeground();
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(empty.Active());
  EXPECT_EQ(capture.Count("[Device] A foreground event listener failed: no surface"), 1u);
  EXPECT_EQ(capture.Count("[Device] Empty listener"), 1u);
}

}  // namespace
}  // namespace kestrel
