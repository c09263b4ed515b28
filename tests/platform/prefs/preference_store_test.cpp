/*
 * Holds two stores, one in memory and one in an SQLite file, to the same PreferenceStore
 * behaviour. The fixture opens the kind named by the test parameter, and its cases write through
 * store_, call CommitAndReopen and read back: the file kind then answers from what reached the
 * disk, the memory kind from the same live object. The last test stands outside the fixture and
 * covers the process-wide current store, which it clears both before and after use because that
 * pointer outlives a test.
 */
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/core/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "profile_test_support.h"

namespace kestrel {
namespace {

// Both stores must read and write alike; the file-backed one is also reopened where it matters.
struct StoreKind {
  const char* name;
  bool on_file;
};

class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam().on_file) {
      path_ = (ScratchDir() / "profile.db").string();
    }
    Open();
  }
  void Open() {
    // Assigning alone would build the new store before destroying the old one, leaving two stores
    // on the same file. Resetting first closes the old one.
    store_.reset();
    store_ = GetParam().on_file ? OpenSqlitePreferenceStore(path_)
                                : std::make_unique<MemoryPreferenceStore>();
  }
  // Commits and, for a file, starts over from what the file holds.
  void CommitAndReopen() {
    store_->EndFrame();
    if (GetParam().on_file) {
      Open();
    }
  }

  // Declared before store_ and so destroyed after it: the capture is still in place while the
  // store closes.
  LogCapture capture_;
  std::string path_;
  std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceStoreTest, TypedValuesRoundTrip) {
  // This reference dangles once CommitAndReopen replaces the file store, so the reads below go
  // through store_.
  PreferenceStore& s = *store_;
  s.SetInt("money", 10000);
  s.SetInt("min", std::numeric_limits<int>::min());
  s.SetFloat("sensitivity", 0.3f);
  s.SetFloat("negzero", -0.0f);
  s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  s.SetFloat("inf", -std::numeric_limits<float>::infinity());
  s.SetString("nicknamemp", "Pilot \xC3\xA9\xE2\x9C\x88");
  s.SetString("empty", "");
  // The explicit length 3 keeps the NUL and the b; a view built from the bare literal would end
  // after the a.
  s.SetString("nul", std::string_view("a\0b", 3));
  s.SetString("", "empty key");
  CommitAndReopen();

  EXPECT_EQ(store_->GetInt("money"), 10000);
  EXPECT_EQ(store_->GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store_->GetFloat("sensitivity"), 0.3f);
  // -0.0f compares equal to 0.0f, so only the sign bit shows that it survived. The default of 1.0f
  // has that bit clear, so a lost key fails here too.
  EXPECT_TRUE(std::signbit(store_->GetFloat("negzero", 1.0f)));
  EXPECT_TRUE(std::isnan(store_->GetFloat("nan")));
  EXPECT_EQ(store_->GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(store_->GetString("nicknamemp"), "Pilot \xC3\xA9\xE2\x9C\x88");
  EXPECT_TRUE(store_->HasKey("empty"));
  EXPECT_EQ(store_->GetString("empty", "default"), "");
  EXPECT_EQ(store_->GetString("nul"), std::string("a\0b", 3));
  EXPECT_EQ(store_->GetString(""), "empty key");
  EXPECT_EQ(capture_.CountLevel(LogLevel::kError), 0u);
}

TEST_P(PreferenceStoreTest, MissingAndOtherTypedKeysReadTheDefault) {
  store_->SetInt("i", 3);
  store_->SetFloat("f", 2.5f);
  store_->SetString("s", "text");
  CommitAndReopen();

  EXPECT_EQ(store_->GetInt("absent", 7), 7);
  // Nothing is converted between types: the key holds the integer 3, yet a float read returns the
  // default 0.5, not 3.0.
  EXPECT_EQ(store_->GetFloat("i", 0.5f), 0.5f);
  EXPECT_EQ(store_->GetString("i", "d"), "d");
  EXPECT_EQ(store_->GetInt("f", -1), -1);
  EXPECT_EQ(store_->GetInt("s", -1), -1);
  EXPECT_EQ(store_->GetFloat("s", 0.7f), 0.7f);
  EXPECT_TRUE(store_->HasKey("i"));
  EXPECT_FALSE(store_->HasKey("absent"));

  // A write with another type replaces the value and its type.
  store_->SetString("i", "now text");
  CommitAndReopen();
  EXPECT_EQ(store_->GetInt("i", -1), -1);
  EXPECT_EQ(store_->GetString("i"), "now text");
}

TEST_P(PreferenceStoreTest, ReadingWithADefaultNeverStoresIt) {
  EXPECT_EQ(store_->GetInt("money", 10000), 10000);
  EXPECT_EQ(store_->GetFloat("musicvolume", 0.7f), 0.7f);
  EXPECT_EQ(store_->GetString("nicknamemp", "Nickname"), "Nickname");
  CommitAndReopen();

  EXPECT_FALSE(store_->HasKey("money"));
  EXPECT_FALSE(store_->HasKey("musicvolume"));
  EXPECT_FALSE(store_->HasKey("nicknamemp"));
  // The default differs from the 10000 used above on purpose: had that read stored its default,
  // this one would return 10000 instead of 5.
  EXPECT_EQ(store_->GetInt("money", 5), 5);
  if (GetParam().on_file) {
    store_.reset();
    EXPECT_EQ(RawDb(path_).Rows(), 0);
  }
}

TEST_P(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
  store_->SetInt("a", 1);
  store_->SetInt("b", 2);
  store_->SetInt("c", 3);
  CommitAndReopen();

  store_->DeleteKey("b");
  store_->DeleteKey("never there");
  EXPECT_FALSE(store_->HasKey("b"));
  EXPECT_EQ(store_->GetInt("b", -1), -1);
  CommitAndReopen();
  EXPECT_TRUE(store_->HasKey("a"));
  EXPECT_FALSE(store_->HasKey("b"));

  // Writes after DeleteAll in the same frame survive it; a key deleted then written again too.
  store_->DeleteAll();
  EXPECT_FALSE(store_->HasKey("a"));
  store_->SetInt("after", 9);
  // By now c has been 3 in the file, was wiped by DeleteAll and is deleted again; the last
  // operation of the frame wins, so 30 is kept.
  store_->DeleteKey("c");
  store_->SetInt("c", 30);
  CommitAndReopen();
  EXPECT_FALSE(store_->HasKey("a"));
  EXPECT_EQ(store_->GetInt("after"), 9);
  EXPECT_EQ(store_->GetInt("c"), 30);
}

TEST_P(PreferenceStoreTest, SaveIsCounted) {
  EXPECT_EQ(store_->SaveCount(), 0);
  store_->Save();
  store_->SetInt("a", 1);
  store_->Save();
  // EndFrame commits but is not counted, while the first Save above counts although nothing had
  // been written: two in total.
  store_->EndFrame();
  EXPECT_EQ(store_->SaveCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreTest,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"File", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PrefsCurrentTest, UnsetStoreReadsDefaultsAndReportsEachKeyOnce) {
  Prefs::SetCurrent(nullptr);
  LogCapture capture;
  PreferenceStore* unset = Prefs::Current();
  ASSERT_NE(unset, nullptr);
  // Nine calls name only two distinct keys, hence two messages over all three frames. The write of
  // 5 is dropped, so every round still reads 10000.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(unset->GetInt("money", 10000), 10000);
    unset->SetInt("money", 5);
    EXPECT_EQ(unset->GetString("nicknamemp", "Nickname"), "Nickname");
    unset->EndFrame();
  }
  EXPECT_FALSE(unset->HasKey("money"));
  EXPECT_EQ(capture.Count("[Prefs] No preference store is set"), 2u);
  EXPECT_EQ(capture.Count("\"money\""), 1u);

  MemoryPreferenceStore store;
  Prefs::SetCurrent(&store);
  EXPECT_EQ(Prefs::Current(), &store);
  Prefs::Current()->SetInt("money", 5);
  EXPECT_EQ(store.GetInt("money"), 5);
  // The current store is held by address and this one lives on the stack, so it must be unset
  // before the test returns.
  Prefs::SetCurrent(nullptr);
  EXPECT_EQ(Prefs::Current()->GetInt("money", 1), 1);
}

}  // namespace
}  // namespace kestrel
