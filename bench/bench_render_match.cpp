// Drawing the "Offline 1" match at 1280 x 720 on the software renderer (Mesa llvmpipe through
// the offscreen EGL driver) while the built-in player plays it. One iteration is one whole
// engine frame (game, render, UI) finished on the GPU side, as a player's frame is before the
// next one starts. The thread count is llvmpipe's own (all cores) unless LP_NUM_THREADS or
// taskset says otherwise, so `taskset -c 0,1` gives the two-core figure.
//
// Counters: fps (finished frames per second), median_ms / p99_ms per frame, the last frame's
// draws and triangles, and the 3D resolution scale the frames were drawn at.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include "app/autoplay.h"
#include "app/screenshot.h"
#include "content/match_scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"

namespace sk {
namespace {

// Arg: the 3D resolution scale in percent (100: every pixel drawn at full resolution).
void BM_RenderMatch(benchmark::State& state) {
  Log::SetQuiet(true);
  WindowDesc d;
  d.width = 1280;
  d.height = 720;
  d.offscreen = true;
  std::string why;
  auto window = Window::Create(d, &why);
  if (!window) {
    state.SkipWithError(("no offscreen GL context: " + why).c_str());
    return;
  }
  {
    EngineDesc desc;
    desc.seed = 1;
    Engine engine(desc);
    auto renderer = CreateGameRenderer();
    GlRenderer* gl = renderer.get();
    gl->SetResolutionScale(float(state.range(0)) / 100.f);
    engine.SetRenderer(std::move(renderer));
    content::RegisterMatchScenes(engine.scenes());
    std::ostringstream events;
    StartAutoplay(engine, events, /*quitAfterResult=*/false);
    engine.LoadSceneNow("Offline 1");
    engine.RunFrames(60);  // uploads, shader variants and the walk-in out of the way
    glFinish();
    std::vector<double> ms;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      engine.Frame(1.f / 60.f);
      glFinish();
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(ms.begin(), ms.end());
    state.counters["fps"] = seconds > 0 ? double(ms.size()) / seconds : 0;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["draws"] = gl->stats().drawCalls;
    state.counters["triangles"] = gl->stats().triangles;
    state.counters["scale"] = gl->resolutionScale();
    state.counters["scene_width"] = gl->stats().sceneWidth;
    engine.SetRenderer(nullptr);
  }
}
BENCHMARK(BM_RenderMatch)
    ->Arg(100)
    ->Arg(75)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
}  // namespace sk
