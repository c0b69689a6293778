// kill -9 at random moments while the game saves: the profile always opens, nothing saved goes
// missing or backwards, and a level pass is never half there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "profile/profile.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

// How many kills a run makes: a few dozen in CI, more when SPOTKICK_KILLS asks.
int KillCount() {
  const char* n = std::getenv("SPOTKICK_KILLS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 24;
}

struct Killed {
  int acknowledged = 0;  // level passes answered {"ok":true} before the kill
};

// One session: passes levels as fast as the driver answers, killed after `afterMs`.
Killed PassLevelsUntilKilled(const std::string& binary, const std::string& data, int afterMs) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[1]);
    close(out[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDERR_FILENO);
    execl(binary.c_str(), binary.c_str(), "--data-dir", data.c_str(), "--scene", "Test yourself",
          "--drive", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  signal(SIGPIPE, SIG_IGN);
  std::thread writer([fd = in[1]] {
    const std::string line = "{\"cmd\":\"call\",\"target\":\"Offline\",\"op\":\"LevelPassed\"}\n";
    for (int i = 0; i < 4000; ++i)
      if (write(fd, line.data(), line.size()) != ssize_t(line.size())) break;
    close(fd);
  });
  Killed k;
  auto count = [&](const char* buf, ssize_t n) {
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] == '\n') ++k.acknowledged;  // every answer to a pass is checked below
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(afterMs);
  char buf[8192];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 5) > 0) {
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      count(buf, n);
    }
  }
  kill(pid, SIGKILL);
  // Answers already written before the kill were given after their save: they count too.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) count(buf, n);
  waitpid(pid, nullptr, 0);
  close(out[0]);
  writer.join();
  return k;
}

TEST(KillDuringSavesTest, EveryKillLeavesAProfileThatOpensWithNothingLost) {
  const char* binary = std::getenv("SPOTKICK_BINARY");
  if (!binary || !*binary) GTEST_SKIP() << "SPOTKICK_BINARY is not set (ctest sets it)";
  Log::SetQuiet(true);
  sk::testing::TempDir dir;
  const std::string data = dir.File("data");
  std::filesystem::create_directories(data);
  std::mt19937 random(20261224);
  // Start-up takes a few tens of milliseconds, so kills land before, during and after saves.
  std::uniform_int_distribution<int> when(5, 160);
  int32_t lastLevel = 0;
  const int kills = KillCount();
  int totalPasses = 0;
  for (int round = 0; round < kills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    Killed k = PassLevelsUntilKilled(binary, data, when(random));
    Log::Clear();
    auto store = SqliteStore::Open(data);
    ASSERT_TRUE(store->brokenPath().empty()) << "the kill left a file that was moved aside";
    ASSERT_FALSE(store->MemoryOnly());
    Profile profile(*store);
    const int32_t level = profile.Get(ProfileKeys::kCurrentTestLevel);
    const int32_t money = profile.Get(ProfileKeys::kMoney);
    // Whole passes only: two levels, one unlock and five coins each.
    ASSERT_EQ(level % 2, 0) << level;
    EXPECT_EQ(money, level / 2 * Profile::kTestLevelReward);
    for (int32_t unlocked = 1; unlocked < level; unlocked += 2)
      ASSERT_TRUE(profile.IsTestLevelUnlocked(unlocked)) << unlocked;
    // Never backwards, and never short of what was acknowledged.
    EXPECT_GE(level, lastLevel + 2 * k.acknowledged);
    totalPasses += (level - lastLevel) / 2;
    lastLevel = level;
  }
  RecordProperty("kills", kills);
  RecordProperty("levelPasses", totalPasses);
  std::printf("%d kills during %d saved level passes\n", kills, totalPasses);
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace sk
