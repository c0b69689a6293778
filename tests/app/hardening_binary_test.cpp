// The real executable under hostile starts: a command line that misleads, files that are
// directories or endless, and (below) signals and displays that are not there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/game_binary.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

using sk::testing::Quote;
using sk::testing::RunResult;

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
                          args + " < " + Quote(inFile);
    return sk::testing::RunShellKeepingErrors(command, errFile);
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
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(" (see 'spotkick --help')\n"), std::string::npos) << r.err;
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
  size_t said = 0;
  for (size_t at = r.err.find("settings"); at != std::string::npos;
       at = r.err.find("settings", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << r.err;  // one line about it
  EXPECT_NE(r.err.find("larger than 65536 bytes"), std::string::npos) << r.err;
}

// The menu looks at the settings file again on a worker at launch: that read keeps to the
// same limit, so an endless file costs no memory there either. Peak memory of the whole run.
TEST_F(HardeningBinaryTest, AnEndlessSettingsFileCostsNoMemoryAtTheMenusLaunch) {
  const std::string data = dir.File("data");
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(binary_.c_str(), binary_.c_str(), "--data-dir", data.c_str(), "--config", "/dev/zero",
          "--headless", "--seconds", "3", "--scene", "Menu", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // A read to the end grows by gigabytes a second; the game itself stays well under one.
  EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "peak " << usage.ru_maxrss << " KiB";
}

TEST_F(HardeningBinaryTest, AReplayThatIsEndlessOrHugeIsRefusedBeforeItIsRead) {
  const std::string huge = dir.File("huge.jsonl");
  std::ofstream(huge) << "{";
  std::filesystem::resize_file(huge, (size_t(64) << 20) + 1);  // sparse: costs no disk
  struct Case {
    std::string file;
    const char* says;
  };
  for (const Case& c : {Case{"/dev/zero", "not a file"}, Case{dir.path(), "not a file"},
                        Case{huge, "larger than 67108864 bytes"}}) {
    SCOPED_TRACE(c.file);
    RunResult r = Run(Data() + " --headless --replay " + Quote(c.file));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A driven session on a pipe, as a script holds it: lines are written, then a signal is sent
// while the session waits for more input or sits in a long wait.
struct Session {
  pid_t pid = -1;
  int toGame = -1;
  int fromGame = -1;
};

Session StartSession(const std::string& binary, const std::string& dataDir,
                     const char* drive = "-") {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[1]);
    close(out[0]);
    execl(binary.c_str(), binary.c_str(), "--data-dir", dataDir.c_str(), "--scene", "EngineTest",
          "--drive", drive, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  return {pid, in[1], out[0]};
}

// Reads one answer line (blocking).
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Waits up to `seconds` for the child; its exit code, or -1 if it is still running.
int WaitFor(pid_t pid, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

TEST_F(HardeningBinaryTest, SignalsEndADrivenSessionWithinASecond) {
  struct Case {
    const char* name;
    int signal;
    const char* lastLine;  // sent after the store write; empty: the session idles on stdin
  };
  const Case cases[] = {
      {"SIGINT while reading", SIGINT, ""},
      {"SIGTERM while reading", SIGTERM, ""},
      {"SIGINT in a long wait", SIGINT, "{\"cmd\":\"wait\",\"seconds\":16000}\n"},
      {"SIGTERM in a long wait", SIGTERM, "{\"cmd\":\"wait\",\"seconds\":16000}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = dir.File(std::string("data-") + std::to_string(c.signal) +
                                      (*c.lastLine ? "-wait" : "-read"));
    Session s = StartSession(binary_, data);
    ASSERT_GT(s.pid, 0);
    const std::string set = "{\"cmd\":\"store_set\",\"key\":\"money\",\"value\":77}\n";
    ASSERT_EQ(write(s.toGame, set.data(), set.size()), ssize_t(set.size()));
    EXPECT_EQ(ReadLine(s.fromGame), "{\"ok\":true}");
    if (*c.lastLine) {
      ASSERT_EQ(write(s.toGame, c.lastLine, strlen(c.lastLine)), ssize_t(strlen(c.lastLine)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(WaitFor(s.pid, 0), -1) << "the session ended by itself";
    const auto sent = std::chrono::steady_clock::now();
    kill(s.pid, c.signal);
    const int code = WaitFor(s.pid, 1.0);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    if (code == -1) kill(s.pid, SIGKILL), waitpid(s.pid, nullptr, 0);
    EXPECT_EQ(code, 128 + c.signal);
    EXPECT_LT(took, 1.0);
    close(s.toGame);
    close(s.fromGame);
    RunResult dump = Run("--data-dir " + Quote(data) + " --profile-dump");
    EXPECT_NE(dump.out.find("\"money\":77"), std::string::npos) << dump.out;
  }
}

// An input that never sends a newline (a device, a stuck pipe) is one endless line: skipped
// without being kept, and still no reason to outlive a signal.
TEST_F(HardeningBinaryTest, ASignalEndsASessionReadingAnEndlessLine) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    Session s = StartSession(binary_, dir.File("endless"), "/dev/zero");
    ASSERT_GT(s.pid, 0);
    close(s.toGame);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(WaitFor(s.pid, 0), -1) << "the session ended by itself";
    kill(s.pid, signal);
    const int code = WaitFor(s.pid, 1.0);
    if (code == -1) kill(s.pid, SIGKILL), waitpid(s.pid, nullptr, 0);
    EXPECT_EQ(code, 128 + signal);
    close(s.fromGame);
  }
}

TEST_F(HardeningBinaryTest, ADisplayThatIsNotThereIsSaidInOneLineAndTheMatchPlaysHeadless) {
  const char* kEnvs[] = {
      "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:87 ",
      "env -u SDL_VIDEODRIVER -u DISPLAY XDG_RUNTIME_DIR=/nonexistent WAYLAND_DISPLAY=gone-87 ",
      "env -u SDL_VIDEODRIVER -u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=gone-87 ",
      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ",
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR SDL_VIDEODRIVER=wayland ",
  };
  for (const char* env : kEnvs) {
    SCOPED_TRACE(env);
    // The sanitizer build's leak report lists the suppressions it used; that is not the game's.
    RunResult r =
        Run(Data() + " --seed 5",
            std::string("LSAN_OPTIONS=\"${LSAN_OPTIONS}:print_suppressions=0\" timeout 60 ") + env);
    EXPECT_EQ(r.exitCode, 0);
    size_t said = 0;
    for (size_t at = r.err.find("no display could be opened"); at != std::string::npos;
         at = r.err.find("no display could be opened", at + 1))
      ++said;
    EXPECT_EQ(said, 1u) << r.err;
    // Said by the game alone: libwayland's own complaint never comes.
    EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR is invalid"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"event\":\"shot\""), std::string::npos);
    EXPECT_NE(r.out.find("\"event\":\"result\""), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace sk
