// The real executable under hostile starts: a command line that misleads, files that are
// directories or endless, and (below) signals and displays that are not there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace sk {
namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

size_t Lines(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

class HardeningBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("SPOTKICK_BINARY");
    if (!binary || !*binary) GTEST_SKIP() << "SPOTKICK_BINARY is not set (ctest sets it)";
    binary_ = binary;
  }
  /// Runs in the temp dir as working directory; `prefix` may change the environment.
  RunResult Run(const std::string& args, const std::string& prefix = "",
                const std::string& input = "") {
    std::string errFile = dir.File("stderr.txt"), inFile = dir.File("stdin.txt");
    std::ofstream(inFile) << input;
    std::string command = "cd " + Quote(dir.path()) + " && " + prefix + Quote(binary_) + " " +
                          args + " < " + Quote(inFile) + " 2> " + Quote(errFile);
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ostringstream err;
    err << std::ifstream(errFile).rdbuf();
    r.err = err.str();
    return r;
  }
  std::string Data() const { return "--data-dir " + Quote(dir.File("data")); }
  sk::testing::TempDir dir;
  std::string binary_;
};

TEST_F(HardeningBinaryTest, AnOptionInPlaceOfAValueIsAMistakeOfOneLine) {
  for (const char* args : {"--data-dir --headless", "--seconds 0x10 --headless",
                           "--seed 0x10 --headless", "--drive --headless", "--config"}) {
    SCOPED_TRACE(args);
    RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("spotkick: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.find("\nTry 'spotkick --help'."));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("--headless")));
}

TEST_F(HardeningBinaryTest, ADriverScriptThatIsADirectoryFailsClearly) {
  std::filesystem::create_directories(dir.File("scripts"));
  RunResult r = Run(Data() + " --drive " + Quote(dir.File("scripts")));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Lines(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("is a directory"), std::string::npos) << r.err;
  r = Run(Data() + " --drive " + Quote(dir.File("missing.jsonl")));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
}

TEST_F(HardeningBinaryTest, AnEndlessSettingsFileIsRefusedAndTheRunGoesOn) {
  RunResult r = Run(Data() + " --config /dev/zero --headless --frames 5 --scene EngineTest");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Lines(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("larger than 65536 bytes"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sk
