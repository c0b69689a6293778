// The settings file: any bytes as settings.json.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sk::SettingsResult r =
      sk::ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  // Whatever was accepted is in range.
  const sk::Settings& s = r.settings;
  if (s.windowWidth < 320 || s.windowWidth > 7680 || s.windowHeight < 240 ||
      s.windowHeight > 4320 || !(s.advertFillRate >= 0 && s.advertFillRate <= 1) ||
      !(s.audioVolume >= 0 && s.audioVolume <= 1))
    __builtin_trap();
  if (r.error.find('\n') != std::string::npos) __builtin_trap();  // one line
  return 0;
}
