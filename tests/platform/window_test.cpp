// The window's event handling, on the offscreen driver: events are pushed into SDL's queue
// (or handed to Translate) as the OS would deliver them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app_state.h"
#include "platform/camera.h"
#include "platform/gl_leak_guard.h"
#include "platform/render_backend_gl.h"
#include "platform/window.h"

namespace sk {
namespace {

// Creates a real 200x100 window on the offscreen driver and checks how it turns SDL events into
// pointer and key input, foreground switches, quitting and resizing. Events take two routes:
// Translate is handed one directly and returns an input or nothing, while PollEvents drains the
// SDL queue that the Push helpers fill. AppState is static, so it is reset around each test. The
// final test needs no window and exercises the AppState listeners alone.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Reset();
    WindowDesc d;
    d.width = 200;
    d.height = 100;
    d.offscreen = true;
    std::string why;
    window = Window::Create(d, &why);
    // Skipping in SetUp keeps the test body from running, so the bodies can use window without a
    // null check. TearDown still runs.
    if (!window) GTEST_SKIP() << "no offscreen GL context here: " << why;
    // Creating a window can queue events of its own; dropping them leaves PollEvents with just
    // what the test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { AppState::Reset(); }

  // The event carries this window's ID, as a real one would. SDL_PushEvent copies the event, so a
  // local is enough.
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

  GlLeakGuard leakGuard;  // first: outlives everything GL
  std::unique_ptr<Window> window;
};

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Coordinates are fractions of the window, so (0.5, 0.25) means pixel (100, 25) at 200x100.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST_F(WindowTest, MouseAndTouchDriveOnePointer) {
  using Kind = WindowInput::Kind;
  // The rows form one sequence against one window, and their order matters: finger 8 is ignored
  // while finger 7 is down and accepted once 7 has lifted. Where delivered is false, kind and
  // position are just placeholders.
  struct Step {
    const char* what;
    SDL_Event event;
    bool delivered;
    Kind kind;
    Vec2 position;
  };
  const Step steps[] = {
      {"mouse down", Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), true, Kind::PointerDown, {10, 20}},
      {"mouse move", Mouse(SDL_MOUSEMOTION, 30, 40), true, Kind::PointerMove, {30, 40}},
      {"mouse up", Mouse(SDL_MOUSEBUTTONUP, 30, 40), true, Kind::PointerUp, {30, 40}},
      {"mouse made up from a touch",
       Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID),
       false,
       Kind::PointerDown,
       {}},
      {"first finger down",
       Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f),
       true,
       Kind::PointerDown,
       {100, 25}},
      {"second finger down", Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), false, Kind::PointerDown, {}},
      {"second finger moves",
       Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f),
       false,
       Kind::PointerMove,
       {}},
      {"first finger moves",
       Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f),
       true,
       Kind::PointerMove,
       {50, 50}},
      {"second finger up", Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), false, Kind::PointerUp, {}},
      {"first finger up", Finger(SDL_FINGERUP, 7, 1.f, 1.f), true, Kind::PointerUp, {200, 100}},
      {"a new finger takes over",
       Finger(SDL_FINGERDOWN, 8, 0.f, 0.f),
       true,
       Kind::PointerDown,
       {0, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    auto in = window->Translate(s.event);
    // A mismatch must stop the test here, because the later rows depend on who holds the pointer
    // and the checks below dereference the result.
    ASSERT_EQ(in.has_value(), s.delivered);
    if (!in) continue;
    EXPECT_EQ(in->kind, s.kind);
    EXPECT_FLOAT_EQ(in->position.x, s.position.x);
    EXPECT_FLOAT_EQ(in->position.y, s.position.y);
  }
}

TEST_F(WindowTest, KeysPassButRepeatsDoNot) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  // The key is given by its keycode, and that same value is expected back in the input.
  e.key.keysym.sym = SDLK_ESCAPE;
  auto in = window->Translate(e);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->kind, WindowInput::Kind::KeyDown);
  EXPECT_EQ(in->key, int(SDLK_ESCAPE));
  e.key.repeat = 1;
  EXPECT_FALSE(window->Translate(e));
}

TEST_F(WindowTest, LifecycleEventsReachTheAppStateOncePerSwitch) {
  std::vector<bool> heard;
  AppState::Subscribe([&](bool fg) { heard.push_back(fg); });

  // Going away is reported both ways on some systems; listeners hear it once.
  Push(SDL_APP_WILLENTERBACKGROUND);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  // Both background events are handled in this one poll, yet a single false is heard.
  EXPECT_TRUE(window->PollEvents());
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  EXPECT_FALSE(AppState::foreground());

  Push(SDL_APP_DIDENTERFOREGROUND);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  window->PollEvents();
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));

  // Minimising and restoring count as switches on their own, without the app-level events.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  window->PollEvents();
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  window->PollEvents();
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
}

TEST_F(WindowTest, QuitEndsThePoll) {
  // A poll with nothing queued returns true, so the false below comes from the quit event.
  EXPECT_TRUE(window->PollEvents());
  Push(SDL_QUIT);
  EXPECT_FALSE(window->PollEvents());
  EXPECT_TRUE(window->quitRequested());
}

TEST_F(WindowTest, ResizeSetsTheScreenSize) {
  // The queue was flushed in SetUp and not polled since, so this size was set while the window was
  // being created.
  EXPECT_EQ(Camera::ScreenSize(), Vec2(200, 100));
  SDL_SetWindowSize(window->sdlWindow(), 320, 180);
  // The new size is read only after a poll, which gives the window its chance to handle the resize
  // event.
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
  // Pixel (318, 178) lies outside the old 200x100 area, so a surface that had kept its size could
  // not show green there.
  EXPECT_EQ(window->ReadPixels().At(318, 178), Color(0, 1, 0));
}

TEST(AppStateTest, ListenersComeAndGoSafely) {
  AppState::Reset();
  std::vector<std::string> heard;
  // Declared before the first listener, which captures it by reference. The real id is filled in
  // below, before any Notify that calls the listener.
  int second = 0;
  int first = AppState::Subscribe([&](bool fg) {
    heard.push_back(fg ? "first:fg" : "first:bg");
    AppState::Unsubscribe(second);  // removing another listener while being called
  });
  second = AppState::Subscribe([&](bool) { heard.push_back("second"); });
  AppState::Notify(true);  // already in the foreground: nothing
  EXPECT_TRUE(heard.empty());
  // The first listener removes the second before its turn, so the second must stay silent within
  // this same call.
  AppState::Notify(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"first:bg"}));
  AppState::Unsubscribe(first);
  // No listener is left, so heard stays at one entry, but the state itself still switches to the
  // foreground.
  AppState::Notify(true);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(AppState::foreground());
  AppState::Reset();
}

}  // namespace
}  // namespace sk
