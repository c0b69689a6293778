// [SECTION] Opening: pragmas, integrity check, schema, loading the cache
// [SECTION] A broken file is moved aside
// [SECTION] Reads and writes (memory only)
// [SECTION] Save: the dirty keys in one transaction
#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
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

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Codes that say the file itself is bad, as opposed to busy or out of reach for a moment.
bool IsDamage(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_CANTOPEN ||
         code == SQLITE_FORMAT || code == SQLITE_ERROR || code == SQLITE_PERM ||
         code == SQLITE_READONLY || code == SQLITE_IOERR;
}

}  // namespace

// [SECTION] Opening

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& dataDir) {
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->dir_ = dataDir;
  store->path_ = Paths::Join(dataDir, kFileName);
  std::string why;
  OpenResult r = store->TryOpen(&why);
  if (r == OpenResult::Ok) return store;
  std::error_code ec;
  if (r == OpenResult::Broken && !fs::exists(store->path_, ec)) {
    // Nothing to move aside: the directory itself is out of reach.
    r = OpenResult::Unavailable;
  }
  if (r == OpenResult::Unavailable) {
    // A busy or locked file is probably fine; never move a good profile aside for that.
    Log::Error("profile store '" + store->path_ + "' cannot be used now (" + why +
               "); this run keeps the profile in memory only");
    return store;
  }
  std::string moveWhy;
  if (!store->MoveAside(&moveWhy)) {
    Log::Error("profile store '" + store->path_ + "' is broken (" + why +
               ") and cannot be moved aside (" + moveWhy +
               "); this run keeps the profile in memory only");
    return store;
  }
  std::string freshWhy;
  if (store->TryOpen(&freshWhy) != OpenResult::Ok) {
    Log::Error("profile store '" + store->path_ + "' was broken (" + why + "), kept as '" +
               store->brokenPath_ + "', and a fresh one cannot be made (" + freshWhy +
               "); this run keeps the profile in memory only");
    store->Close();
    store->values_.clear();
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

SqliteStore::OpenResult SqliteStore::TryOpen(std::string* why) {
  Close();
  values_.clear();
  dirty_.clear();
  std::error_code ec;
  if (fs::exists(path_, ec) && !fs::is_regular_file(path_, ec)) {
    *why = "not a regular file";
    return OpenResult::Broken;
  }
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return IsDamage(rc) ? OpenResult::Broken : OpenResult::Unavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);

  // Any failure from here on is judged by its code: damage moves the file aside.
  auto fail = [&](int code, const std::string& what) {
    *why = what;
    Close();
    return IsDamage(code) ? OpenResult::Broken : OpenResult::Unavailable;
  };

  {
    Statement check(db_, "PRAGMA integrity_check");
    if (!check.ok()) return fail(check.prepareCode(), sqlite3_errmsg(db_));
    int step = sqlite3_step(check.get());
    if (step != SQLITE_ROW) return fail(step, sqlite3_errmsg(db_));
    const unsigned char* text = sqlite3_column_text(check.get(), 0);
    std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
  }
  {
    // WAL keeps a crash from tearing the file; FULL makes a committed Save survive power loss.
    Statement wal(db_, "PRAGMA journal_mode=WAL");
    int step = wal.ok() ? sqlite3_step(wal.get()) : wal.prepareCode();
    if (step != SQLITE_ROW) return fail(step, sqlite3_errmsg(db_));
  }
  std::string execWhy;
  if (!Exec("PRAGMA synchronous=FULL", &execWhy)) return fail(sqlite3_errcode(db_), execWhy);
  // No declared type on `value`: SQLite keeps each value as written, integer or text.
  if (!Exec("CREATE TABLE IF NOT EXISTS profile (key TEXT PRIMARY KEY NOT NULL, value)", &execWhy))
    return fail(sqlite3_extended_errcode(db_), execWhy);

  Statement load(db_, "SELECT key, value FROM profile");
  if (!load.ok()) return fail(load.prepareCode(), sqlite3_errmsg(db_));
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
        values_.insert_or_assign(key, std::string(reinterpret_cast<const char*>(t), size_t(n)));
        break;
      }
      default:
        Log::ErrorOnce("store-type:" + key,
                       "profile key '" + key + "' holds neither an integer nor a text; ignored");
        break;
    }
  }
  if (step != SQLITE_DONE) return fail(step, sqlite3_errmsg(db_));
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
  return defaultValue;  // a text read as an integer reads as absent
}

std::string SqliteStore::GetString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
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
  if (!db_) {
    Log::ErrorOnce("store-memory-only", "profile changes cannot be saved this run (no file)");
    return false;
  }
  std::string why;
  if (!Exec("BEGIN IMMEDIATE", &why)) {
    Log::Error("profile save failed: " + why);
    return false;
  }
  bool ok = true;
  {
    Statement put(db_,
                  "INSERT INTO profile (key, value) VALUES (?1, ?2) "
                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    ok = put.ok();
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
      const std::string& key = *it;
      const StoreValue& value = values_.at(key);
      sqlite3_reset(put.get());
      sqlite3_clear_bindings(put.get());
      sqlite3_bind_text(put.get(), 1, key.data(), int(key.size()), SQLITE_STATIC);
      if (auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(put.get(), 2, *i);
      } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(put.get(), 2, s.data(), int(s.size()), SQLITE_STATIC);
      }
      ok = sqlite3_step(put.get()) == SQLITE_DONE;
    }
    if (!ok) why = sqlite3_errmsg(db_);
  }
  if (ok && !Exec("COMMIT", &why)) ok = false;
  if (!ok) {
    Exec("ROLLBACK", nullptr);
    // The keys stay dirty, so the next Save tries them again.
    Log::Error("profile save failed: " + why);
    return false;
  }
  dirty_.clear();
  return true;
}

}  // namespace sk
