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
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/store.h"

namespace {

constexpr float kFrameStep = 1.f / 60.f;
constexpr int kMaxFrames = 60 * 900;

// Plays one autoplay "Offline 1" match with this seed; `frame` runs each frame and returns its
// own measure. Returns the frames played, or -1 when the match did not finish.
template <class FrameFn>
int PlayMatch(uint64_t seed, FrameFn&& frame) {
  using namespace sk;
  Engine engine(EngineDesc{seed});
  engine.SetStore(std::make_unique<MemoryStore>());
  content::RegisterMatchScenes(engine.scenes());
  Autoplay::SetEnabled(engine, true);
  bool done = false;
  Autoplay::Instance()->emit = [](const nlohmann::json&) {};
  Autoplay::Instance()->onResult = [&] { done = true; };
  frame([&] { engine.LoadSceneNow("Offline 1"); }, /*isLoad=*/true);
  int frames = 0;
  for (; !done && frames < kMaxFrames; ++frames) frame([&] { engine.Frame(kFrameStep); }, false);
  return done ? frames : -1;
}

template <class Fn>
double MicrosecondsOf(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_HeadlessMatch(benchmark::State& state) {
  sk::Log::SetQuiet(true);
  double simulated = 0, wallUs = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    // The scene load counts: a match is built as well as played.
    int frames = PlayMatch(seed++, [&](auto&& step, bool) { wallUs += MicrosecondsOf(step); });
    if (frames < 0) {
      state.SkipWithError("the match did not finish");
      break;
    }
    simulated += frames * double(kFrameStep);
  }
  state.counters["sim_s_per_wall_s"] = simulated / (wallUs * 1e-6);
  state.counters["sim_s_per_match"] = simulated / double(state.iterations());
}
BENCHMARK(BM_HeadlessMatch)->Unit(benchmark::kMillisecond)->Iterations(6);

// The CPU one frame of the same match costs: engine and game together, each frame timed on its
// own. p99 is the figure the per-frame budget is held to.
void BM_MatchFrame(benchmark::State& state) {
  sk::Log::SetQuiet(true);
  std::vector<double> frameUs;
  uint64_t seed = 1;
  for (auto _ : state) {
    double total = 0;
    PlayMatch(seed++, [&](auto&& step, bool isLoad) {
      if (isLoad) {
        step();  // frames only: not the scene load nor the teardown
        return;
      }
      frameUs.push_back(MicrosecondsOf(step));
      total += frameUs.back();
    });
    state.SetIterationTime(total * 1e-6);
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
