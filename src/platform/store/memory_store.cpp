/*
 * Keeps integers and texts in one in-memory map, where a key holds one type at a time and the last
 * write wins.
 */
#include "platform/store/store.h"

namespace sk {

int32_t MemoryStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
  return defaultValue;  // a text read as an integer reads as absent
}

void MemoryStore::SetInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
}

std::string MemoryStore::GetString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  // An integer read as text comes back empty, like an absent key; HasKey tells the two apart.
  return {};
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryStore::HasKey(std::string_view key) const {
  return values_.count(key) != 0;
}

bool MemoryStore::Save() {
  // Nothing is written out: the call is counted and reports success.
  ++saves_;
  return true;
}

}  // namespace sk
