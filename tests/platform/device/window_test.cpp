// The window's event handling, on the offscreen driver: events are pushed into SDL's queue
// (or handed to Translate) as the OS would deliver them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/app_state.h"
#include "platform/core/engine.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "platform/render/camera.h"
#include "platform/ui/input.h"
#include "support/offscreen_window.h"

namespace sk {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Reset();
    if (!window.Open(200, 100)) GTEST_SKIP() << window.Missing();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { AppState::Reset(); }

  void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    SDL_PushEvent(&e);
  }
  void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }

  sk::testing::OffscreenWindow window;  // first: outlives everything GL
  Engine engine;                        // the window feeds its Input
};

TEST_F(WindowTest, PointerAndKeysReachInputAndFocusLossLetsGo) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 30;
  down.button.y = 40;
  SDL_PushEvent(&down);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  window->PollEvents();
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(Input::PointerPosition(), Vec2(30, 40));
  EXPECT_TRUE(Input::GetKey(Key::Escape));

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  window->PollEvents();
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(WindowTest, F11SwitchesFullscreenOnAndOff) {
  auto pushF11 = [&](Uint32 type, Uint8 repeat = 0) {
    SDL_Event key{};
    key.type = type;
    key.key.repeat = repeat;
    key.key.keysym.scancode = SDL_SCANCODE_F11;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
  };
  auto fullscreen = [&] {
    return (SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  };
  ASSERT_FALSE(fullscreen());
  pushF11(SDL_KEYDOWN);
  pushF11(SDL_KEYDOWN, 1);  // held: SDL's repeats do not switch back and forth
  pushF11(SDL_KEYUP);
  window->PollEvents();
  EXPECT_TRUE(fullscreen());
  pushF11(SDL_KEYDOWN);
  pushF11(SDL_KEYUP);
  window->PollEvents();
  EXPECT_FALSE(fullscreen());
}

TEST_F(WindowTest, LifecycleEventsReachTheAppStateOncePerSwitch) {
  std::vector<bool> heard;
  AppState::Subscribe([&](bool fg) { heard.push_back(fg); });

  // Going away is reported both ways on some systems; listeners hear it once.
  Push(SDL_APP_WILLENTERBACKGROUND);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(window->PollEvents());
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  EXPECT_FALSE(AppState::foreground());

  Push(SDL_APP_DIDENTERFOREGROUND);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  window->PollEvents();
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  window->PollEvents();
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  window->PollEvents();
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
}

TEST_F(WindowTest, LosingTheFocusLeavesTheGameWithoutGoingToTheBackground) {
  Engine fresh;  // made after the fixture's reset, so its sound follows the player
  std::vector<bool> foreground, away;
  AppState::Subscribe([&](bool fg) { foreground.push_back(fg); });
  AppState::SubscribeAway([&](bool a) { away.push_back(a); });
  const int leaves = AppState::leaveCount();

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  window->PollEvents();
  EXPECT_TRUE(AppState::foreground()) << "another window in front is no background switch";
  EXPECT_TRUE(foreground.empty());
  EXPECT_TRUE(AppState::away());
  EXPECT_EQ(away, (std::vector<bool>{true}));
  EXPECT_EQ(AppState::leaveCount(), leaves + 1);
  EXPECT_TRUE(fresh.audio().suspended());

  // Minimised meanwhile and restored: the same leave, until the focus is back too.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  window->PollEvents();
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  window->PollEvents();
  EXPECT_EQ(foreground, (std::vector<bool>{false, true}));
  EXPECT_EQ(away, (std::vector<bool>{true}));
  EXPECT_EQ(AppState::leaveCount(), leaves + 1);
  EXPECT_TRUE(fresh.audio().suspended());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  window->PollEvents();
  EXPECT_FALSE(AppState::away());
  EXPECT_EQ(away, (std::vector<bool>{true, false}));
  EXPECT_FALSE(fresh.audio().suspended());
}

TEST_F(WindowTest, QuitEndsThePoll) {
  EXPECT_TRUE(window->PollEvents());
  Push(SDL_QUIT);
  EXPECT_FALSE(window->PollEvents());
  EXPECT_TRUE(window->quitRequested());
}

TEST_F(WindowTest, ResizeSetsTheScreenSize) {
  EXPECT_EQ(Camera::ScreenSize(), Vec2(200, 100));
  SDL_SetWindowSize(window->sdlWindow(), 320, 180);
  window->PollEvents();
  EXPECT_EQ(window->width(), 320);
  EXPECT_EQ(window->height(), 180);
  EXPECT_EQ(Camera::ScreenSize(), Vec2(320, 180));

  // The surface grew with the window: the far corner draws.
  GlRenderer renderer;
  UiQuad q;
  q.corners = {Vec2(0, 0), Vec2(320, 0), Vec2(320, 180), Vec2(0, 180)};
  q.uvs = q.corners;
  q.color = Color(0, 1, 0);
  renderer.DrawUi({q}, 320, 180);
  EXPECT_EQ(window->ReadPixels().At(318, 178), Color(0, 1, 0));
  // And kept a full depth buffer: a shallow one lets far surfaces fight through near ones.
  EXPECT_GE(window->depthBits(), 24);
}

TEST(AppStateTest, ListenersComeAndGoSafely) {
  AppState::Reset();
  std::vector<std::string> heard;
  int second = 0;
  int first = AppState::Subscribe([&](bool fg) {
    heard.push_back(fg ? "first:fg" : "first:bg");
    AppState::Unsubscribe(second);  // removing another listener while being called
  });
  second = AppState::Subscribe([&](bool) { heard.push_back("second"); });
  AppState::Notify(true);  // already in the foreground: nothing
  EXPECT_TRUE(heard.empty());
  AppState::Notify(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"first:bg"}));
  AppState::Unsubscribe(first);
  AppState::Notify(true);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(AppState::foreground());
  AppState::Reset();
}

}  // namespace
}  // namespace sk
