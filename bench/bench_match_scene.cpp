// How long a match scene takes to build and come alive: the first frame's budget.
#include <benchmark/benchmark.h>

#include "content/match_scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

void BuildScene(benchmark::State& state, const char* name) {
  sk::Log::SetQuiet(true);
  sk::Engine engine;
  sk::content::RegisterMatchScenes(engine.scenes());
  engine.LoadSceneNow(name);  // the first build also makes the shared textures and sounds
  for (auto _ : state) {
    engine.LoadSceneNow(name);
    engine.Frame(1.f / 60.f);
  }
}

void BM_BuildMatchScenePenalty(benchmark::State& s) {
  BuildScene(s, "Offline 1");
}
void BM_BuildMatchSceneFreekick(benchmark::State& s) {
  BuildScene(s, "Freekick");
}
void BM_BuildMatchSceneTraining(benchmark::State& s) {
  BuildScene(s, "Offline");
}
BENCHMARK(BM_BuildMatchScenePenalty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMatchSceneFreekick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMatchSceneTraining)->Unit(benchmark::kMillisecond);

}  // namespace
