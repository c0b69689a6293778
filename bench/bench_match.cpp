// One whole headless "Offline 1" match played by autoplay, at the fixed 60 Hz frame step.
// Reports how many simulated seconds run per wall-clock second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/autoplay.h"
#include "content/match_scene.h"
#include "match/offline.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

void BM_HeadlessMatch(benchmark::State& state) {
  using namespace sk;
  Log::SetQuiet(true);
  double simulated = 0, wall = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    Engine engine(EngineDesc{seed++});
    engine.SetStore(std::make_unique<MemoryStore>());
    content::RegisterMatchScenes(engine.scenes());
    Autoplay::SetEnabled(engine, true);
    bool done = false;
    Autoplay::Instance()->emit = [](const nlohmann::json&) {};
    Autoplay::Instance()->onResult = [&] { done = true; };
    const auto start = std::chrono::steady_clock::now();
    engine.LoadSceneNow("Offline 1");
    int frames = 0;
    while (!done && frames < 60 * 900) {
      engine.Frame(1.f / 60.f);
      ++frames;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += frames / 60.0;
    if (!done) state.SkipWithError("the match did not finish");
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
  state.counters["sim_s_per_match"] = simulated / double(state.iterations());
}
BENCHMARK(BM_HeadlessMatch)->Unit(benchmark::kMillisecond);

// The CPU one frame of the same match costs: engine and game together, each frame timed on its
// own. p99 is the figure the per-frame budget is held to.
void BM_MatchFrame(benchmark::State& state) {
  using namespace sk;
  Log::SetQuiet(true);
  std::vector<double> frameUs;
  uint64_t seed = 1;
  for (auto _ : state) {
    Engine engine(EngineDesc{seed++});
    engine.SetStore(std::make_unique<MemoryStore>());
    content::RegisterMatchScenes(engine.scenes());
    Autoplay::SetEnabled(engine, true);
    bool done = false;
    Autoplay::Instance()->emit = [](const nlohmann::json&) {};
    Autoplay::Instance()->onResult = [&] { done = true; };
    engine.LoadSceneNow("Offline 1");
    double total = 0;
    for (int frames = 0; !done && frames < 60 * 900; ++frames) {
      const auto start = std::chrono::steady_clock::now();
      engine.Frame(1.f / 60.f);
      frameUs.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
      total += frameUs.back();
    }
    state.SetIterationTime(total * 1e-6);  // frames only: not the scene load nor the teardown
  }
  if (frameUs.empty()) return;
  std::sort(frameUs.begin(), frameUs.end());
  auto at = [&](double q) { return frameUs[size_t(q * double(frameUs.size() - 1))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = frameUs.back();
  state.counters["frames"] = double(frameUs.size());
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
