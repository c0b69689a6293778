// [SECTION] Opening: judged and read through a read-only connection, then opened for writing
// [SECTION] A broken file is moved aside
// [SECTION] Reads and writes (memory only)
// [SECTION] Save: the dirty keys in one transaction
#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace sk {

namespace fs = std::filesystem;

namespace {

// One prepared statement, finalised on every path out.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  int prepareCode() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

constexpr const char* kUpsertSql =
    "INSERT INTO profile (key, value) VALUES (?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Codes that say the file itself is bad. Read-only, permission, busy, locked and I/O errors
// say only that it is out of reach for now: a good profile is never moved aside for those.
bool IsDamage(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
}

// SQLite's multi-line messages (the integrity check's) as one log line of bounded length.
std::string OneLine(std::string text, size_t more = 0) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  constexpr size_t kMaxChars = 200;
  if (text.size() > kMaxChars) text = text.substr(0, kMaxChars) + "...";
  if (more) text += " (and " + std::to_string(more) + " more problems)";
  return text;
}

// The first bytes of every SQLite 3 database, and its smallest possible size (one page).
constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr std::uintmax_t kMinDatabaseBytes = 512;

// A text longer than any the game writes is not loaded; it would only be carried around.
constexpr int kMaxTextBytes = 1 << 20;

}  // namespace

// [SECTION] Opening

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& dataDir) {
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->dir_ = dataDir;
  store->path_ = Paths::Join(dataDir, kFileName);
  std::string why;
  OpenResult r = store->TryOpen(&why);
  if (r == OpenResult::Ok) return store;
  if (r == OpenResult::Unavailable) {
    // Out of reach for writing (read-only, permissions, busy, a table that refuses writes):
    // play on with whatever could be read, and say so once; saves then fail quietly.
    store->Close();
    store->memoryOnly_ = true;
    Log::Error("profile store '" + store->path_ + "' cannot be written (" + why + "); " +
               (store->values_.empty() ? "this run starts with an empty profile"
                                       : "this run plays with its stored values") +
               " and progress will not be saved");
    return store;
  }
  std::string moveWhy;
  if (!store->MoveAside(&moveWhy)) {
    store->values_.clear();
    store->memoryOnly_ = true;
    Log::Error("profile store '" + store->path_ + "' is broken (" + why +
               ") and cannot be moved aside (" + moveWhy +
               "); this run keeps the profile in memory only and progress will not be saved");
    return store;
  }
  std::string freshWhy;
  if (store->TryOpen(&freshWhy) != OpenResult::Ok) {
    store->Close();
    store->values_.clear();
    store->memoryOnly_ = true;
    Log::Error("profile store '" + store->path_ + "' was broken (" + why + "), kept as '" +
               store->brokenPath_ + "', and a fresh one cannot be made (" + freshWhy +
               "); this run keeps the profile in memory only and progress will not be saved");
    return store;
  }
  Log::Error("profile store '" + store->path_ + "' was broken (" + why + "); kept as '" +
             store->brokenPath_ + "' and started a fresh profile");
  return store;
}

SqliteStore::~SqliteStore() {
  Close();
}

void SqliteStore::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteStore::Exec(const char* sql, std::string* why) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    if (why) *why = message ? message : sqlite3_errstr(rc);
  }
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// Opening goes in two steps so that nothing in the file changes before it is judged: first it is
// read through a read-only connection (header, integrity, shape, every value), and only a file
// found sound is opened for writing, switched to WAL and given a trial write that is rolled back.
SqliteStore::OpenResult SqliteStore::TryOpen(std::string* why) {
  Close();
  values_.clear();
  dirty_.clear();
  memoryOnly_ = false;
  std::error_code ec;
  const bool exists = fs::exists(path_, ec);
  if (exists && !fs::is_regular_file(path_, ec)) {
    *why = "not a regular file";
    return OpenResult::Broken;
  }
  if (exists) {
    OpenResult r = ReadExisting(why);
    if (r != OpenResult::Ok) return r;
  }
  return OpenForWriting(why);
}

SqliteStore::OpenResult SqliteStore::ReadExisting(std::string* why) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path_, ec);
  if (ec) {
    *why = ec.message();
    return OpenResult::Unavailable;
  }
  if (size == 0) return OpenResult::Ok;  // SQLite's own way of starting a database
  {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
      *why = std::strerror(errno);
      return OpenResult::Unavailable;
    }
    char header[sizeof kSqliteHeader] = {};
    in.read(header, sizeof header);
    if (size < kMinDatabaseBytes || std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
      *why = "not an SQLite database (" + std::to_string(size) + " bytes)";
      return OpenResult::Broken;
    }
  }

  // A WAL file left without its -shm in a directory that cannot be written opens read-only only
  // as immutable; the plain way is tried first so a live -wal is still seen.
  for (bool immutable : {false, true}) {
    Close();
    values_.clear();
    const std::string uri = "file:" + path_ + (immutable ? "?immutable=1" : "");
    int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    int code = rc;
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db_, 1);
      sqlite3_busy_timeout(db_, kBusyMilliseconds);
      code = ReadValues(why);
    } else {
      *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
    Close();
    if (code == SQLITE_OK) return OpenResult::Ok;
    if (IsDamage(code)) return OpenResult::Broken;
    const int primary = code & 0xff;
    if (immutable || (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY))
      return OpenResult::Unavailable;
  }
  return OpenResult::Unavailable;
}

