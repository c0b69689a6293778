// Every scene the game registers, drawn offscreen a second after it loads: none may come out
// blank. Each image is left in the test temp dir as scene_<name>.png for a look by eye.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "app/app.h"
#include "app/scenes.h"
#include "app/screenshot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "support/offscreen_window.h"

namespace sk {
namespace {

TEST(SceneRenderTest, EveryRegisteredSceneDrawsSomething) {
  sk::testing::OffscreenWindow window;
  if (!window.Open(640, 360)) GTEST_SKIP() << window.Missing();
  std::vector<std::string> names;
  {
    Engine probe;
    RegisterScenes(probe);
    names = probe.scenes().RegisteredNames();
  }
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    if (name == kFallbackScene) continue;  // the engine's stand-in has nothing to draw
    SCOPED_TRACE(name);
    Engine engine;
    RegisterScenes(engine);
    RegisterExposures();
    engine.LoadSceneNow(name);
    engine.RunFrames(59);  // drawn only at the end, as a headless screenshot is
    engine.SetRenderer(CreateGameRenderer());
    engine.Frame(1.f / 60.f);
    RgbImage img = window->ReadPixels();
    std::string file = name;
    for (char& c : file)
      if (c == ' ') c = '_';
    EXPECT_TRUE(WritePng(::testing::TempDir() + "scene_" + file + ".png", img));
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < img.pixels.size(); i += 3)
      colours.insert(uint32_t(img.pixels[i]) << 16 | uint32_t(img.pixels[i + 1]) << 8 |
                     img.pixels[i + 2]);
    EXPECT_GT(colours.size(), 100u) << "scene '" << name << "' looks blank";
    engine.SetRenderer(nullptr);
  }
}

}  // namespace
}  // namespace sk
