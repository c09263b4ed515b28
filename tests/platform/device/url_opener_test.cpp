/*
 * Checks which addresses the opener accepts and that it passes them on unchanged. The fixture puts
 * a hook in place of the system call and collects what it receives, while accepted addresses also
 * build up in a shared list that is cleared around each test.
 */
#include "platform/device/url_opener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrel {
namespace {

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearOpenedUrls();
    SetUrlOpenerHook([this](std::string_view url) {
      handed.emplace_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be removed before the fixture is destroyed.
    SetUrlOpenerHook({});
    ClearOpenedUrls();
  }
  std::vector<std::string> handed;
};

TEST_F(UrlOpenerTest, OnlyWebAddressesWithAHostAreOpened) {
  struct Case {
    std::string url;
    bool opened;
  };
  // The scheme matches in either case and a host is required. The last row exceeds kMaxUrlBytes
  // because the prefix is added to that many letters.
  const std::vector<Case> cases = {
      {"https://kestrel.example/store", true},
      {"HTTP://kestrel.example", true},
      {"http://kestrel.example:8080/a?b=c#d", true},
      {"", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"mailto:pilot@kestrel.example", false},
      {"ftp://kestrel.example", false},
      {"/usr/bin/xterm", false},
      {" https://kestrel.example", false},
      {"https://kestrel.example/\nrm -rf ~", false},
      {"https://kestrel.example/" + std::string(kMaxUrlBytes, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 60));
    // The hook's list restarts for each row, while OpenedUrls keeps growing and is checked as a
    // total after the loop.
    handed.clear();
    EXPECT_EQ(IsWebAddress(c.url), c.opened);
    EXPECT_EQ(OpenUrl(c.url), c.opened);
    EXPECT_EQ(handed.size(), c.opened ? 1u : 0u);
  }
  size_t accepted = 0;
  for (const Case& c : cases) {
    accepted += c.opened ? 1u : 0u;
  }
  EXPECT_EQ(OpenedUrls().size(), accepted);
}

// The address reaches the system's call as one string: shell syntax inside it is never run.
TEST_F(UrlOpenerTest, ShellSyntaxInAnAddressIsPassedOnAsText) {
  const std::filesystem::path marker =
      std::filesystem::temp_directory_path() / "kestrel_url_opener_marker";
  // A marker left by an earlier run would fail the final check.
  std::filesystem::remove(marker);
  // In a shell, the semicolon would end one command and touch would then create the marker.
  const std::string url = "https://x/;touch " + marker.string();
  SetUrlOpenerHook({});  // the real path: with no display it records and does not open
  EXPECT_TRUE(OpenUrl(url));
  ASSERT_EQ(OpenedUrls().size(), 1u);
  EXPECT_EQ(OpenedUrls()[0], url);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace kestrel
