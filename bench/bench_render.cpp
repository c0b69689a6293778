// Drawing the gallery at 1280 x 720 on the software renderer (Mesa llvmpipe through the
// offscreen EGL driver), four rasteriser threads unless LP_NUM_THREADS says otherwise. One
// iteration is a whole engine frame with its render, finished on the GPU side.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/screenshot.h"
#include "content/gallery.h"
#include "platform/core/engine.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "support/offscreen_window.h"

namespace sk {
namespace {

void BM_RenderGallery(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "4", 0);
  sk::testing::OffscreenWindow window;
  if (!window.Open(1280, 720)) {
    state.SkipWithError(window.Missing().c_str());
    return;
  }
  {
    Engine engine;
    engine.SetRenderer(CreateGameRenderer());
    content::RegisterGallery(engine.scenes());
    engine.LoadSceneNow(content::kGalleryScene);
    engine.RunFrames(10);  // uploads and shader compiles out of the way
    glFinish();
    std::vector<double> ms;
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      engine.Frame(1.f / 60.f);
      glFinish();
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    auto* r = static_cast<GlRenderer*>(engine.renderer());
    state.counters["draws"] = r->stats().drawCalls;
    state.counters["triangles"] = r->stats().triangles;
    engine.SetRenderer(nullptr);
  }
}
BENCHMARK(BM_RenderGallery)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace sk
