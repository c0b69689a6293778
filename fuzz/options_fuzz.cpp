// The command line: the input split at NUL bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"spotkick"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += char(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  sk::OptionsResult r = sk::ParseOptions(int(argv.size()), argv.data());
  if (r.ok()) {
    // An accepted run never takes an option for a value.
    for (const std::string* v : {&r.options.dataDir, &r.options.configFile, &r.options.scene})
      if (v->size() > 1 && (*v)[0] == '-') {
        bool inlineGiven = false;
        for (const std::string& a : args) inlineGiven |= a.find("=" + *v) != std::string::npos;
        if (!inlineGiven) __builtin_trap();
      }
  } else if (r.error.find('\n') != std::string::npos) {
    __builtin_trap();  // a mistake is one line
  }
  return 0;
}
