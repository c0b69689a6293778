// Drawing the "Offline 1" match at 1280 x 720 on the software renderer (Mesa llvmpipe through
// the offscreen EGL driver) while the built-in player plays it. One iteration is one whole
// engine frame (game, render, UI) finished on the GPU side, as a player's frame is before the
// next one starts. llvmpipe gets one thread per CPU the process may run on (the window sets
// LP_NUM_THREADS when it is unset), so `taskset -c 0,1` gives the two-core figure.
//
// Counters: fps (finished frames per second), median_ms / p99_ms per frame, cpu_ms (the CPU
// time of all the process's threads per frame: the work done, less swayed by other load on the
// machine than fps), the last frame's draws, triangles and renderers culled, and the 3D
// resolution scale the frames were drawn at.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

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

// The CPU time of every thread of the process so far (the rasterizer's threads too).
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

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
    const double cpuStart = ProcessCpuSeconds();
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
    const double cpu = ProcessCpuSeconds() - cpuStart;
    std::sort(ms.begin(), ms.end());
    state.counters["fps"] = seconds > 0 ? double(ms.size()) / seconds : 0;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["cpu_ms"] = ms.empty() ? 0 : cpu * 1000 / double(ms.size());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["draws"] = gl->stats().drawCalls;
    state.counters["triangles"] = gl->stats().triangles;
    state.counters["culled"] = gl->stats().culled;
    state.counters["scale"] = gl->resolutionScale();
    state.counters["scene_width"] = gl->stats().sceneWidth;
    engine.SetRenderer(nullptr);
  }
}
BENCHMARK(BM_RenderMatch)
    ->Arg(100)
    ->Arg(75)
    ->Arg(50)  // where a two-core window settles; the frame then also stretches the 3D to full size
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
}  // namespace sk
