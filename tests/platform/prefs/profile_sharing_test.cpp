// Two game processes on one profile: only the first writes the file. The second plays in memory,
// so purchases made in both never interleave in it (money from one, planes from the other).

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

constexpr char kReady = 'r';
constexpr char kBuy = 'b';
constexpr char kBought = 'd';
constexpr char kQuit = 'q';

bool SendByte(int fd, char byte) {
  return write(fd, &byte, 1) == 1;
}

char ReceiveByte(int fd) {
  char byte = 0;
  return read(fd, &byte, 1) == 1 ? byte : '\0';
}

// Runs in the first process: owns plane 1 with 900 credits, buys plane 2 for 100 when told, and
// quits (closing the profile) when told.
[[noreturn]] void PlayFirst(const std::string& path, int commands, int reports) {
  Log::SetConsole(false);
  auto store = OpenSqlitePreferenceStore(path);
  store->SetInt("money", 900);
  store->SetInt("vehiclepurchased1", 1);
  store->EndFrame();
  SendByte(reports, kReady);
  for (char command = ReceiveByte(commands); command == kBuy; command = ReceiveByte(commands)) {
    store->SetInt("money", store->GetInt("money") - 100);
    store->SetInt("vehiclepurchased2", 1);
    store->EndFrame();
    SendByte(reports, kBought);
  }
  store.reset();
  _exit(0);
}

class FirstProcess {
 public:
  explicit FirstProcess(const std::string& path) {
    int commands[2];
    int reports[2];
    if (pipe(commands) != 0 || pipe(reports) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(commands[1]);
      close(reports[0]);
      PlayFirst(path, commands[0], reports[1]);
    }
    close(commands[0]);
    close(reports[1]);
    commands_ = commands[1];
    reports_ = reports[0];
  }
  ~FirstProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(commands_);
    close(reports_);
  }
  FirstProcess(const FirstProcess&) = delete;
  FirstProcess& operator=(const FirstProcess&) = delete;

  bool Ready() { return ReceiveByte(reports_) == kReady; }
  bool Buy() { return SendByte(commands_, kBuy) && ReceiveByte(reports_) == kBought; }
  // Ends the process by quitting or by a kill; true when it ended the way it was asked to.
  bool End(bool killed) {
    if (killed) {
      kill(pid_, SIGKILL);
    } else {
      SendByte(commands_, kQuit);
    }
    int status = 0;
    const bool waited = waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return waited && (killed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int commands_ = -1;
  int reports_ = -1;
};

long long StoredInt(const std::string& path, const std::string& key) {
  RawDb raw(path);
  return raw.Int(("SELECT int_value FROM prefs WHERE key = '" + key + "'").c_str());
}

struct HowTheFirstEnds {
  const char* name;
  bool killed;
};

void PrintTo(const HowTheFirstEnds& ends, std::ostream* out) {
  *out << ends.name;
}

class ProfileSharingTest : public ::testing::TestWithParam<HowTheFirstEnds> {};

TEST_P(ProfileSharingTest, OnlyTheFirstProcessWritesTheProfile) {
  const std::string path = (ScratchDir() / "profile.db").string();
  FirstProcess first(path);
  ASSERT_TRUE(first.Ready());

  LogCapture capture;
  auto second = OpenSqlitePreferenceStore(path);
  EXPECT_EQ(capture.CountLevel(LogLevel::kError), 1u);
  EXPECT_EQ(capture.Count(path), 1u);
  EXPECT_EQ(capture.Count("in use by another process, pid " + std::to_string(first.Pid())), 1u);
  EXPECT_EQ(capture.Count("memory only"), 1u);

  // Purchases in both, interleaved: each process keeps its own view.
  EXPECT_FALSE(second->HasKey("money"));
  second->SetInt("money", 5000);
  second->SetInt("vehiclepurchased7", 1);
  second->EndFrame();
  ASSERT_TRUE(first.Buy());
  second->SetInt("money", 4000);
  second->Save();
  EXPECT_EQ(second->GetInt("money"), 4000);
  ASSERT_TRUE(first.End(GetParam().killed));
  second->EndFrame();
  second.reset();

  EXPECT_EQ(StoredInt(path, "money"), 800);
  EXPECT_EQ(StoredInt(path, "vehiclepurchased2"), 1);
  EXPECT_EQ(StoredInt(path, "vehiclepurchased7"), -1);

  // With the first gone, the next opener has the file again.
  capture.Clear();
  {
    auto next = OpenSqlitePreferenceStore(path);
    EXPECT_EQ(capture.CountLevel(LogLevel::kError), 0u);
    EXPECT_EQ(next->GetInt("money"), 800);
    EXPECT_EQ(next->GetInt("vehiclepurchased1"), 1);
    next->SetInt("money", 700);
  }
  EXPECT_EQ(StoredInt(path, "money"), 700);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProfileSharingTest,
                         ::testing::Values(HowTheFirstEnds{"Quits", false},
                                           HowTheFirstEnds{"IsKilled", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kestrel
