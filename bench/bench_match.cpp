// One whole headless "Offline 1" match played by autoplay, at the fixed 60 Hz frame step.
// Reports how many simulated seconds run per wall-clock second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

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

}  // namespace
