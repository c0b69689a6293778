// The profile on disk: one SQLite file, profile.db, with one table of keys. Every key is read
// into memory when the store opens, so reads never touch the disk and writes are visible at
// once; Save() commits the keys written since the last Save in one transaction.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/store/store.h"

struct sqlite3;

namespace sk {

class SqliteStore : public KeyValueStore {
 public:
  static constexpr const char* kFileName = "profile.db";

  /// Opens or creates profile.db in `dataDir` (which must exist). Never fails: a file that
  /// cannot be opened, is not a database or fails its integrity check is renamed aside as
  /// profile.db.broken-YYYYmmdd-HHMMSS, one error line is logged and a fresh store starts. If
  /// not even a fresh file can be made, the store keeps working in memory and Save() fails.
  static std::unique_ptr<SqliteStore> Open(const std::string& dataDir);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  using KeyValueStore::GetInt;
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  void SetInt(std::string_view key, int32_t value) override;
  std::string GetString(std::string_view key) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  bool Save() override;
  std::map<std::string, StoreValue, std::less<>> Snapshot() const override { return values_; }

  const std::string& path() const { return path_; }
  /// False when the store runs in memory only because no file could be made.
  bool persistent() const { return db_ != nullptr; }
  /// Where a broken file was moved at open, or empty.
  const std::string& brokenPath() const { return brokenPath_; }
  size_t dirtyCount() const { return dirty_.size(); }

 private:
  SqliteStore() = default;
  enum class OpenResult { Ok, Broken, Unavailable };
  OpenResult TryOpen(std::string* why);
  void Close();
  bool MoveAside(std::string* why);
  bool Exec(const char* sql, std::string* why);
  void Write(std::string_view key, StoreValue value);

  std::string dir_;
  std::string path_;
  std::string brokenPath_;
  sqlite3* db_ = nullptr;
  std::map<std::string, StoreValue, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;
};

}  // namespace sk
