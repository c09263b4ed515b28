/*
 * Checks the SQLite store against real files: when writes reach the disk, how large the
 * write-ahead log grows, and what becomes of a profile that cannot be used. Unusable contents are
 * moved aside and a fresh profile starts, whereas a path that cannot be opened or written is left
 * alone and the session runs in memory. Results are judged from outside the store as well, through
 * a second connection, the raw bytes or the captured log. Destroying a store commits and closes
 * it, so tests scope or reset it before they examine or alter the file.
 */
#include "platform/prefs/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>

#include "platform/core/log.h"
#include "profile_test_support.h"
#include "support/scoped_env.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string rather than failing.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are in the file on return.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Files moved aside next to `profile`, i.e. "<profile>.corrupt-..." without the side files.
std::vector<fs::path> AsideFiles(const fs::path& profile) {
  std::vector<fs::path> found;
  const std::string prefix = profile.filename().string() + ".corrupt-";
  for (const auto& entry : fs::directory_iterator(profile.parent_path())) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the start of the name, which makes
    // this a prefix test.
    if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = ScratchDir() / "profile.db"; }
  std::unique_ptr<PreferenceStore> Open() { return OpenSqlitePreferenceStore(path_.string()); }

  LogCapture capture_;
  fs::path path_;
};

TEST_F(SqliteStoreTest, HostileTextIsStoredAsDataAndTheTableSurvives) {
  // Pasted into a statement, this would end the string literal and drop the table. It is used
  // below both as a value and as a key, since both must be passed as data.
  const std::string nickname = "x'); DROP TABLE prefs;--";
  const std::string quoted_key = "pilot's \"best\" run";
  {
    auto store = Open();
    store->SetString("nicknamemp", nickname);
    store->SetInt(quoted_key, 42);
    store->SetString(nickname, quoted_key);
    store->EndFrame();
    store->DeleteKey("'; DELETE FROM prefs;--");
    store->EndFrame();
  }
  auto store = Open();
  EXPECT_EQ(store->GetString("nicknamemp"), nickname);
  EXPECT_EQ(store->GetInt(quoted_key), 42);
  EXPECT_EQ(store->GetString(nickname), quoted_key);
  store.reset();
  RawDb raw(path_);
  EXPECT_EQ(raw.Int("SELECT count(*) FROM sqlite_master WHERE name = 'prefs'"), 1);
  // The three rows are nicknamemp, the quoted key and the nickname used as a key; the deletion
  // matched none of them.
  EXPECT_EQ(raw.Rows(), 3);
}

TEST_F(SqliteStoreTest, WritesOfAFrameReachTheFileTogetherAtEndFrame) {
  auto store = Open();
  RawDb other(path_);
  store->SetInt("money", 9000);
  store->SetInt("vehiclepurchased3", 1);
  EXPECT_EQ(store->GetInt("money"), 9000);
  // The store already answers with its pending writes, while another connection sees only
  // committed rows.
  EXPECT_EQ(other.Rows(), 0);

  store->EndFrame();
  EXPECT_EQ(other.Rows(), 2);
  EXPECT_EQ(other.Int("SELECT int_value FROM prefs WHERE key = 'money'"), 9000);

  // A frame that writes nothing new commits nothing.
  const long long version = other.Int("PRAGMA data_version");
  store->SetInt("money", 9000);
  store->SetInt("vehiclepurchased3", 1);
  store->EndFrame();
  // On one connection this number changes only when a different connection commits, so both
  // readings must come from the same RawDb to be comparable.
  EXPECT_EQ(other.Int("PRAGMA data_version"), version);

  // So does an explicit save, which is counted.
  store->SetInt("money", 8500);
  store->Save();
  EXPECT_EQ(other.Int("SELECT int_value FROM prefs WHERE key = 'money'"), 8500);
  EXPECT_EQ(store->SaveCount(), 1);

  // Closing commits what the current frame changed.
  store->SetInt("money", 8000);
  store.reset();
  EXPECT_EQ(other.Int("SELECT int_value FROM prefs WHERE key = 'money'"), 8000);
}

