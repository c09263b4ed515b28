#include "platform/prefs/sqlite_preference_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_values.h"
#include "platform/prefs/profile_lock.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// The layout version written to PRAGMA user_version (kCreateSql writes it too); a file with
// another version is not ours.
constexpr int kLayoutVersion = 1;
constexpr int kIntType = 0;
constexpr int kRealType = 1;
constexpr int kTextType = 2;

constexpr const char* kCreateSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "int_value INTEGER, real_value REAL, text_value TEXT) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* kColumns[] = {"key", "type", "int_value", "real_value", "text_value"};

// The write-ahead log is copied back into the profile whenever it holds this many pages (512 KiB
// at the usual 4 KiB page), and a log that one large commit grew past kWalSizeLimitBytes is cut
// back to it, so the profile's log never takes more than about a MiB of a phone's disk.
constexpr int kWalCheckpointPages = 128;
constexpr int kWalSizeLimitBytes = 1 << 20;

// Long enough to ride out another connection finishing a commit while we open; afterwards a
// frame never waits: a busy commit is simply retried at the end of the next frame.
constexpr int kOpenBusyTimeoutMs = 250;

enum class OpenOutcome {
  kOpen,
  // Cannot be opened or written (permissions, a read-only disk, busy, out of space or memory,
  // I/O trouble): nothing is known to be wrong with the file, so it is left as it is.
  kUnavailable,
  kNotAProfile,  // read, and found damaged or of another layout: the file is moved aside
};

OpenOutcome Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:
      return OpenOutcome::kNotAProfile;
    default:
      return OpenOutcome::kUnavailable;
  }
}

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Why the profile at `path` cannot be opened for reading and writing, as the system tells it;
// nullopt when it can, or when it does not exist yet and its folder takes new files. SQLite
// reports all of these as one "unable to open", which cannot tell a closed door from a damaged
// file; only a file it has read is ever judged not to be a profile.
std::optional<std::string> WhyUnreachable(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      return ErrnoText(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
      return std::string("not a regular file");
    }
    // Asked without opening the file: closing a descriptor of it would drop the locks SQLite
    // holds on it for every connection of this process.
    if (faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
      return ErrnoText(errno);
    }
  } else if (errno != ENOENT) {
    return ErrnoText(errno);
  }
  // The write-ahead log and its index are created beside the profile.
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) {
    folder = ".";
  }
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "cannot write its folder " + folder + ": " + ErrnoText(errno);
  }
  return std::nullopt;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  int bytes = sqlite3_column_bytes(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
              : std::string();
}

// Binds text by pointer and length; an empty view may carry a null pointer, which SQLite would
// store as NULL rather than as an empty string.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

