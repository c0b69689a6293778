// The match played with a gamepad, every button and stick pushed into SDL's queue as a
// controller's events and read by the window: a whole shot (stick aims, shoulder bends, A
// powers and shoots), a keeper dive (stick picks the corner, A dives), Start pausing and the
// d-pad moving a visible focus over the pause panel's buttons, and a pad plugged in and out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "actors/goal_keeper.h"
#include "match/match_harness.h"
#include "platform/device/device.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_draw_list.h"
#include "support/gl_leak_guard.h"

namespace sk {
namespace {

class MatchGamepadTest : public MatchTest {
 protected:
  void SetUp() override {
    WindowDesc d;
    d.width = 1280;
    d.height = 720;
    d.offscreen = true;
    std::string why;
    window = Window::Create(d, &why);
    if (!window) GTEST_SKIP() << "no offscreen GL context here: " << why;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void WindowFrames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      window->PollEvents();
      engine.Frame(kFrame);
    }
  }
  bool WindowUntil(const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += kFrame) {
      if (done()) return true;
      WindowFrames();
    }
    return done();
  }
  static void PushButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = Uint8(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void TapButton(SDL_GameControllerButton b) {
    PushButton(b, true);
    WindowFrames();
    PushButton(b, false);
    WindowFrames();
  }
  static void PushAxis(SDL_GameControllerAxis axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = Sint16(value);
    SDL_PushEvent(&e);
  }
  bool PausePanelShown() { return Canvas().GetChild(1)->gameObject().activeSelf(); }
  /// The pause panel's "Yes" or "No" (canvas:1, its question, by object name).
  Button& PauseAnswer(const char* name) {
    Transform* question = Canvas().GetChild(1)->GetChild(1);
    for (Button* b : question->gameObject().GetComponentsInChildren<Button>(true))
      if (b->gameObject().name == name) return *b;
    ADD_FAILURE() << "no " << name;
    return *question->gameObject().GetComponentInChildren<Button>(true);
  }

  GlLeakGuard leakGuard;
  std::unique_ptr<Window> window;
};

TEST_F(MatchGamepadTest, AWholeShotFromThePad) {
  store->SetInt("shoesSelected", 8);
  Load("Offline");
  NeutraliseBall();
  ASSERT_TRUE(WaitReady());
  ASSERT_TRUE(ctl().isFootballer);

  // The left stick pushed right and a little up aims there while held...
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 24000);
  PushAxis(SDL_CONTROLLER_AXIS_LEFTY, -12000);  // SDL's y runs down
  WindowFrames(10);
  const float aimed = Stick().Horizontal();
  EXPECT_GT(aimed, 0.4f);
  EXPECT_GT(Stick().Vertical(), 0.05f);
  EXPECT_GT(ctl().arrowEuler.y, 5);
  // ...and stays when the thumb lets go and the stick springs back through smaller values.
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 9000);
  WindowFrames();
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  PushAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  WindowFrames(10);
  EXPECT_NEAR(Stick().Horizontal(), aimed, 0.02f);

  // The right shoulder bends the curve one way, the right stick the other.
  const float curve0 = ctl().ballSlider->value();
  PushButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  WindowFrames(12);
  PushButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  WindowFrames();
  const float curve1 = ctl().ballSlider->value();
  EXPECT_GT(curve1, curve0 + 0.05f);
  PushAxis(SDL_CONTROLLER_AXIS_RIGHTX, -32767);
  WindowFrames(6);
  PushAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  WindowFrames();
  EXPECT_LT(ctl().ballSlider->value(), curve1);

  // A held runs the power bar; its release shoots.
  PushButton(SDL_CONTROLLER_BUTTON_A, true);
  WindowFrames(40);
  EXPECT_TRUE(ctl().setShootPower);
  EXPECT_EQ(ctl().status, Status::READY);
  PushButton(SDL_CONTROLLER_BUTTON_A, false);
  WindowFrames();
  EXPECT_EQ(ctl().status, Status::WAIT);
  EXPECT_GT(ctl().shootPower, 15);
}

