// A process killed at any moment must leave a profile holding every frame it committed, and each
// frame whole: a purchase takes the credits and grants the plane in the same frame, so the file
// may never show one without the other.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/core/log.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "profile_test_support.h"

namespace kestrel {
namespace {

constexpr int kStartMoney = 1000000;
constexpr int kPrice = 100;
constexpr int kMaxFrames = 1000000;

int MoneyAfter(int frame) {
  return kStartMoney - kPrice * (frame + 1);
}

std::string Plane(int frame) {
  return "vehiclepurchased" + std::to_string(frame);
}

// Runs in the child: one purchase per frame, reporting each committed frame on `report_fd`.
[[noreturn]] void BuyPlanesForever(const std::string& path, int report_fd) {
  Log::SetConsole(false);
  auto store = OpenSqlitePreferenceStore(path);
  for (int frame = 0; frame < kMaxFrames; ++frame) {
    store->SetInt("money", MoneyAfter(frame));
    store->SetInt(Plane(frame), 1);
    store->SetInt("frame", frame);
    // Bulk, so that a kill most likely lands inside a commit.
    for (int line = 0; line < 16; ++line) {
      store->SetString("flightlog" + std::to_string(line), std::string(300, 'a' + frame % 26));
    }
    store->EndFrame();
    if (write(report_fd, &frame, sizeof frame) != sizeof frame) {
      _exit(1);
    }
  }
  _exit(0);
}

bool ReadFrame(int fd, int* frame) {
  char* out = reinterpret_cast<char*>(frame);
  size_t got = 0;
  while (got < sizeof *frame) {
    ssize_t n = read(fd, out + got, sizeof *frame - got);
    if (n <= 0) {
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

// Starts the child, lets it report `commits` committed frames, kills it `delay_us` later and
// returns the last frame it reported. The delays only spread the kills over every stage of a
// frame (the parent otherwise wakes in step with the child's report); nothing depends on them.
int KillAfterCommits(const std::string& path, int commits, int delay_us) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return -1;
  }
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    BuyPlanesForever(path, fds[1]);
  }
  close(fds[1]);
  int last = -1;
  int frame = -1;
  while (last + 1 < commits && ReadFrame(fds[0], &frame)) {
    last = frame;
  }
  usleep(static_cast<useconds_t>(delay_us));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
  return last;
}

TEST(ProfileDurabilityTest, AKilledProcessLeavesEveryCommittedFrameWhole) {
  const auto dir = ScratchDir();
  for (int round = 0; round < 16; ++round) {
    const int commits = 1 + round * round;
    const int delay_us = (round * 173) % 1100;
    SCOPED_TRACE("killed " + std::to_string(delay_us) + " us after " + std::to_string(commits) +
                 " commits");
    const std::string path = (dir / ("profile" + std::to_string(round) + ".db")).string();
    const int reported = KillAfterCommits(path, commits, delay_us);
    ASSERT_GE(reported, commits - 1);

    LogCapture capture;
    {
      RawDb raw(path);
      EXPECT_EQ(raw.Int("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check='ok'"),
                1);
    }
    auto store = OpenSqlitePreferenceStore(path);
    EXPECT_EQ(capture.CountLevel(LogLevel::kError), 0u);
    const int frame = store->GetInt("frame", -1);
    EXPECT_GE(frame, reported);
    EXPECT_EQ(store->GetInt("money"), MoneyAfter(frame));
    for (int i = 0; i <= frame; ++i) {
      ASSERT_EQ(store->GetInt(Plane(i)), 1) << Plane(i);
    }
    EXPECT_FALSE(store->HasKey(Plane(frame + 1)));
  }
}

}  // namespace
}  // namespace kestrel