class Statement {
 public:
  Statement() = default;
  ~Statement() { Finalize(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int Prepare(sqlite3* db, const char* sql) {
    Finalize();
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  SqlitePreferenceStore(std::string path, ProfileLock lock)
      : path_(std::move(path)), lock_(std::move(lock)) {}
  ~SqlitePreferenceStore() override {
    if (db_ && upsert_.Get()) {
      Commit();
      // Leaves the log empty even when another connection keeps SQLite from removing it. Best
      // effort: a reader in the middle of a read keeps it, and the next writer resets it.
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    Close();
  }
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  OpenOutcome Open(std::string* why);
  // Hands the lock on to the next attempt when this one could not open the profile.
  ProfileLock TakeLock() { return std::move(lock_); }

  int GetInt(std::string_view key, int default_value) const override {
    return values_.GetInt(key, default_value);
  }
  float GetFloat(std::string_view key, float default_value) const override {
    return values_.GetFloat(key, default_value);
  }
  std::string GetString(std::string_view key, std::string_view default_value) const override {
    return values_.GetString(key, default_value);
  }
  // A write that leaves the value as it was changes nothing, so a frame that rewrites the same
  // values costs no transaction.
  void SetInt(std::string_view key, int value) override {
    const auto* held = std::get_if<int>(FindValue(key));
    if (!held || *held != value) {
      Change(key, value);
    }
  }
  void SetFloat(std::string_view key, float value) override {
    // NaN never equals itself, so it is always written; 0.0 and -0.0 compare equal but are
    // different values, so the sign counts too.
    const auto* held = std::get_if<float>(FindValue(key));
    if (!held || std::signbit(*held) != std::signbit(value) || !(*held == value)) {
      Change(key, value);
    }
  }
  void SetString(std::string_view key, std::string_view value) override {
    const auto* held = std::get_if<std::string>(FindValue(key));
    if (!held || *held != value) {
      Change(key, std::string(value));
    }
  }
  bool HasKey(std::string_view key) const override { return values_.Has(key); }
  void DeleteKey(std::string_view key) override {
    if (values_.Has(key)) {
      values_.Erase(key);
      MarkPending(key, std::nullopt);
    }
  }
  void DeleteAll() override {
    values_.Clear();
    pending_.clear();
    delete_all_pending_ = true;
  }
  void Save() override {
    ++save_count_;
    Commit();
  }
  void EndFrame() override { Commit(); }
  int SaveCount() const override { return save_count_; }

 private:
  const PreferenceValue* FindValue(std::string_view key) const {
    auto it = values_.All().find(key);
    return it == values_.All().end() ? nullptr : &it->second;
  }
  void Change(std::string_view key, PreferenceValue value) {
    values_.Set(key, value);
    MarkPending(key, std::move(value));
  }
  void MarkPending(std::string_view key, std::optional<PreferenceValue> value) {
    auto it = pending_.find(key);
    if (it != pending_.end()) {
      it->second = std::move(value);
    } else {
      pending_.emplace(std::string(key), std::move(value));
    }
  }

  OpenOutcome Fail(int rc, const std::string& what, std::string* why) {
    *why = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return Classify(rc);
  }
  OpenOutcome CheckLayout(bool* fresh, std::string* why);
  OpenOutcome Load(std::string* why);
  bool Step(const Statement& statement);
  bool WriteRow(const std::string& key, const PreferenceValue& value);
  bool Commit();
  void Close();

  std::string path_;
  // Held until the connection is closed, so no other process writes while this one still may.
  ProfileLock lock_;
  sqlite3* db_ = nullptr;
  Statement begin_;
  Statement commit_;
  Statement rollback_;
  Statement upsert_;
  Statement delete_;
  Statement delete_all_;
  PreferenceValues values_;
  // What changed since the last commit: a value to write, or nullopt for a key to delete.
  StringKeyMap<std::optional<PreferenceValue>> pending_;
  bool delete_all_pending_ = false;
  bool commit_failing_ = false;
  std::string last_error_;
  int save_count_ = 0;
};

OpenOutcome SqlitePreferenceStore::Open(std::string* why) {
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    return Fail(rc, "open", why);
  }
  sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);

  {
    Statement check;
    rc = check.Prepare(db_, "PRAGMA integrity_check");
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(check.Get());
    }
    if (rc != SQLITE_ROW) {
      return Fail(rc, "integrity check", why);
    }
    std::string verdict = ColumnText(check.Get(), 0);
    if (verdict != "ok") {
      *why = "integrity check: " + verdict;
      return OpenOutcome::kNotAProfile;
    }
  }

  bool fresh = false;
  OpenOutcome layout = CheckLayout(&fresh, why);
  if (layout != OpenOutcome::kOpen) {
    return layout;
  }

  {
    Statement journal;
    rc = journal.Prepare(db_, "PRAGMA journal_mode = WAL");
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(journal.Get());
    }
    if (rc != SQLITE_ROW) {
      return Fail(rc, "journal mode", why);
    }
    std::string mode = ColumnText(journal.Get(), 0);
    if (mode != "wal") {
      Log::Warning("[Prefs] Profile {0} runs with journal mode {1} instead of wal", path_, mode);
    }
  }
  // With a write-ahead log, NORMAL syncs only at checkpoints: a commit is safe from a killed
  // process, and a power cut can lose the latest commits but never splits one.
  rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    return Fail(rc, "synchronous mode", why);
  }
  const std::string wal_bounds =
      "PRAGMA wal_autocheckpoint = " + std::to_string(kWalCheckpointPages) +
      "; PRAGMA journal_size_limit = " + std::to_string(kWalSizeLimitBytes);
  rc = sqlite3_exec(db_, wal_bounds.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    return Fail(rc, "log size limits", why);
  }
  if (fresh) {
    rc = sqlite3_exec(db_, kCreateSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      return Fail(rc, "create table", why);
    }
  }

  OpenOutcome loaded = Load(why);
  if (loaded != OpenOutcome::kOpen) {
    return loaded;
  }

  struct Prepared {
    Statement* statement;
    const char* sql;
  };
  const Prepared prepared[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT OR REPLACE INTO prefs (key, type, int_value, real_value, text_value) "
       "VALUES (?1, ?2, ?3, ?4, ?5)"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&delete_all_, "DELETE FROM prefs"},
  };
  for (const Prepared& p : prepared) {
    rc = p.statement->Prepare(db_, p.sql);
    if (rc != SQLITE_OK) {
      return Fail(rc, "prepare", why);
    }
  }
  sqlite3_busy_timeout(db_, 0);
  return OpenOutcome::kOpen;
}

