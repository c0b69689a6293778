// Engine core costs: the frame loop, routine resumes and a profile save.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/store/sqlite_store.h"

namespace sk {
namespace {

constexpr float kStep = 1.f / 60.f;

class Empty : public Behaviour {};

// One frame with 1,000 scripts that override nothing: the bare cost of the frame order.
void BM_FrameLoop1000Behaviours(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.scenes().ActiveScene();
  for (int i = 0; i < 1000; ++i) scene.CreateObject("empty").AddComponent<Empty>();
  engine.Frame(kStep);  // Starts run once, outside the measurement
  for (auto _ : state) engine.Frame(kStep);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameLoop1000Behaviours);

class Ticker : public Behaviour {
 public:
  int64_t ticks = 0;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  }
};

// 1,000 routines resumed each frame; items are resumes, so the rate reads per resume.
void BM_RoutineResume(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.scenes().ActiveScene();
  for (int i = 0; i < 1000; ++i) scene.CreateObject("ticker").AddComponent<Ticker>();
  engine.Frame(kStep);
  for (auto _ : state) engine.Frame(kStep);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume);

constexpr const char* kKeys[] = {"money",      "language", "sound",    "music",   "striker",
                                 "botUniform", "botShort", "botSocks", "botShoes"};

// A handler's save: ten changed keys committed in one transaction (WAL, synchronous FULL).
void BM_SqliteSave10Keys(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "spotkick-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temp dir");
    return;
  }
  Log::SetQuiet(true);
  {
    auto store = SqliteStore::Open(pattern);
    int32_t round = 0;
    for (auto _ : state) {
      ++round;
      for (const char* key : kKeys) store->SetInt(key, round);
      store->SetString("uniforms", std::to_string(round).append(","));
      if (!store->Save()) state.SkipWithError("save failed");
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_SqliteSave10Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sk