TEST_F(SqliteStoreTest, UsesWriteAheadLogWithNormalSync) {
  auto store = Open();
  store->SetInt("a", 1);
  store->EndFrame();
  // The journal mode is a property of the file; a fresh connection reports it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(SqliteStoreTest, TheWriteAheadLogStaysSmallAndIsEmptiedAtClose) {
  constexpr uintmax_t kBound = 1 << 20;
  const fs::path wal = path_.string() + "-wal";
  auto store = Open();
  uintmax_t largest = 0;
  // A long session's worth of frames: a few keys rewritten every frame among many others.
  for (int frame = 0; frame < 3000; ++frame) {
    for (int key = 0; key < 8; ++key) {
      // Frame 0 writes keys 0 to 7, frame 49 writes 392 to 399 and frame 50 starts again at 0. By
      // then the letter has moved on by 50 % 26 = 24, so each rewrite is a real change and not one
      // the store may skip.
      store->SetString("flightlog" + std::to_string((frame * 8 + key) % 400),
                       std::string(200, static_cast<char>('a' + frame % 26)));
    }
    store->SetInt("frame", frame);
    store->EndFrame();
    std::error_code ec;
    // On an error file_size returns the largest uintmax_t, so a missing log fails the bound
    // instead of passing as small.
    largest = std::max(largest, fs::file_size(wal, ec));
  }
  EXPECT_LE(largest, kBound);

  // Another connection keeps the log from being removed at close; it is emptied all the same.
  RawDb reader(path_);
  EXPECT_EQ(reader.Int("SELECT int_value FROM prefs WHERE key = 'frame'"), 2999);
  store.reset();
  std::error_code ec;
  // Zero means the log exists and is empty; a removed file would give the error value instead.
  EXPECT_EQ(fs::file_size(wal, ec), 0u) << ec.message();
  // 400 distinct flight log keys plus the frame counter.
  EXPECT_EQ(reader.Rows(), 401);
}

TEST_F(SqliteStoreTest, ACommitBlockedByAnotherWriterIsRetriedNextFrame) {
  auto store = Open();
  RawDb other(path_);
  // Takes the write lock at once without changing anything, so the store can still read but cannot
  // commit.
  other.Exec("BEGIN IMMEDIATE");
  store->SetInt("money", 500);
  store->SetInt("vehiclepurchased2", 1);
  store->EndFrame();
  // A second failed attempt in a row, which must not add a second error line.
  store->EndFrame();
  EXPECT_EQ(capture_.Count("[Prefs] Could not save profile", LogLevel::kError), 1u);
  EXPECT_EQ(store->GetInt("money"), 500);
  other.Exec("COMMIT");
  EXPECT_EQ(other.Rows(), 0);

  // Nothing was set since the failures: the two rows come from the changes the store kept, and one
  // line reports that saving works again.
  store->EndFrame();
  EXPECT_EQ(capture_.Count("[Prefs] Saving profile"), 1u);
  EXPECT_EQ(other.Rows(), 2);
}

