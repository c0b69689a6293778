#include "platform/core/log.h"

#include <cstdio>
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
void Write(std::string_view prefix, std::string_view line) {
  State& s = S();
  std::string full = std::string(prefix) + std::string(line);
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
  if (S().onceKeys.insert(std::string(key)).second) Error(line);
}

void OpenFile(const std::string& path) {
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
  out.swap(S().recent);
  return out;
}

const std::vector<std::string>& All() {
  return S().all;
}
void Clear() {
  S().all.clear();
  S().recent.clear();
  S().onceKeys.clear();
}
void SetQuiet(bool quiet) {
  S().quiet = quiet;
}

}  // namespace sk::Log
