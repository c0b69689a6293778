// The scene load a match pays for: "Offline 1" built into a fresh engine, as the headless match
// does for every match and the game does after each one. The first load in the process makes
// the shared assets; every later one should only build objects.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "content/match_scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/store.h"

namespace {

void LoadIntoFreshEngine() {
  sk::Engine engine;
  engine.SetStore(std::make_unique<sk::MemoryStore>());
  sk::content::RegisterMatchScenes(engine.scenes());
  engine.LoadSceneNow("Offline 1");
}

// Resident memory of this process in KiB (0 where /proc is missing).
double ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

void BM_MatchSceneLoad(benchmark::State& state) {
  sk::Log::SetQuiet(true);
  LoadIntoFreshEngine();  // the first load in the process makes the shared assets
  for (auto _ : state) LoadIntoFreshEngine();
}
BENCHMARK(BM_MatchSceneLoad)->Unit(benchmark::kMillisecond);

// Memory over many loads must stay flat: nothing a load builds may outlive its engine.
void BM_MatchSceneLoadMemory(benchmark::State& state) {
  sk::Log::SetQuiet(true);
  constexpr int kLoads = 50;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) LoadIntoFreshEngine();  // warm the caches and the allocator
    const double before = ResidentKiB();
    for (int i = 0; i < kLoads; ++i) LoadIntoFreshEngine();
    const double after = ResidentKiB();
    state.counters["rss_growth_kib_per_load"] = (after - before) / kLoads;
    state.counters["rss_kib"] = after;
  }
}
BENCHMARK(BM_MatchSceneLoadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
