// The gallery drawn offscreen at the game's own size: a smoke test of the whole renderer on
// a real scene. Writes gallery.png to the test temp dir for a look by eye.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "app/screenshot.h"
#include "content/gallery.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_driver.h"
#include "support/offscreen_window.h"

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
    if (!r->enabled()) continue;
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
    if (!window.Open(1280, 720)) GTEST_SKIP() << window.Missing();
    engine.SetRenderer(CreateGameRenderer());
    content::RegisterGallery(engine.scenes());
    engine.LoadSceneNow(content::kGalleryScene);
  }
  void TearDown() override { engine.SetRenderer(nullptr); }

  bool HasWidget(std::string_view kind) {
    bool found = false;
    engine.scenes().ForEachObject([&](GameObject& g) {
      if (kind == "Image") found = found || g.GetComponent<Image>();
      if (kind == "Text") found = found || g.GetComponent<Text>();
      if (kind == "Button") found = found || g.GetComponent<Button>();
      if (kind == "Slider") found = found || g.GetComponent<Slider>();
      if (kind == "Joystick") found = found || g.GetComponent<Joystick>();
      if (kind == "ScrollRect") found = found || g.GetComponent<ScrollRect>();
    });
    return found;
  }

  sk::testing::OffscreenWindow window;  // declared first, so it goes last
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
  GameObject* figure = engine.scenes().FindObject(content::kGalleryFigure);
  ASSERT_NE(figure, nullptr);
  PixelRect fr = ScreenRectOf(*figure, *cam);
  EXPECT_GT(fr.x1 - fr.x0, 20);
  EXPECT_GT(fr.y1 - fr.y0, 60);
  EXPECT_GT(DistinctColours(img, fr), 20u) << "the figure does not show in " << path;

  // Every language's line is on screen, with real glyphs, and shows as text (many shades of
  // anti-aliased edges over the panel).
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("language " + std::to_string(i));
    GameObject* row =
        engine.scenes().FindObject("Canvas/Languages/View/Content/Language " + std::to_string(i));
    ASSERT_NE(row, nullptr);
    Text* text = row->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->missingGlyphs(), 0) << text->text;
    Rect r = row->GetComponent<RectTransform>()->CanvasRect();
    Vec2 tl = Input::CanvasToScreen({r.x, r.y + r.height});
    Vec2 br = Input::CanvasToScreen({r.x + r.width, r.y});
    PixelRect pr{int(tl.x), int(tl.y), int(br.x), int(br.y)};
    ASSERT_LT(pr.y0, pr.y1);
    EXPECT_GT(DistinctColours(img, pr), 10u) << "no text drawn for " << text->text;
  }
  for (const char* widget : {"Image", "Text", "Button", "Slider", "Joystick", "ScrollRect"})
    EXPECT_TRUE(HasWidget(widget)) << widget;

  // The sky stays clear of geometry at the top, the pitch fills the bottom.
  Color sky = img.At(img.width / 2, 4);
  EXPECT_GT(sky.b, sky.g);
  Color grass = img.At(img.width / 2, img.height - 4);
  EXPECT_GT(grass.g, grass.r);
  EXPECT_GT(grass.g, grass.b);
}

// The button steps the fog modes; with the fog gone the far stands show their own colours.
TEST_F(GalleryRenderTest, FogButtonClearsTheDistance) {
  engine.RunFrames(2);
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  GameObject* stand = engine.scenes().FindObject("Stand 3");
  ASSERT_NE(stand, nullptr);
  auto farColour = [&] {
    Vec3 s = cam->WorldToScreenPoint(stand->transform().position());
    return window->ReadPixels().At(int(s.x), int(s.y));
  };
  const Color fog = engine.scenes().ActiveScene().renderSettings.fogColor;
  Color before = farColour();
  ASSERT_FALSE(UiDriver::Click("Canvas/Shoot").has_value());
  engine.RunFrames(2);
  EXPECT_FALSE(engine.scenes().ActiveScene().renderSettings.fog);
  Color after = farColour();
  auto distance = [](Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  EXPECT_GT(distance(after, fog), distance(before, fog) + 0.2f);
  EXPECT_EQ(engine.scenes().FindObject("Canvas/Title/Text/Fog")->GetComponent<Text>()->text,
            "Fog: off");
}

}  // namespace
}  // namespace sk
