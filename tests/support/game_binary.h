// The real spotkick executable, run as a shell would run it: the path ctest hands over in
// SPOTKICK_BINARY, a fresh data directory per test, standard output kept, standard error
// dropped, and standard input from a file when the test gives one.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace sk::testing {

/// Single-quotes a word for the shell.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;  // kept only by RunShellKeepingErrors
  /// Every line of the output that is JSON, in order.
  std::vector<nlohmann::json> JsonLines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
  }
};

/// Runs a whole shell command and keeps what it writes on standard output.
inline RunResult RunShell(const std::string& command) {
  RunResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

/// Runs a whole shell command with its standard error sent to `errFile`, and reads both back.
inline RunResult RunShellKeepingErrors(const std::string& command, const std::string& errFile) {
  RunResult r = RunShell(command + " 2> " + Quote(errFile));
  std::ifstream in(errFile, std::ios::binary);
  std::ostringstream err;
  err << in.rdbuf();
  r.err = err.str();
  return r;
}

class GameBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("SPOTKICK_BINARY");
    if (!binary || !*binary) GTEST_SKIP() << "SPOTKICK_BINARY is not set (ctest sets it)";
    binary_ = binary;
  }

  /// `prefix` goes before the binary (an `env ...` that changes the environment), `args`
  /// after it; `input`, when given, is the run's standard input.
  RunResult RunWithPrefix(const std::string& prefix, const std::string& args,
                          const std::string& input = "") {
    std::string command = prefix + Quote(binary_) + " " + args + " 2>/dev/null";
    if (!input.empty()) {
      const std::string inputFile = dir.File("input.txt");
      std::ofstream(inputFile) << input;
      command += " < " + Quote(inputFile);
    }
    return RunShell(command);
  }
  RunResult Run(const std::string& args, const std::string& input = "") {
    return RunWithPrefix("", args, input);
  }
  /// The test's data directory, quoted for the command line.
  std::string DataDir() const { return Quote(dir.path()); }

  sk::testing::TempDir dir;
  std::string binary_;
};

}  // namespace sk::testing
