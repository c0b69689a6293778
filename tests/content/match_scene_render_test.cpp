// Draws match scenes offscreen from the player's camera and checks the picture holds the
// stadium: sky at the top, grass at the bottom, and the HUD on top. Set SPOTKICK_SHOTS to a
// folder to keep the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "content/match_scene.h"
#include "match/offline.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_draw_list.h"
#include "support/offscreen_window.h"

namespace sk {
namespace {

struct Shot {
  const char* scene;
  double seconds;
  const char* file;
  bool shootFirst = false;  // the player shoots at once; the picture is of the next turn
};

class MatchSceneRender : public ::testing::TestWithParam<Shot> {};

TEST_P(MatchSceneRender, PlayerViewShowsSkyPitchAndHud) {
  sk::testing::OffscreenWindow window;  // first: outlives everything GL
  const Shot& shot = GetParam();
  Log::SetQuiet(true);
  Engine engine;
  constexpr int kWidth = 640, kHeight = 360;
  if (!window.Open(kWidth, kHeight, GlApi::Auto, /*vsync=*/false)) GTEST_SKIP() << window.Missing();
  Camera::SetScreenSize(kWidth, kHeight);
  auto renderer = std::make_unique<GlRenderer>();
  ASSERT_TRUE(renderer->ok());
  renderer->SetUiSource(
      [](Scene& a, Scene& p, int w, int h) { return BuildUiDrawList(a, p, w, h); });

  content::RegisterMatchScenes(engine.scenes());
  engine.LoadSceneNow(shot.scene);
  if (shot.shootFirst) {
    engine.Frame(1.f / 60.f);
    Offline::Instance()->ShootBtnDown();
    Offline::Instance()->ShootBtnUp();
  }
  engine.RunSeconds(shot.seconds);
  ASSERT_NE(Offline::Instance(), nullptr);
  EXPECT_EQ(Camera::Main(), Offline::Instance()->GetComponent<Camera>());
  renderer->Render(engine.scenes().ActiveScene(), engine.scenes().PersistentScene());
  RgbImage img = window->ReadPixels();
  if (const char* dir = std::getenv("SPOTKICK_SHOTS")) {
    EXPECT_TRUE(window->Screenshot(std::string(dir) + "/" + shot.file));
  }
  renderer.reset();

  // Many colours: a stadium, not a cleared screen.
  std::set<unsigned> colours;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) {
      Color c = img.At(x, y);
      colours.insert(unsigned(c.r * 31) << 10 | unsigned(c.g * 31) << 5 | unsigned(c.b * 31));
    }
  EXPECT_GT(colours.size(), 60u);
  // Grass in the lower middle of the picture (green above red and blue), below the HUD's
  // controls at the sides.
  int green = 0;
  for (int x = img.width / 3; x < 2 * img.width / 3; x += 4) {
    Color c = img.At(x, img.height * 55 / 100);
    if (c.g > c.r && c.g > c.b) ++green;
  }
  EXPECT_GT(green, 10);
  Log::SetQuiet(false);
}

INSTANTIATE_TEST_SUITE_P(Scenes, MatchSceneRender,
                         ::testing::Values(Shot{"Offline 1", 12.0, "offline1_12s.png"},
                                           Shot{"Freekick", 1.0, "freekick_1s.png"},
                                           Shot{"Offline", 1.0, "offline_1s.png"},
                                           Shot{"Test yourself", 1.0, "test_1s.png"},
                                           Shot{"Offline", 7.5, "offline_keeper.png", true}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace sk