int SqliteStore::ReadValues(std::string* why) {
  {
    Statement check(db_, "PRAGMA integrity_check(20)");
    if (!check.ok()) {
      *why = sqlite3_errmsg(db_);
      return check.prepareCode();
    }
    int step = sqlite3_step(check.get());
    if (step != SQLITE_ROW) {
      *why = sqlite3_errmsg(db_);
      return step;
    }
    const unsigned char* text = sqlite3_column_text(check.get(), 0);
    std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
    if (verdict != "ok") {
      size_t more = 0;
      while (sqlite3_step(check.get()) == SQLITE_ROW) ++more;
      *why = "integrity check: " + OneLine(verdict, more);
      return SQLITE_CORRUPT;
    }
  }
  {
    // Our file holds a "profile" with key and value, or nothing at all yet; a database made by
    // something else is not ours to write into.
    Statement shape(db_,
                    "SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'profile' AND "
                    "type IN ('table', 'view')), (SELECT count(*) FROM sqlite_master)");
    if (!shape.ok() || sqlite3_step(shape.get()) != SQLITE_ROW) {
      *why = sqlite3_errmsg(db_);
      return sqlite3_extended_errcode(db_);
    }
    const bool hasProfile = sqlite3_column_int(shape.get(), 0) > 0;
    const bool hasAnything = sqlite3_column_int(shape.get(), 1) > 0;
    if (!hasProfile) {
      if (!hasAnything) return SQLITE_OK;
      *why = "an SQLite database of something else (no profile table)";
      return SQLITE_NOTADB;
    }
  }
  Statement load(db_, "SELECT key, value FROM profile");
  if (!load.ok()) {
    *why = std::string("profile table of another shape: ") + sqlite3_errmsg(db_);
    return SQLITE_NOTADB;
  }
  int step;
  while ((step = sqlite3_step(load.get())) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(load.get(), 0);
    if (!k) continue;
    std::string key(reinterpret_cast<const char*>(k), size_t(sqlite3_column_bytes(load.get(), 0)));
    switch (sqlite3_column_type(load.get(), 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(load.get(), 1);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          Log::ErrorOnce("store-range:" + key,
                         "profile key '" + key + "' holds an integer out of range; ignored");
          break;
        }
        values_.insert_or_assign(key, int32_t(v));
        break;
      }
      case SQLITE_TEXT: {
        const unsigned char* t = sqlite3_column_text(load.get(), 1);
        int n = sqlite3_column_bytes(load.get(), 1);
        if (n > kMaxTextBytes) {
          Log::ErrorOnce("store-size:" + key, "profile key '" + key + "' holds a text of " +
                                                  std::to_string(n) + " bytes; ignored");
          break;
        }
        values_.insert_or_assign(key, std::string(reinterpret_cast<const char*>(t), size_t(n)));
        break;
      }
      default:
        Log::ErrorOnce("store-type:" + key,
                       "profile key '" + key + "' holds neither an integer nor a text; ignored");
        break;
    }
  }
  if (step != SQLITE_DONE) {
    *why = sqlite3_errmsg(db_);
    return step;
  }
  return SQLITE_OK;
}

