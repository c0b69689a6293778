// The match on screens of every shape a player brings, from a 4:3 tablet window to a 21:9
// monitor, and through a resize mid-turn: drawn offscreen, the stick, the shoot button, the
// pause button and the score strip lie inside the window apart from each other, they show in
// the picture where the layout puts them, and the camera keeps the whole goal in view.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "match/match_harness.h"
#include "match/pitch.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_tree.h"
#include "support/gl_leak_guard.h"

namespace sk {
namespace {

struct Shape {
  const char* name;
  int width, height;
};

void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}

const Shape kShapes[] = {
    {"4x3", 1024, 768},
    {"16x10", 1440, 900},
    {"19_5x9", 2340, 1080},
    {"21x9", 2560, 1080},
};

class ScreenShapes : public MatchTest, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    WindowDesc d;
    d.width = GetParam().width;
    d.height = GetParam().height;
    d.offscreen = true;
    d.vsync = false;
    std::string why;
    window = Window::Create(d, &why);
    if (!window) GTEST_SKIP() << "no offscreen GL context here: " << why;
    Camera::SetScreenSize(window->width(), window->height());
    renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer->ok());
    renderer->SetUiSource(
        [](Scene& a, Scene& p, int w, int h) { return BuildUiDrawList(a, p, w, h); });
  }
  void TearDown() override { renderer.reset(); }

  /// A UI object's box in screen pixels (y down).
  static Rect OnScreen(const GameObject& g) {
    UiNode n = ComputeUiNode(g);
    return BoundsOf({n.ToScreen({n.rect.x, n.rect.y}),
                     n.ToScreen({n.rect.x + n.rect.width, n.rect.y}),
                     n.ToScreen({n.rect.x, n.rect.y + n.rect.height}),
                     n.ToScreen({n.rect.x + n.rect.width, n.rect.y + n.rect.height})});
  }

  /// The striker's controls and the strip: inside the window and clear of each other.
  void ExpectControlsInside() {
    const float w = float(window->width()), h = float(window->height());
    const std::vector<std::pair<std::string, Rect>> controls = {
        {"stick", OnScreen(Stick().gameObject())},
        {"shoot button", OnScreen(ShootButton().gameObject())},
        {"pause button", OnScreen(*ctl().pauseBtnObj)},
        {"score strip", OnScreen(ctl().screens[0]->transform().GetChild(0)->gameObject())},
    };
    for (size_t i = 0; i < controls.size(); ++i) {
      const auto& [name, r] = controls[i];
      EXPECT_GE(r.x, 0) << name;
      EXPECT_GE(r.y, 0) << name;
      EXPECT_LE(r.x + r.width, w) << name;
      EXPECT_LE(r.y + r.height, h) << name;
      EXPECT_GT(r.width, 40) << name << " is too small to use";
      for (size_t j = i + 1; j < controls.size(); ++j) {
        const Rect o = Intersect(r, controls[j].second);
        EXPECT_FALSE(o.width > 0 && o.height > 0) << name << " overlaps " << controls[j].first;
      }
    }
    // The stick under the left thumb, the shoot button under the right one.
    const Rect stick = controls[0].second, shoot = controls[1].second;
    EXPECT_LT(stick.x + stick.width, w * 0.5f);
    EXPECT_GT(shoot.x, w * 0.5f);
    EXPECT_GT(stick.y, h * 0.4f);
    EXPECT_GT(shoot.y, h * 0.4f);
  }

  /// The goal's four corners project inside the picture.
  void ExpectGoalInView() {
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    const float hw = pitch::kGoalWidth * 0.5f;
    for (Vec3 corner : {Vec3(-hw, 0, pitch::kGoalLineZ), Vec3(hw, 0, pitch::kGoalLineZ),
                        Vec3(-hw, pitch::kGoalHeight, pitch::kGoalLineZ),
                        Vec3(hw, pitch::kGoalHeight, pitch::kGoalLineZ)}) {
      const Vec3 s = cam->WorldToScreenPoint(corner);
      EXPECT_GT(s.z, 0) << "a goal corner is behind the camera";
      EXPECT_GT(s.x, 0);
      EXPECT_LT(s.x, float(window->width()));
      EXPECT_GT(s.y, 0);
      EXPECT_LT(s.y, float(window->height()));
    }
  }

  /// Draws the frame and counts, inside a control's box, pixels of its own colours: the
  /// stick's white knob, the shoot button's red ring.
  RgbImage Draw() {
    renderer->Render(engine.scenes().ActiveScene(), engine.scenes().PersistentScene());
    return window->ReadPixels();
  }
  static int Count(const RgbImage& img, const Rect& r, bool (*match)(Color)) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); y += 2)
      for (int x = int(r.x); x < int(r.x + r.width); x += 2) n += match(img.At(x, y)) ? 1 : 0;
    return n;
  }
  static bool White(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
  static bool Red(Color c) { return c.r > 0.75f && c.g < 0.4f && c.b < 0.4f; }

  GlLeakGuard leakGuard;
  std::unique_ptr<Window> window;
  std::unique_ptr<GlRenderer> renderer;
};

TEST_P(ScreenShapes, StrikerControlsAndGoalFitTheScreen) {
  Load("Offline");
  NeutraliseBall();
  ASSERT_TRUE(WaitReady());
  ASSERT_TRUE(ctl().isFootballer);
  ExpectControlsInside();
  ExpectGoalInView();
  // In the picture: the knob's white and the ring's red where the layout puts them.
  const RgbImage img = Draw();
  const Rect stick = OnScreen(Stick().gameObject()), shoot = OnScreen(ShootButton().gameObject());
  EXPECT_GT(Count(img, stick, White), int(stick.width * stick.height / 4 * 0.05f));
  EXPECT_GT(Count(img, shoot, Red), int(shoot.width * shoot.height / 4 * 0.05f));

  // The keeper's turn keeps the goal in sight too.
  ASSERT_TRUE(PlayTurn(false));
  ASSERT_TRUE(WaitReady());
  ASSERT_FALSE(ctl().isFootballer);
  ExpectGoalInView();
}

TEST_P(ScreenShapes, AResizeMidTurnKeepsTheControlsInside) {
  // Start on a 16:9 window, then change to this shape while the turn is live.
  SDL_SetWindowSize(window->sdlWindow(), 1280, 720);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = SDL_GetWindowID(window->sdlWindow());
  SDL_PushEvent(&e);
  window->PollEvents();
  ASSERT_EQ(window->width(), 1280);
  Load("Offline");
  NeutraliseBall();
  ASSERT_TRUE(WaitReady());
  SDL_SetWindowSize(window->sdlWindow(), GetParam().width, GetParam().height);
  SDL_PushEvent(&e);
  window->PollEvents();
  ASSERT_EQ(window->width(), GetParam().width);
  ASSERT_EQ(Camera::ScreenSize().x, float(GetParam().width));
  Frames(2);
  ExpectControlsInside();
  ExpectGoalInView();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sk
