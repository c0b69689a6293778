// The persistent key/value store: 32-bit integers and texts, read with defaults, saved
// explicitly. Exactly seven operations; nothing deletes or lists keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace sk {

using StoreValue = std::variant<int32_t, std::string>;

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  int32_t GetInt(std::string_view key) const { return GetInt(key, 0); }
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual std::string GetString(std::string_view key) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  /// Makes every write so far durable. Returns false when the medium failed.
  virtual bool Save() = 0;

  /// Every key and value (dumps, the driver and tests only; the game never enumerates).
  virtual std::map<std::string, StoreValue, std::less<>> Snapshot() const = 0;
};

/// Keeps everything in memory; Save always succeeds.
class MemoryStore : public KeyValueStore {
 public:
  using KeyValueStore::GetInt;
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  void SetInt(std::string_view key, int32_t value) override;
  std::string GetString(std::string_view key) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  bool Save() override;
  std::map<std::string, StoreValue, std::less<>> Snapshot() const override { return values_; }
  int saveCount() const { return saves_; }

 private:
  std::map<std::string, StoreValue, std::less<>> values_;
  int saves_ = 0;
};

}  // namespace sk