SqliteStore::OpenResult SqliteStore::OpenForWriting(std::string* why) {
  // The values read so far stay in memory whatever happens here: a store that cannot be
  // written still plays with them.
  auto fail = [&](int code, const std::string& what) {
    *why = what;
    Close();
    return IsDamage(code) ? OpenResult::Broken : OpenResult::Unavailable;
  };
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyMilliseconds);
  std::string execWhy;
  // No declared type on `value`: SQLite keeps each value as written, integer or text.
  if (!Exec("CREATE TABLE IF NOT EXISTS profile (key TEXT PRIMARY KEY NOT NULL, value)", &execWhy))
    return fail(sqlite3_extended_errcode(db_), execWhy);

  // A trial of exactly what Save does, rolled back: a read-only file, a table without its key,
  // a view, a trigger that aborts or a journal owned by someone else all show here, once,
  // instead of as a failure at every save.
  if (!Exec("BEGIN IMMEDIATE", &execWhy)) return fail(sqlite3_extended_errcode(db_), execWhy);
  bool ok = true;
  {
    Statement put(db_, kUpsertSql);
    ok = put.ok();
    auto trial = [&](const std::string& key, const StoreValue& value) {
      if (!ok) return;
      BindAndStep(put.get(), key, value);
      ok = sqlite3_errcode(db_) == SQLITE_DONE || sqlite3_errcode(db_) == SQLITE_OK;
    };
    trial("\x01spotkick-write-check", StoreValue(0));                              // a new row
    if (!values_.empty()) trial(values_.begin()->first, values_.begin()->second);  // a change
    if (!ok) execWhy = sqlite3_errmsg(db_);
  }
  const int code = sqlite3_extended_errcode(db_);
  Exec("ROLLBACK", nullptr);
  if (!ok) return fail(code, execWhy);

  // Only a file that takes writes is switched to WAL, so one that is left alone stays as it was.
  // WAL keeps a crash from tearing the file; FULL makes a committed Save survive power loss.
  {
    Statement wal(db_, "PRAGMA journal_mode=WAL");
    int step = wal.ok() ? sqlite3_step(wal.get()) : wal.prepareCode();
    if (step != SQLITE_ROW) return fail(step, sqlite3_errmsg(db_));
    const unsigned char* mode = sqlite3_column_text(wal.get(), 0);
    if (!mode || std::string(reinterpret_cast<const char*>(mode)) != "wal")
      return fail(SQLITE_READONLY, "the journal cannot be switched to WAL");
  }
  if (!Exec("PRAGMA synchronous=FULL", &execWhy)) return fail(sqlite3_errcode(db_), execWhy);
  return OpenResult::Ok;
}

// [SECTION] A broken file is moved aside

bool SqliteStore::MoveAside(std::string* why) {
  Close();
  std::string base = path_ + ".broken-" + Timestamp();
  std::string target = base;
  std::error_code ec;
  for (int i = 1; fs::exists(target, ec) && i < 100; ++i) target = base + "-" + std::to_string(i);
  fs::rename(path_, target, ec);
  if (ec) {
    *why = ec.message();
    return false;
  }
  brokenPath_ = target;
  // The journal belongs to the broken file: keep it beside it, so a fresh file never replays it.
  if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", target + "-wal", ec);
  fs::remove(path_ + "-shm", ec);
  fs::remove(path_ + "-journal", ec);
  return true;
}

// [SECTION] Reads and writes

int32_t SqliteStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
  // A text read as an integer reads as absent; the next write of the key replaces it.
  Log::ErrorOnce("store-wrong-type:" + std::string(key),
                 "profile key '" + std::string(key) +
                     "' holds a text where a whole number belongs; reading it as absent");
  return defaultValue;
}

std::string SqliteStore::GetString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  Log::ErrorOnce("store-wrong-type:" + std::string(key),
                 "profile key '" + std::string(key) +
                     "' holds a whole number where a text belongs; reading it as absent");
  return {};
}

void SqliteStore::Write(std::string_view key, StoreValue value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;  // nothing new to commit
  values_.insert_or_assign(std::string(key), std::move(value));
  dirty_.insert(std::string(key));
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
  Write(key, value);
}
void SqliteStore::SetString(std::string_view key, std::string_view value) {
  Write(key, std::string(value));
}
bool SqliteStore::HasKey(std::string_view key) const {
  return values_.count(key) != 0;
}

// [SECTION] Save

bool SqliteStore::Save() {
  if (dirty_.empty()) return true;
  if (!db_) return false;  // said once at open: this run keeps its progress in memory
  std::string why;
  if (!Exec("BEGIN IMMEDIATE", &why)) {
    Log::ErrorOnce("store-save:" + why, "profile save failed: " + why);
    return false;
  }
  bool ok = true;
  {
    Statement put(db_, kUpsertSql);
    ok = put.ok();
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it)
      ok = BindAndStep(put.get(), *it, values_.at(*it)) == SQLITE_DONE;
    if (!ok) why = sqlite3_errmsg(db_);
  }
  if (ok && !Exec("COMMIT", &why)) ok = false;
  if (!ok) {
    Exec("ROLLBACK", nullptr);
    // The keys stay dirty, so the next Save tries them again; the same failure is told once.
    Log::ErrorOnce("store-save:" + why, "profile save failed: " + why);
    return false;
  }
  dirty_.clear();
  return true;
}

int SqliteStore::BindAndStep(sqlite3_stmt* put, const std::string& key, const StoreValue& value) {
  sqlite3_reset(put);
  sqlite3_clear_bindings(put);
  sqlite3_bind_text(put, 1, key.data(), int(key.size()), SQLITE_STATIC);
  if (auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(put, 2, *i);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(put, 2, s.data(), int(s.size()), SQLITE_STATIC);
  }
  return sqlite3_step(put);
}

}  // namespace sk
