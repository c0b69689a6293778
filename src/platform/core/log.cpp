#include "platform/core/log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace sk::Log {

namespace {
struct State {
  std::vector<std::string> all;
  std::vector<std::string> recent;
  std::set<std::string, std::less<>> onceKeys;
  FILE* file = nullptr;
  bool quiet = false;
};
State& S() {
  static State s;
  return s;
}
// Content made on worker threads at start-up may log too.
std::mutex& M() {
  static std::mutex m;
  return m;
}
void Write(std::string_view prefix, std::string_view line) {
  std::lock_guard<std::mutex> lock(M());
  State& s = S();
  std::string full = std::string(prefix) + std::string(line);
  // A log line is one line: texts quoted from outside (a settings key, a profile key) may hold
  // newlines or terminal controls, which are shown as '?'.
  for (char& c : full)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = '?';
  if (!s.quiet) std::fprintf(stderr, "%s\n", full.c_str());
  if (s.file) {
    std::fprintf(s.file, "%s\n", full.c_str());
    std::fflush(s.file);
  }
  // Bounded so a long session cannot grow without limit.
  if (s.all.size() > 20000) s.all.erase(s.all.begin(), s.all.begin() + 10000);
  if (s.recent.size() > 20000) s.recent.erase(s.recent.begin(), s.recent.begin() + 10000);
  s.all.push_back(full);
  s.recent.push_back(full);
}
}  // namespace

void Info(std::string_view line) {
  Write("", line);
}
void Error(std::string_view line) {
  Write("error: ", line);
}

void ErrorOnce(std::string_view key, std::string_view line) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(M());
    first = S().onceKeys.insert(std::string(key)).second;
  }
  if (first) Error(line);
}

void OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(M());
  State& s = S();
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "a");
}

void CloseFile() {
  State& s = S();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

std::vector<std::string> TakeRecent() {
  std::vector<std::string> out;
  std::lock_guard<std::mutex> lock(M());
  out.swap(S().recent);
  return out;
}

const std::vector<std::string>& All() {
  return S().all;
}
void Clear() {
  std::lock_guard<std::mutex> lock(M());
  S().all.clear();
  S().recent.clear();
  S().onceKeys.clear();
}
void SetQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(M());
  S().quiet = quiet;
}

}  // namespace sk::Log
