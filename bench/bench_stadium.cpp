// The stadium's per-frame share of a match frame: the net's knots following its 560-node
// cloth, and every board's frame clock (with its texture write when the frame changes).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/match_scene.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "stadium/board.h"
#include "stadium/goal_field.h"

namespace {

void BM_NetFollowsCloth(benchmark::State& state) {
  sk::Log::SetQuiet(true);
  sk::Engine engine;
  sk::content::RegisterMatchScenes(engine.scenes());
  engine.LoadSceneNow("Offline");
  engine.RunFrames(5, 1.f / 60.f);
  sk::GoalField* net = sk::FindObjectOfType<sk::GoalField>();
  for (auto _ : state) net->UpdateVertices();
  state.counters["knots"] = double(net->vertices.size());
}
BENCHMARK(BM_NetFollowsCloth)->Unit(benchmark::kMicrosecond);

void BM_BoardsOneFrame(benchmark::State& state) {
  sk::Log::SetQuiet(true);
  sk::Engine engine;
  sk::content::RegisterMatchScenes(engine.scenes());
  engine.LoadSceneNow("Offline");
  engine.RunFrames(5, 1.f / 60.f);
  std::vector<sk::Board*> boards;
  engine.scenes().ForEachObject([&](sk::GameObject& g) {
    if (sk::Board* b = g.GetComponent<sk::Board>()) boards.push_back(b);
  });
  // The frame clock reads the engine's frame time: a 60 Hz match frame, so one call in six
  // changes a frame and writes a texture, as in play.
  engine.deltaTime = 1.f / 60.f;
  for (auto _ : state)
    for (sk::Board* b : boards) b->Update();
  state.counters["boards"] = double(boards.size());
}
BENCHMARK(BM_BoardsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
