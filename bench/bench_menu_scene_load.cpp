// The menu load the game pays after every match: "Menu" built into an engine that already made
// the shared assets (figures, outfits, avatars, icons, the music), with its enable and start
// steps run. Memory over many loads must stay flat.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "content/menu_music.h"
#include "content/menu_scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/store/store.h"

namespace {

void LoadMenu(sk::Engine& engine) {
  engine.LoadSceneNow("Menu");
  engine.Frame(1.f / 60);  // Start of every script: the figure dressed, the labels filled
}

double ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

// The first menu of a process: the shared assets are made here (run it alone, with
// --benchmark_filter=BM_FirstMenuSceneLoad, so no other benchmark has made them already).
void BM_FirstMenuSceneLoad(benchmark::State& state) {
  sk::Log::SetQuiet(true);
  sk::Settings s;
  s.internet = sk::Reachability::On;
  sk::SetActiveSettings(s);
  for (auto _ : state) {
    sk::Engine engine;
    engine.SetStore(std::make_unique<sk::MemoryStore>());
    sk::content::RegisterMenuScene(engine.scenes());
    LoadMenu(engine);
  }
}
BENCHMARK(BM_FirstMenuSceneLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two music tracks, made on the first menu load (run alone).
void BM_FirstMenuMusic(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(sk::content::MenuMusic1());
    benchmark::DoNotOptimize(sk::content::MenuMusic2());
  }
}
BENCHMARK(BM_FirstMenuMusic)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MenuSceneLoad(benchmark::State& state) {
  sk::Log::SetQuiet(true);
  sk::Settings s;
  s.internet = sk::Reachability::On;
  sk::SetActiveSettings(s);
  sk::Engine engine;
  engine.SetStore(std::make_unique<sk::MemoryStore>());
  sk::content::RegisterMenuScene(engine.scenes());
  LoadMenu(engine);  // the first load in the process makes the shared assets
  for (auto _ : state) LoadMenu(engine);
  const double before = ResidentKiB();
  for (int i = 0; i < 50; ++i) LoadMenu(engine);
  state.counters["rss_growth_kib_per_load"] = (ResidentKiB() - before) / 50;
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
