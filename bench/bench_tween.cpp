// One tween step with a menu's worth of tweens running: moves, turns, fades and values, each
// restarting itself from its completion step so the set stays full.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/graphic.h"
#include "platform/core/tween.h"

namespace sk {
namespace {

void BM_TweenUpdate(benchmark::State& state) {
  const int count = int(state.range(0));
  Engine engine;
  Scene& scene = engine.scenes().ActiveScene();
  std::vector<std::function<void()>> restart(static_cast<size_t>(count));
  float sink = 0;
  for (int i = 0; i < count; ++i) {
    GameObject& g = scene.CreateObject("Tweened");
    Graphic& graphic = g.AddComponent<Graphic>();
    Transform& t = g.transform();
    float seconds = 0.5f + 0.01f * float(i);
    std::function<void()>& again = restart[size_t(i)];
    switch (i % 4) {
      case 0:
        again = [&t, seconds, &again] {
          Tween::Move(t, -t.position() + Vec3(1, 2, 3), seconds).OnComplete(again);
        };
        break;
      case 1:
        again = [&t, seconds, &again] {
          Tween::RotateAroundLocalZ(t, -1800, seconds).SetEase(Ease::OutBack).OnComplete(again);
        };
        break;
      case 2:
        again = [&graphic, seconds, &again] {
          Tween::Fade(graphic, 1 - graphic.alpha(), seconds).OnComplete(again);
        };
        break;
      default:
        again = [&sink, seconds, &again] {
          Tween::Value(32, 23, seconds, [&sink](float v) { sink += v; }).OnComplete(again);
        };
        break;
    }
    again();
  }
  TweenManager& tweens = engine.tweens();
  for (auto _ : state) {
    ++engine.frameCount;  // as the frame loop does: each step is a new frame
    tweens.Update(1.f / 60.f);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["tweens"] = double(Tween::RunningCount());
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace sk
