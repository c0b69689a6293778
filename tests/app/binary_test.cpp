// The real spotkick executable, run as a player or a script would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/sqlite_store.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
};

// Single-quotes a path for the shell.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("SPOTKICK_BINARY");
    if (!binary || !*binary) GTEST_SKIP() << "SPOTKICK_BINARY is not set (ctest sets it)";
    binary_ = binary;
  }
  RunResult Run(const std::string& args, const std::string& input = "") {
    return RunWithPrefix("", args, input);
  }
  /// `prefix` goes before the binary, e.g. an `env` that changes the environment.
  RunResult RunWithPrefix(const std::string& prefix, const std::string& args,
                          const std::string& input = "") {
    std::string command = prefix + Quote(binary_) + " " + args + " 2>/dev/null";
    if (!input.empty()) {
      std::string inputFile = dir.File("input.txt");
      std::ofstream(inputFile) << input;
      command += " < " + Quote(inputFile);
    }
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  std::string DataDir() const { return Quote(dir.path()); }
  sk::testing::TempDir dir;
  std::string binary_;
};

TEST_F(BinaryTest, ProfileDumpOfAnEmptyStoreIsAnEmptyObject) {
  RunResult r = Run("--data-dir " + DataDir() + " --profile-dump");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "{}\n");
}

TEST_F(BinaryTest, ProfileDumpPrintsEveryKeySorted) {
  {
    Log::SetQuiet(true);
    auto store = SqliteStore::Open(dir.path());
    store->SetString("username", "User500000");
    store->SetInt("money", 15);
    store->SetString("uniforms", "0,3,");
    store->SetInt("avatar", 2);
    ASSERT_TRUE(store->Save());
    Log::SetQuiet(false);
  }
  RunResult r = Run("--data-dir " + DataDir() + " --profile-dump");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, R"({"avatar":2,"money":15,"uniforms":"0,3,","username":"User500000"})"
                   "\n");
}

TEST_F(BinaryTest, DrivenWritesPersistForTheNextRun) {
  RunResult driven = Run("--data-dir " + DataDir() + " --seed 5 --drive -",
                         "{\"cmd\":\"store_set\",\"key\":\"money\",\"value\":30}\n"
                         "{\"cmd\":\"scene\"}\n"
                         "nonsense\n");
  EXPECT_EQ(driven.exitCode, 0);
  // A plain start opens the menu, which writes the first-run profile beside the driven write.
  EXPECT_EQ(driven.out,
            "{\"ok\":true}\n{\"ok\":true,\"value\":\"Menu\"}\n"
            "{\"ok\":false,\"error\":\"malformed JSON line\"}\n");
  const std::string dump = Run("--data-dir " + DataDir() + " --profile-dump").out;
  EXPECT_NE(dump.find("\"money\":30"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"firstTime\":1"), std::string::npos) << dump;
}

TEST_F(BinaryTest, ExitCodesTellSuccessFromAMistake) {
  EXPECT_EQ(Run("--data-dir " + DataDir() + " --headless --frames 30").exitCode, 0);
  EXPECT_EQ(
      Run("--data-dir " + DataDir() + " --headless --seconds 0.5 --scene EngineTest").exitCode, 0);
  EXPECT_EQ(Run("--frames many").exitCode, 2);
  EXPECT_EQ(Run("--data-dir " + DataDir() + " --headless --frames 1 --scene Nowhere").exitCode, 2);
  RunResult help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--profile-dump"), std::string::npos);
}

TEST_F(BinaryTest, WithoutADisplayTheGamePlaysAnAutoplayMatchHeadless) {
  // A plain start, as `make run` would make on a machine with no display.
  RunResult bare = RunWithPrefix("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
                                 "--data-dir " + DataDir() + " --seed 11");
  EXPECT_EQ(bare.exitCode, 0);
  EXPECT_NE(bare.out.find("\"event\":\"shot\""), std::string::npos) << bare.out;
  EXPECT_NE(bare.out.find("\"event\":\"result\""), std::string::npos) << bare.out;
}

}  // namespace
}  // namespace sk