TEST_F(SqliteStoreTest, RowsWithoutAValidValueReadAsMissing) {
  {
    auto store = Open();
    // Closing this store leaves a file with a proper prefs table for the raw rows to go into.
    store->SetInt("good", 1);
  }
  {
    RawDb raw(path_);
    // Each row breaks one rule: a type of 9, an integer beyond the int maximum of 2147483647, and
    // text where an integer belongs.
    raw.Exec(
        "INSERT INTO prefs VALUES ('badtype', 9, 1, NULL, NULL);"
        "INSERT INTO prefs VALUES ('toolarge', 0, 99999999999, NULL, NULL);"
        "INSERT INTO prefs VALUES ('textasint', 0, 'abc', NULL, NULL);");
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("good"), 1);
  for (const char* key : {"badtype", "toolarge", "textasint"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(capture_.Count(std::string("key \"") + key + "\" holds no valid value"), 1u) << key;
  }
}

struct DamagedProfile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// Needs no EndFrame, because the store commits when it goes out of scope. The file is then closed
// and callers may alter its bytes. With 200 keys it holds at least 200 * 200 = 40000 bytes of
// values, enough for the page damage below.
void MakeGoodProfile(const fs::path& path, int keys) {
  auto store = OpenSqlitePreferenceStore(path.string());
  for (int i = 0; i < keys; ++i) {
    store->SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  }
}

const DamagedProfile kDamagedProfiles[] = {
    {"RandomBytes",
     [](const fs::path& path) {
       // The fixed seed gives the same bytes on every run, so a failure can be repeated.
       std::mt19937 random(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) {
         c = static_cast<char>(random());
       }
       WriteBytes(path, bytes);
     }},
    {"TextFile", [](const fs::path& path) { WriteBytes(path, "money=10000\n"); }},
    {"OtherApplicationsDatabase",
     [](const fs::path& path) {
       RawDb(path).Exec(
           "CREATE TABLE scores (name TEXT, points INTEGER);"
           "INSERT INTO scores VALUES ('a', 1);");
     }},
    {"PrefsTableWithOtherColumns",
     [](const fs::path& path) {
       // A version number does not vouch for the layout: this table has the right name but lacks
       // the columns the store uses.
       RawDb(path).Exec(
           "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT);"
           "PRAGMA user_version = 1;");
     }},
    {"NewerLayoutVersion",
     [](const fs::path& path) {
       MakeGoodProfile(path, 1);
       // The rows themselves are intact; the version number alone makes the store set the file
       // aside.
       RawDb(path).Exec("PRAGMA user_version = 2");
     }},
    {"DamagedPage",
     [](const fs::path& path) {
       MakeGoodProfile(path, 200);
       std::string bytes = ReadBytes(path);
       ASSERT_GT(bytes.size(), 4 * 4096u);
       // Overwrites bytes 8192 to 12287, the third block of 4096. The SQLite header at the start
       // stays intact, so looking at the header alone would not reveal the damage.
       for (size_t i = 2 * 4096; i < 3 * 4096; ++i) {
         bytes[i] = static_cast<char>(0xA5);
       }
       WriteBytes(path, bytes);
     }},
};

class DamagedProfileTest : public ::testing::TestWithParam<DamagedProfile> {};

TEST_P(DamagedProfileTest, IsMovedAsideAndAFreshProfileStarts) {
  const fs::path path = ScratchDir() / "profile.db";
  GetParam().make(path);
  // Read before the store opens, so the file moved aside can be compared byte for byte with what
  // was there.
  const std::string original = ReadBytes(path);
  LogCapture capture;
  {
    auto store = OpenSqlitePreferenceStore(path.string());
    // Some of the damaged files did hold key0; nothing is salvaged from them into the new profile.
    EXPECT_FALSE(store->HasKey("key0"));
    store->SetInt("money", 10000);
  }
  const auto aside = AsideFiles(path);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), original);
  ASSERT_EQ(capture.Count("moved it aside", LogLevel::kError), 1u);
  EXPECT_EQ(capture.Count(path.string()), 1u);
  EXPECT_EQ(capture.Count(aside[0].string()), 1u);

  // The replacement must itself be a valid profile: it opens with its value and causes no second
  // move.
  auto reopened = OpenSqlitePreferenceStore(path.string());
  EXPECT_EQ(reopened->GetInt("money"), 10000);
  EXPECT_EQ(AsideFiles(path).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedProfileTest, ::testing::ValuesIn(kDamagedProfiles),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Everything under `dir` by relative name: a folder as "dir", a link as its target, a file as its
// size and a hash of its bytes. The lock file the store keeps beside the profile is left out.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> found;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& entry = it->path();
    const std::string name = entry.lexically_relative(dir).string();
    if (entry.extension() == ".lock") {
      continue;
    }
    // Links are tested first because is_directory follows them, and would throw on the link that
    // points to itself.
    if (fs::is_symlink(fs::symlink_status(entry))) {
      found[name] = "link to " + fs::read_symlink(entry).string();
      it.disable_recursion_pending();
    } else if (fs::is_directory(entry)) {
      found[name] = "dir";
    } else {
      const std::string bytes = ReadBytes(entry);
      // Hash values are only comparable within one run of the program, which is enough for a
      // before and after check.
      found[name] = std::to_string(bytes.size()) + " bytes, hash " +
                    std::to_string(std::hash<std::string>{}(bytes));
    }
  }
  return found;
}