OpenOutcome SqlitePreferenceStore::CheckLayout(bool* fresh, std::string* why) {
  int version = 0;
  {
    Statement query;
    int rc = query.Prepare(db_, "PRAGMA user_version");
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(query.Get());
    }
    if (rc != SQLITE_ROW) {
      return Fail(rc, "layout version", why);
    }
    version = sqlite3_column_int(query.Get(), 0);
  }
  std::vector<std::string> tables;
  {
    Statement query;
    int rc = query.Prepare(
        db_,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name");
    if (rc != SQLITE_OK) {
      return Fail(rc, "list tables", why);
    }
    while ((rc = sqlite3_step(query.Get())) == SQLITE_ROW) {
      tables.push_back(ColumnText(query.Get(), 0));
    }
    if (rc != SQLITE_DONE) {
      return Fail(rc, "list tables", why);
    }
  }
  if (tables.empty() && version == 0) {
    *fresh = true;
    return OpenOutcome::kOpen;
  }
  if (version != kLayoutVersion || tables.size() != 1 || tables[0] != "prefs") {
    std::string names;
    for (const std::string& name : tables) {
      names += (names.empty() ? "" : ", ") + name;
    }
    *why = "not a profile: layout version " + std::to_string(version) + ", tables [" + names + "]";
    return OpenOutcome::kNotAProfile;
  }
  Statement query;
  int rc = query.Prepare(db_, "PRAGMA table_info(prefs)");
  if (rc != SQLITE_OK) {
    return Fail(rc, "table layout", why);
  }
  size_t index = 0;
  bool matches = true;
  while ((rc = sqlite3_step(query.Get())) == SQLITE_ROW) {
    std::string name = ColumnText(query.Get(), 1);
    matches = matches && index < std::size(kColumns) && name == kColumns[index];
    ++index;
  }
  if (rc != SQLITE_DONE) {
    return Fail(rc, "table layout", why);
  }
  if (!matches || index != std::size(kColumns)) {
    *why = "not a profile: table prefs has other columns";
    return OpenOutcome::kNotAProfile;
  }
  return OpenOutcome::kOpen;
}

OpenOutcome SqlitePreferenceStore::Load(std::string* why) {
  Statement query;
  int rc = query.Prepare(db_, "SELECT key, type, int_value, real_value, text_value FROM prefs");
  if (rc != SQLITE_OK) {
    return Fail(rc, "read", why);
  }
  sqlite3_stmt* row = query.Get();
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    std::string key = ColumnText(row, 0);
    int type = sqlite3_column_int(row, 1);
    if (type == kIntType && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
      sqlite3_int64 value = sqlite3_column_int64(row, 2);
      if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        values_.Set(key, static_cast<int>(value));
        continue;
      }
    } else if (type == kRealType && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
      values_.Set(key, std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(row, 2))));
      continue;
    } else if (type == kRealType && sqlite3_column_type(row, 3) != SQLITE_NULL) {
      values_.Set(key, static_cast<float>(sqlite3_column_double(row, 3)));
      continue;
    } else if (type == kTextType && sqlite3_column_type(row, 4) != SQLITE_NULL) {
      values_.Set(key, ColumnText(row, 4));
      continue;
    }
    Log::Warning(
        "[Prefs] Profile {0}: key \"{1}\" holds no valid value (type {2}); it reads as "
        "missing",
        path_, key, type);
  }
  if (rc != SQLITE_DONE) {
    return Fail(rc, "read", why);
  }
  return OpenOutcome::kOpen;
}

bool SqlitePreferenceStore::Step(const Statement& statement) {
  int rc = sqlite3_step(statement.Get());
  if (rc != SQLITE_DONE) {
    last_error_ = sqlite3_errmsg(db_);
  }
  sqlite3_reset(statement.Get());
  return rc == SQLITE_DONE;
}

bool SqlitePreferenceStore::WriteRow(const std::string& key, const PreferenceValue& value) {
  sqlite3_stmt* stmt = upsert_.Get();
  sqlite3_clear_bindings(stmt);
  BindText(stmt, 1, key);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(stmt, 2, kIntType);
    sqlite3_bind_int(stmt, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    // SQLite keeps neither NaN (it stores NULL) nor the sign of -0.0, so the float's bits go
    // along in int_value and are what a load reads back; real_value is for people reading the
    // file.
    sqlite3_bind_int(stmt, 2, kRealType);
    sqlite3_bind_int64(stmt, 3, std::bit_cast<uint32_t>(*f));
    sqlite3_bind_double(stmt, 4, static_cast<double>(*f));
  } else {
    sqlite3_bind_int(stmt, 2, kTextType);
    BindText(stmt, 5, std::get<std::string>(value));
  }
  return Step(upsert_);
}

