// The gallery drawn offscreen at the game's own size: a smoke test of the whole renderer on
// a real scene. Writes gallery.png to the test temp dir for a look by eye.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "app/screenshot.h"
#include "content/gallery.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gl_leak_guard.h"
#include "platform/log.h"
#include "platform/render_backend_gl.h"
#include "platform/renderer.h"
#include "platform/window.h"

namespace sk {
namespace {

struct PixelRect {
  int x0, y0, x1, y1;
};

size_t DistinctColours(const RgbImage& img, PixelRect r) {
  std::set<uint32_t> seen;
  for (int y = std::max(0, r.y0); y < std::min(img.height, r.y1); ++y)
    for (int x = std::max(0, r.x0); x < std::min(img.width, r.x1); ++x) {
      size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 3;
      seen.insert(uint32_t(img.pixels[i]) << 16 | uint32_t(img.pixels[i + 1]) << 8 |
                  img.pixels[i + 2]);
    }
  return seen.size();
}

// Where an object and its children land on screen: the box around their projected bounds.
PixelRect ScreenRectOf(GameObject& root, const Camera& cam) {
  float inf = std::numeric_limits<float>::infinity();
  float x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
  for (Renderer* r : root.GetComponentsInChildren<Renderer>()) {
    const Mesh* m = r->DrawMesh();
    if (!m) continue;
    Mat4 world = r->transform().localToWorldMatrix();
    for (const Vec3& v : m->vertices) {
      Vec3 s = cam.WorldToScreenPoint(Vec3(world * Vec4(v, 1)));
      x0 = std::min(x0, s.x);
      y0 = std::min(y0, s.y);
      x1 = std::max(x1, s.x);
      y1 = std::max(y1, s.y);
    }
  }
  return {int(x0), int(y0), int(x1) + 1, int(y1) + 1};
}

class GalleryRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowDesc d;
    d.width = 1280;
    d.height = 720;
    d.offscreen = true;
    std::string why;
    window = Window::Create(d, &why);
    if (!window) GTEST_SKIP() << "no offscreen GL context here: " << why;
    engine.SetRenderer(CreateGameRenderer());
    RegisterGallery(engine.scenes());
    engine.LoadSceneNow(kGalleryScene);
  }
  void TearDown() override { engine.SetRenderer(nullptr); }

  GlLeakGuard leakGuard;           // first: outlives everything GL
  std::unique_ptr<Window> window;  // declared first, so it goes last
  Engine engine;
};

TEST_F(GalleryRenderTest, DrawsASceneWithAFigureAndText) {
  engine.RunFrames(30);  // half a second: the figure and the arrow have moved
  RgbImage img = window->ReadPixels();
  std::string path = ::testing::TempDir() + "gallery.png";
  ASSERT_TRUE(WritePng(path, img));

  EXPECT_GT(DistinctColours(img, {0, 0, img.width, img.height}), 500u) << "looks blank: " << path;

  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  GameObject* figure = engine.scenes().FindObject(kGalleryFigure);
  ASSERT_NE(figure, nullptr);
  PixelRect fr = ScreenRectOf(*figure, *cam);
  EXPECT_GT(fr.x1 - fr.x0, 20);
  EXPECT_GT(fr.y1 - fr.y0, 60);
  EXPECT_GT(DistinctColours(img, fr), 20u) << "the figure does not show in " << path;

  // The sky stays clear of geometry at the top, the pitch fills the bottom.
  Color sky = img.At(img.width / 2, 4);
  EXPECT_GT(sky.b, sky.g);
  Color grass = img.At(img.width / 2, img.height - 4);
  EXPECT_GT(grass.g, grass.r);
  EXPECT_GT(grass.g, grass.b);
}

}  // namespace
}  // namespace sk
