/*
 * Checks an operation that carries a progress value, a done state and completion callbacks.
 * Progress is clamped to the range 0 to 1 and does not finish the operation by itself; Complete
 * does, and from then on progress reads 1. Callbacks added before Complete run in the order they
 * were added, and later ones run inside OnCompleted.
 */
#include "platform/time/async_operation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using ::testing::ElementsAre;

TEST(AsyncOperationTest, ProgressStaysInRangeAndEndsAtOne) {
  auto operation = AsyncOperation::Create();
  EXPECT_FALSE(operation->IsDone());
  EXPECT_EQ(operation->Progress(), 0.0f);
  operation->SetProgress(0.4f);
  EXPECT_EQ(operation->Progress(), 0.4f);
  // NaN has no place in the range, so it is ignored and the earlier 0.4 stays.
  operation->SetProgress(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(operation->Progress(), 0.4f);
  operation->SetProgress(-2.0f);
  EXPECT_EQ(operation->Progress(), 0.0f);
  operation->SetProgress(7.0f);
  EXPECT_EQ(operation->Progress(), 1.0f);
  EXPECT_FALSE(operation->IsDone());

  operation->Complete();
  EXPECT_TRUE(operation->IsDone());
  operation->SetProgress(0.2f);
  EXPECT_EQ(operation->Progress(), 1.0f);
}

TEST(AsyncOperationTest, CallbacksRunOnceInOrderAndLateOnesRunAtOnce) {
  auto operation = AsyncOperation::Create();
  std::vector<std::string> log;
  operation->OnCompleted([&log](AsyncOperation& done) {
    log.push_back(done.IsDone() ? "first sees done" : "first too early");
    // Added during completion: the operation is done already, so it runs straight away.
    done.OnCompleted([&log](AsyncOperation&) { log.push_back("added while completing"); });
  });
  // An empty callback is accepted and adds nothing to the log.
  operation->OnCompleted({});
  operation->OnCompleted([&log](AsyncOperation&) { log.push_back("second"); });
  EXPECT_TRUE(log.empty());

  operation->Complete();
  operation->Complete();
  EXPECT_THAT(log, ElementsAre("first sees done", "added while completing", "second"));

  operation->OnCompleted([&log](AsyncOperation&) { log.push_back("late"); });
  EXPECT_EQ(log.back(), "late");
}

TEST(AsyncOperationTest, ACallbackMayDropTheLastReference) {
  auto operation = AsyncOperation::Create();
  std::weak_ptr<AsyncOperation> watch = operation;
  int calls = 0;
  // Releases the only owning pointer while Complete is still running. The operation must keep
  // itself alive until the second callback has run, and must be gone once Complete returns.
  operation->OnCompleted([&operation](AsyncOperation&) { operation.reset(); });
  operation->OnCompleted([&calls](AsyncOperation&) { ++calls; });
  AsyncOperation* raw = operation.get();
  raw->Complete();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace kestrel