bool SqlitePreferenceStore::Commit() {
  if (!delete_all_pending_ && pending_.empty()) {
    return true;
  }
  bool ok = Step(begin_);
  if (ok && delete_all_pending_) {
    ok = Step(delete_all_);
  }
  for (const auto& [key, value] : pending_) {
    if (!ok) {
      break;
    }
    if (value) {
      ok = WriteRow(key, *value);
    } else {
      sqlite3_stmt* stmt = delete_.Get();
      BindText(stmt, 1, key);
      ok = Step(delete_);
    }
  }
  if (ok) {
    ok = Step(commit_);
  }
  sqlite3_clear_bindings(delete_.Get());
  sqlite3_clear_bindings(upsert_.Get());
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) {
      Step(rollback_);
    }
    if (!commit_failing_) {
      Log::Error(
          "[Prefs] Could not save profile {0} ({1}); the changes are kept in memory and "
          "saving is retried at the end of every frame",
          path_, last_error_);
      commit_failing_ = true;
    }
    return false;
  }
  if (commit_failing_) {
    Log::Info("[Prefs] Saving profile {0} works again", path_);
    commit_failing_ = false;
  }
  pending_.clear();
  delete_all_pending_ = false;
  return true;
}

void SqlitePreferenceStore::Close() {
  for (Statement* statement : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &delete_all_}) {
    statement->Finalize();
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string AsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path + ".corrupt-" + stamp;
  std::string name = base;
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(name, ec)); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

// Moves the profile and its side files together: a write-ahead log left behind would be
// replayed into the fresh profile.
bool MoveAside(const std::string& path, const std::string& aside, std::string* why) {
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    *why = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = path + suffix;
    if (!fs::exists(fs::symlink_status(side, ec))) {
      continue;
    }
    fs::rename(side, aside + suffix, ec);
    if (ec) {
      fs::remove(side, ec);
    }
    if (ec) {
      *why = "cannot move or remove " + side + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// The one error line for a profile that cannot be used this session, and the store that stands
// in for it.
std::unique_ptr<PreferenceStore> Unavailable(const std::string& path, const std::string& why) {
  Log::Error(
      "[Prefs] Profile {0} cannot be opened ({1}); it is left as it is and this "
      "session's profile lives in memory only",
      path, why);
  return std::make_unique<MemoryPreferenceStore>();
}

}  // namespace

std::string DefaultProfilePath() {
  const fs::path tail = fs::path("kestrel") / "profile.db";
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for this variable and are ignored.
  if (data_home && data_home[0] == '/') {
    return (fs::path(data_home) / tail).string();
  }
  std::string home;
  if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
    home = env;
  } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
    home = entry->pw_dir;
  }
  if (home.empty()) {
    return {};
  }
  return (fs::path(home) / ".local" / "share" / tail).string();
}

std::unique_ptr<PreferenceStore> OpenSqlitePreferenceStore(const std::string& requested_path) {
  const std::string path = requested_path.empty() ? DefaultProfilePath() : requested_path;
  if (path.empty()) {
    Log::Error(
        "[Prefs] No home folder to keep the profile in; this session's profile lives in "
        "memory only");
    return std::make_unique<MemoryPreferenceStore>();
  }
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) {
      return Unavailable(path, "cannot create its folder " + parent.string() + ": " + ec.message());
    }
  }
  std::string why;
  // Taken before the file is even looked at: a second process must neither write the profile
  // nor judge it damaged and move it aside under the first.
  std::optional<ProfileLock> lock = ProfileLock::Acquire(path, &why);
  if (!lock) {
    return Unavailable(path, why);
  }
  if (std::optional<std::string> unreachable = WhyUnreachable(path)) {
    return Unavailable(path, *unreachable);
  }

  auto store = std::make_unique<SqlitePreferenceStore>(path, std::move(*lock));
  OpenOutcome outcome = store->Open(&why);
  if (outcome == OpenOutcome::kOpen) {
    Log::Info("[Prefs] Profile {0} opened", path);
    return store;
  }
  ProfileLock held = store->TakeLock();
  store.reset();
  if (outcome == OpenOutcome::kUnavailable || !fs::exists(fs::symlink_status(path, ec))) {
    return Unavailable(path, why);
  }
  const std::string aside = AsideName(path);
  std::string move_error;
  if (!MoveAside(path, aside, &move_error)) {
    Log::Error(
        "[Prefs] Profile {0} is unusable ({1}) and cannot be moved aside to {2} ({3}); "
        "this session's profile lives in memory only",
        path, why, aside, move_error);
    return std::make_unique<MemoryPreferenceStore>();
  }
  Log::Error(
      "[Prefs] Profile {0} is unusable ({1}); moved it aside to {2} and started a fresh "
      "profile",
      path, why, aside);
  store = std::make_unique<SqlitePreferenceStore>(path, std::move(held));
  outcome = store->Open(&why);
  if (outcome == OpenOutcome::kOpen) {
    return store;
  }
  store.reset();
  Log::Error(
      "[Prefs] A fresh profile at {0} cannot be created either ({1}); this session's "
      "profile lives in memory only",
      path, why);
  return std::make_unique<MemoryPreferenceStore>();
}

}  // namespace kestrel