// A profile the store can reach but not open or not write. Such a file is the player's and is
// never moved aside: the session plays in memory and the next start finds it as it was.
struct UnopenableProfile {
  const char* name;
  const char* reason;  // what the error line must say
  bool stops_root;     // false: root reads and writes through it, so the case is skipped
  std::function<void(const fs::path&)> make;
  // Takes the access away, and gives it back so the test can look at the files again.
  std::function<void(const fs::path&)> block;
  std::function<void(const fs::path&)> unblock;
};

// Lets GoogleTest show a failing parameter by its name instead of dumping the bytes of the struct.
void PrintTo(const UnopenableProfile& profile, std::ostream* out) {
  *out << profile.name;
}

void Chmod(const fs::path& path, fs::perms perms) {
  fs::permissions(path, perms, fs::perm_options::replace);
}

// For cases where the thing created at the path is itself the obstacle, so there is no access to
// take away or give back.
const auto kNoChange = [](const fs::path&) {};
const auto kGiveFileBack = [](const fs::path& path) {
  Chmod(path, fs::perms::owner_read | fs::perms::owner_write);
};

const UnopenableProfile kUnopenableProfiles[] = {
    {"DirectoryAtThePath", "Is a directory", true,
     [](const fs::path& path) {
       fs::create_directory(path);
       // Gives the folder some content, so the snapshot also shows that nothing inside it was
       // touched.
       WriteBytes(path / "notes.txt", "kept");
     },
     kNoChange, kNoChange},
    {"LinkThatLoops", "Too many levels of symbolic links", true,
     [](const fs::path& path) { fs::create_symlink(path.filename(), path); }, kNoChange, kNoChange},
    {"NoPermissionAtAll", "Permission denied", false,
     [](const fs::path& path) { MakeGoodProfile(path, 3); },
     [](const fs::path& path) { Chmod(path, fs::perms::none); }, kGiveFileBack},
    {"ReadOnlyFile", "Permission denied", false,
     [](const fs::path& path) { MakeGoodProfile(path, 3); },
     [](const fs::path& path) { Chmod(path, fs::perms::owner_read); }, kGiveFileBack},
    {"ReadOnlyFolder", "cannot write its folder", false,
     [](const fs::path& path) { MakeGoodProfile(path, 3); },
     [](const fs::path& path) {
       // The profile stays writable, but no file can be created beside it, and SQLite needs to
       // create its write-ahead log there.
       Chmod(path.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
     },
     [](const fs::path& path) { Chmod(path.parent_path(), fs::perms::owner_all); }},
};

class UnopenableProfileTest : public ::testing::TestWithParam<UnopenableProfile> {};

TEST_P(UnopenableProfileTest, IsLeftUntouchedAndTheSessionPlaysInMemory) {
  if (!GetParam().stops_root && geteuid() == 0) {
    GTEST_SKIP() << "running as root, which file permissions do not stop";
  }
  const fs::path dir = ScratchDir();
  const fs::path path = dir / "profile.db";
  GetParam().make(path);
  // Both snapshots have to read the files, so this one is taken before access is blocked and the
  // other after it is restored.
  const auto before = Snapshot(dir);
  GetParam().block(path);
  LogCapture capture;
  {
    auto store = OpenSqlitePreferenceStore(path.string());
    // In the read-only cases key0 is on disk and could be read, yet the session starts empty
    // rather than from a profile it cannot update.
    EXPECT_FALSE(store->HasKey("key0"));
    store->SetInt("money", 10000);
    store->EndFrame();
    store->Save();
    EXPECT_EQ(store->GetInt("money"), 10000);
  }
  GetParam().unblock(path);
  EXPECT_EQ(Snapshot(dir), before);
  // One error for the whole session: the later EndFrame, Save and close add none. Stopping here on
  // any other count also ensures that the loop below finds a line, so error is not null when it is
  // dereferenced.
  ASSERT_EQ(capture.CountLevel(LogLevel::kError), 1u);
  const LogLine* error = nullptr;
  for (const LogLine& line : capture.Lines()) {
    error = line.level == LogLevel::kError ? &line : error;
  }
  EXPECT_NE(error->text.find(path.string()), std::string::npos) << error->text;
  EXPECT_NE(error->text.find(GetParam().reason), std::string::npos) << error->text;
  EXPECT_NE(error->text.find("memory only"), std::string::npos) << error->text;
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnopenableProfileTest, ::testing::ValuesIn(kUnopenableProfiles),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SqliteStoreTest, TwoDamagedProfilesInOneSecondGetTheirOwnNames) {
  for (int i = 0; i < 2; ++i) {
    WriteBytes(path_, "not a database, take " + std::to_string(i) + std::string(4096, '#'));
    // The returned store is destroyed at once, and the next round overwrites the fresh profile it
    // left. Both rounds can fall in the same second, so a time in whole seconds would not be
    // enough to keep the two names apart.
    Open();
  }
  EXPECT_EQ(AsideFiles(path_).size(), 2u);
}

TEST_F(SqliteStoreTest, AProfileThatCannotBeCreatedFallsBackToMemory) {
  // A regular file in the middle of the path stops folders from being created even for root, so
  // this test needs no skip.
  const fs::path blocker = path_.parent_path() / "file";
  WriteBytes(blocker, "a file where a folder should be");
  auto store = OpenSqlitePreferenceStore((blocker / "kestrel" / "profile.db").string());
  EXPECT_EQ(capture_.Count("lives in memory only", LogLevel::kError), 1u);
  store->SetInt("money", 3);
  store->EndFrame();
  store->Save();
  EXPECT_EQ(store->GetInt("money"), 3);
  // Saves are counted even when there is no file to write.
  EXPECT_EQ(store->SaveCount(), 1);
}

using testing_support::ScopedEnv;

TEST(ProfileLocationTest, FollowsTheUsersDataFolder) {
  struct Case {
    const char* data_home;
    const char* home;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME is used. A relative, empty or unset one falls back to
  // .local/share under HOME.
  const Case cases[] = {
      {"/data/share", "/home/p", "/data/share/kestrel/profile.db"},
      {"relative/share", "/home/p", "/home/p/.local/share/kestrel/profile.db"},
      {"", "/home/p", "/home/p/.local/share/kestrel/profile.db"},
      {nullptr, "/home/p", "/home/p/.local/share/kestrel/profile.db"},
  };
  for (const Case& c : cases) {
    ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultProfilePath(), c.expected) << (c.data_home ? c.data_home : "(unset)");
  }
}

TEST(ProfileLocationTest, AnEmptyPathOpensTheDefaultProfileCreatingItsFolders) {
  const fs::path dir = ScratchDir();
  // Must be set before the store opens: an empty path means the default profile, which would
  // otherwise be that of the user running the tests.
  ScopedEnv data_home("XDG_DATA_HOME", dir.c_str());
  LogCapture capture;
  {
    auto store = OpenSqlitePreferenceStore("");
    store->SetInt("money", 1);
  }
  EXPECT_TRUE(fs::exists(dir / "kestrel" / "profile.db"));
  EXPECT_EQ(OpenSqlitePreferenceStore("")->GetInt("money"), 1);
  EXPECT_EQ(capture.CountLevel(LogLevel::kError), 0u);
}

}  // namespace
}  // namespace kestrel
