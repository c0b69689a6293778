// The whole headless autoplay match as a player's machine runs it: the game's own binary
// started, the "Offline 1" match played and the process gone, timed from outside. Reports the
// seconds of game time per second of wall time, start-up and exit included.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the game headless with `seed` and a fresh data folder; the game seconds its last line
// reports, or a negative number when it failed.
double RunMatchProcess(int seed, const std::string& dataDir) {
  const std::string out = dataDir + "/out.txt", seedText = std::to_string(seed);
  std::vector<std::string> args = {SPOTKICK_BINARY, "--headless", "--autoplay", "--seed",
                                   seedText,        "--data-dir", dataDir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, out.c_str(), O_WRONLY | O_CREAT, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  // "headless: N frames, S s of game time in R s of real time"
  double game = -1;
  if (FILE* f = std::fopen(out.c_str(), "r")) {
    std::array<char, 512> line{};
    while (std::fgets(line.data(), int(line.size()), f)) {
      long long frames = 0;
      double s = 0, real = 0;
      const char* at = std::strstr(line.data(), "headless: ");
      if (at && std::sscanf(at, "headless: %lld frames, %lf s of game time in %lf", &frames, &s,
                            &real) == 3)
        game = s;
    }
    std::fclose(f);
  }
  return game;
}

void BM_HeadlessMatchProcess(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  namespace fs = std::filesystem;
  double game = 0, wall = 0;
  for (auto _ : state) {
    const fs::path dir = fs::temp_directory_path() / ("spotkick-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto start = std::chrono::steady_clock::now();
    const double seconds = RunMatchProcess(1, dir.string());
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(dir);
    if (seconds <= 0) {
      state.SkipWithError("the game did not play its match");
      break;
    }
    game += seconds;
  }
  state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_HeadlessMatchProcess)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
