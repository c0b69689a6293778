// Bought lists as a damaged profile may hold them: parsed, searched, appended to and bought from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/store/store.h"
#include "profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sk::Log::SetQuiet(true);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<int32_t> ids = sk::BoughtList::Parse(text);
  for (int32_t id : ids)
    if (!sk::BoughtList::Owns(text, id)) __builtin_trap();
  const int32_t id = size ? int32_t(data[0]) * 7919 - 1000000 : 3;
  std::string appended = sk::BoughtList::Append(text, id);
  if (!sk::BoughtList::Owns(appended, id)) __builtin_trap();  // a purchase is always owned
  sk::MemoryStore store;
  sk::Profile profile(store);
  profile.Set(sk::ProfileKeys::kShoes, text);
  profile.Set(sk::ProfileKeys::kMoney, size ? int32_t(uint32_t(data[size - 1]) << 24) : 0);
  profile.Purchase(sk::OutfitCategory::Shoes, id, size ? int32_t(uint32_t(data[0]) << 24) : 1);
  if (!profile.Owns(sk::OutfitCategory::Shoes, id)) __builtin_trap();
  sk::Log::Clear();
  return 0;
}