TEST_F(MatchGamepadTest, AKeeperDiveFromThePad) {
  Load("Offline");
  NeutraliseBall();
  ASSERT_TRUE(PlayTurn(false));
  ASSERT_TRUE(WaitReady());
  ASSERT_FALSE(ctl().isFootballer);
  ASSERT_TRUE(keeper().isLocal);
  ASSERT_FALSE(keeper().used);

  // Up and to the left: the top-left corner as the keeper faces the striker.
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
  PushAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  WindowFrames(2);
  // The point picked lies in the goal's top corner on the screen's left.
  const Vec3 target = GoalKeeper::PadTarget(*ctl().camera);
  const Vec3 onScreen = ctl().camera->WorldToScreenPoint(target);
  const Vec3 centre = ctl().camera->WorldToScreenPoint({0, target.y, target.z});
  EXPECT_LT(onScreen.x, centre.x - 100);
  // The marker shows that spot, drawn where the dive will go.
  ASSERT_TRUE(keeper().padMarker);
  EXPECT_TRUE(keeper().padMarker->gameObject().activeInHierarchy());
  const Vec3 marker = ctl().camera->WorldToScreenPoint(keeper().padMarker->position());
  EXPECT_NEAR(marker.x, onScreen.x, 2);
  EXPECT_NEAR(marker.y, onScreen.y, 2);
  if (const char* dir = std::getenv("SPOTKICK_SHOTS")) {
    // The picture, for a look: SPOTKICK_SHOTS=folder.
    Camera::SetScreenSize(window->width(), window->height());
    GlRenderer renderer;
    renderer.SetUiSource(
        [](Scene& a, Scene& p, int w, int h) { return BuildUiDrawList(a, p, w, h); });
    renderer.Render(engine.scenes().ActiveScene(), engine.scenes().PersistentScene());
    EXPECT_TRUE(window->Screenshot(std::string(dir) + "/gamepad_keeper_aim.png"));
  }
  EXPECT_GT(std::fabs(target.x), 1.5f);  // past the middle column
  EXPECT_GT(target.y, 1.5f);
  ASSERT_TRUE(WindowUntil([&] { return ctl().status == Status::WAIT; }, 8));
  TapButton(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(keeper().used) << "A dives";
  WindowFrames();
  EXPECT_FALSE(keeper().padMarker->gameObject().activeSelf()) << "one dive: the marker goes";
  EXPECT_FALSE(ctl().lastSide.empty());
  // The zone dived at is that corner's ("Left…" zones lie at +x).
  EXPECT_EQ(ctl().lastSide, target.x > 0 ? "LeftUp" : "RightUp");
  PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  PushAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  WindowFrames();
}

TEST_F(MatchGamepadTest, StartPausesAndTheDpadMovesAVisibleFocus) {
  Load("Offline");
  NeutraliseBall();
  ASSERT_TRUE(WaitReady());
  TapButton(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(WindowUntil([&] { return ctl().pause && PausePanelShown(); }, 1));
  WindowFrames(30);  // the question fades in
  Button& yes = PauseAnswer("YesButton");
  Button& no = PauseAnswer("NoButton");
  EventSystem& events = engine.events();
  EXPECT_EQ(events.focused().get(), &no) << "\"No\" waits under A";
  EXPECT_FALSE(events.focusShown());

  // Left moves the focus to "Yes" and draws it larger; right goes back to "No".
  const Vec3 normal = yes.transform().localScale();
  TapButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(events.focused().get(), &yes);
  EXPECT_TRUE(events.focusShown());
  EXPECT_GT(yes.transform().localScale().x, normal.x * 1.05f);
  TapButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(events.focused().get(), &no);
  EXPECT_FLOAT_EQ(yes.transform().localScale().x, normal.x);

  // A presses the focused "No": the match plays on, the button drawn as before.
  TapButton(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(WindowUntil([&] { return !ctl().pause; }, 3));
  EXPECT_FALSE(PausePanelShown());
  EXPECT_EQ(ctl().status, Status::READY);
  EXPECT_FLOAT_EQ(no.transform().localScale().x, normal.x);
}

TEST_F(MatchGamepadTest, APadPluggedInAndOutAndItsRumble) {
  // SDL's virtual joystick, described as a game controller, stands for a real pad; its rumble
  // callback records what the game asks of the motors.
  static int rumbles = 0;
  rumbles = 0;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.Rumble = [](void*, Uint16 low, Uint16 high) {
    if (low > 0 || high > 0) ++rumbles;
    return 0;
  };
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
  WindowFrames(2);
  EXPECT_EQ(Input::PadCount(), 1);
  // The game's vibration shakes the pad.
  Device::Vibrate();
  EXPECT_EQ(rumbles, 1);

  // A held on the pad, then the pad pulled out: the button comes up.
  Load("Offline");
  NeutraliseBall();
  ASSERT_TRUE(WaitReady());
  PushButton(SDL_CONTROLLER_BUTTON_A, true);
  WindowFrames(5);
  EXPECT_TRUE(Input::GetKey(Key::PadA));
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  WindowFrames(2);
  EXPECT_EQ(Input::PadCount(), 0);
  EXPECT_FALSE(Input::GetKey(Key::PadA));
  Device::Vibrate();  // no pad: nothing to shake, and no harm
  EXPECT_EQ(rumbles, 1);
}

}  // namespace
}  // namespace sk
