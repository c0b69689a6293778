// Match recordings as --replay reads them: any bytes as the file's text, checked whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/match_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  std::optional<sk::Recording> r = sk::ParseRecording(text, "fuzz", &why);
  if (r) {
    // What is accepted is a recording the game itself would write: its text reads back alike.
    std::optional<sk::Recording> again = sk::ParseRecording(r->Text(), "fuzz", &why);
    if (!again || again->input.size() != r->input.size()) __builtin_trap();
  }
  return 0;
}
