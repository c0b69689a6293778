// The match played from the keyboard and a single mouse, with every key and click pushed into
// SDL's queue as the OS would deliver it and read by the window, and the striker's controls
// dead until the first turn is set up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "match/match_fx.h"
#include "match/match_harness.h"
#include "match/match_moment.h"
#include "platform/audio/audio_system.h"
#include "platform/core/app_state.h"
#include "platform/device/window.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_tree.h"
#include "support/offscreen_window.h"

namespace sk {
namespace {

class MatchKeysTest : public MatchTest {
 protected:
  void SetUp() override {
    if (!window.Open(1280, 720)) GTEST_SKIP() << window.Missing();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The app's state is process-wide: the next test starts in front of the player again.
    AppState::NotifyFocus(true);
    AppState::Notify(true);
  }

  /// One frame as the window loop runs it: the window reads SDL's queue, then the engine.
  void WindowFrames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      window->PollEvents();
      engine.Frame(kFrame);
    }
  }
  void WindowSeconds(double s) { WindowFrames(int(s * 60 + 0.5)); }
  bool WindowUntil(const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += kFrame) {
      if (done()) return true;
      WindowFrames();
    }
    return done();
  }
  void PushKey(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.windowID = SDL_GetWindowID(window->sdlWindow());
    SDL_PushEvent(&e);
  }
  /// A key held for `frames` frames and let go.
  void HoldKey(SDL_Scancode sc, int frames) {
    PushKey(sc, true);
    WindowFrames(frames);
    PushKey(sc, false);
    WindowFrames();
  }
  void PushMouse(Uint32 type, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = int(screen.x);
      e.motion.y = int(screen.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = int(screen.x);
      e.button.y = int(screen.y);
    }
    SDL_PushEvent(&e);
  }
  /// The screen point at the centre of a UI object, in this window.
  static Vec2 Centre(const GameObject& g) {
    UiNode n = ComputeUiNode(g);
    return n.ToScreen({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
  }
  /// The sideways aim of the stick's direction, as the controller turns it into degrees.
  float AimYaw() { return ctl().arrowEuler.y; }
  bool PausePanelShown() { return Canvas().GetChild(1)->gameObject().activeSelf(); }
  void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    SDL_PushEvent(&e);
  }

  sk::testing::OffscreenWindow window;
};

TEST_F(MatchKeysTest, ArrowsAimAndSpaceHoldsTheShotThroughTheWindow) {
  store->SetInt("shoesSelected", 8);  // the bar tops at 1.0
  Load("Offline");
  ASSERT_TRUE(WaitReady());

  // Right for 20 frames: 1/3 s at 1.5 per second is half a push, 15 degrees.
  HoldKey(SDL_SCANCODE_RIGHT, 20);
  EXPECT_NEAR(Stick().Horizontal(), 0.5f, 0.03f);
  WindowFrames(30);
  EXPECT_NEAR(Stick().Horizontal(), 0.5f, 0.03f) << "the stick stays where the key left it";
  EXPECT_NEAR(AimYaw(), 15, 1);
  // W by its place on the keyboard raises the aim; D and A move it sideways back.
  HoldKey(SDL_SCANCODE_W, 10);
  EXPECT_GT(Stick().Vertical(), 0.2f);
  HoldKey(SDL_SCANCODE_A, 10);
  EXPECT_NEAR(Stick().Horizontal(), 0.25f, 0.03f);

  // Space down runs the bar; the shot goes on release with the fill shown then.
  PushKey(SDL_SCANCODE_SPACE, true);
  WindowFrames(42);
  EXPECT_TRUE(ctl().setShootPower);
  EXPECT_EQ(ctl().status, Status::READY);
  PushKey(SDL_SCANCODE_SPACE, false);
  WindowFrames();
  EXPECT_EQ(ctl().status, Status::WAIT);
  EXPECT_NEAR(ctl().shootPower, 22.8f, 0.5f);

  // The next shot of the player starts from the centre again.
  ASSERT_TRUE(
      WindowUntil([&] { return ctl().status == Status::READY && !ctl().isFootballer; }, 20));
  ASSERT_TRUE(WindowUntil(
      [&] { return ctl().status == Status::READY && ctl().isFootballer && !ctl().isFading; }, 30));
  EXPECT_EQ(Stick().Direction(), Vec2(0));
}

TEST_F(MatchKeysTest, KeysActOnlyOnLiveUncoveredControls) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  // Escape presses the pause button; Enter then answers the question's "No".
  HoldKey(SDL_SCANCODE_ESCAPE, 1);
  EXPECT_TRUE(ctl().pause);
  EXPECT_TRUE(PausePanelShown());
  WindowSeconds(0.5);  // the dimming fades in, then the question shows
  // Under the panel the keys reach nothing: no aim, no power bar.
  HoldKey(SDL_SCANCODE_LEFT, 20);
  HoldKey(SDL_SCANCODE_SPACE, 20);
  EXPECT_EQ(Stick().Direction(), Vec2(0));
  EXPECT_EQ(ctl().status, Status::READY);
  HoldKey(SDL_SCANCODE_RETURN, 1);
  WindowSeconds(0.5);
  EXPECT_FALSE(ctl().pause);
  EXPECT_FALSE(PausePanelShown());

  // In the bot's turn the shoot button is hidden: Space does nothing.
  HoldKey(SDL_SCANCODE_SPACE, 10);
  ASSERT_EQ(ctl().status, Status::WAIT);
  ASSERT_TRUE(
      WindowUntil([&] { return ctl().status == Status::READY && !ctl().isFootballer; }, 20));
  const int shotsBefore = ctl().totalShoot;
  PushKey(SDL_SCANCODE_SPACE, true);
  WindowFrames(10);
  EXPECT_FALSE(ctl().setShootPower);
  PushKey(SDL_SCANCODE_SPACE, false);
  WindowFrames();
  EXPECT_EQ(ctl().totalShoot, shotsBefore);
  EXPECT_FALSE(ctl().isFootballer);
}

TEST_F(MatchKeysTest, OneMouseAimsThenShoots) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  // Drag the stick half way right and let go: it stays, so the same pointer can shoot.
  const GameObject& stick = Stick().gameObject();
  const Vec2 c = Centre(stick);
  const float radius = 0.5f * ComputeUiNode(stick).rect.width * ComputeUiNode(stick).canvasScale;
  PushMouse(SDL_MOUSEBUTTONDOWN, c);
  PushMouse(SDL_MOUSEMOTION, c + Vec2(radius * 0.5f, 0));
  PushMouse(SDL_MOUSEBUTTONUP, c + Vec2(radius * 0.5f, 0));
  WindowFrames(2);
  EXPECT_NEAR(Stick().Horizontal(), 0.5f, 0.02f);
  const Vec2 shoot = Centre(ShootButton().gameObject());
  PushMouse(SDL_MOUSEBUTTONDOWN, shoot);
  WindowFrames(20);
  PushMouse(SDL_MOUSEBUTTONUP, shoot);
  WindowFrames();
  EXPECT_EQ(ctl().status, Status::WAIT);
  EXPECT_NEAR(AimYaw(), 15, 1) << "the shot went where the mouse had aimed";
}

TEST_F(MatchKeysTest, NothingTheStrikerDoesCountsDuringThePenaltyIntro) {
  Load("Offline 1");
  Offline& o = ctl();
  EXPECT_FALSE(o.pauseBtnObj->activeInHierarchy()) << "the pause button waits for the first turn";
  WindowSeconds(3);
  ASSERT_EQ(o.status, Status::NONE);
  // The keys: aim, power, pause.
  HoldKey(SDL_SCANCODE_RIGHT, 30);
  HoldKey(SDL_SCANCODE_SPACE, 30);
  HoldKey(SDL_SCANCODE_ESCAPE, 1);
  // The mouse: the shoot button, the stick and the slider.
  const Vec2 shoot = Centre(ShootButton().gameObject());
  PushMouse(SDL_MOUSEBUTTONDOWN, shoot);
  WindowFrames(30);
  PushMouse(SDL_MOUSEBUTTONUP, shoot);
  WindowFrames();
  const Vec2 stick = Centre(Stick().gameObject());
  PushMouse(SDL_MOUSEBUTTONDOWN, stick);
  PushMouse(SDL_MOUSEMOTION, stick + Vec2(60, -60));
  PushMouse(SDL_MOUSEBUTTONUP, stick + Vec2(60, -60));
  WindowFrames();
  const bool sliderShown = o.ballSlider->gameObject().activeInHierarchy();
  if (sliderShown) {
    const Vec2 slider = Centre(o.ballSlider->gameObject());
    PushMouse(SDL_MOUSEBUTTONDOWN, slider + Vec2(100, 0));
    PushMouse(SDL_MOUSEBUTTONUP, slider + Vec2(100, 0));
    WindowFrames();
  }
  // And a script calling the button's handlers.
  o.ShootBtnDown();
  WindowFrames(20);
  o.ShootBtnUp();
  EXPECT_EQ(o.status, Status::NONE);
  EXPECT_FALSE(o.setShootPower);
  EXPECT_FALSE(o.running);
  EXPECT_FALSE(o.pause);
  EXPECT_EQ(Stick().Direction(), Vec2(0));
  if (sliderShown) {
    EXPECT_EQ(o.ballSlider->value(), 0);
  }

  // Nothing was booked by the time the first turn is ready, and the pause button is back.
  ASSERT_TRUE(WindowUntil([&] { return o.status == Status::READY && !o.isFading; }, 12));
  EXPECT_EQ(o.totalShoot, 0);
  EXPECT_EQ(o.myGoal + o.botGoal, 0);
  EXPECT_EQ(o.myShootCount, 0);
  EXPECT_TRUE(o.pauseBtnObj->activeInHierarchy());
  // From here the same keys play.
  WindowFrames(2);
  HoldKey(SDL_SCANCODE_RIGHT, 20);
  EXPECT_NEAR(Stick().Horizontal(), 0.5f, 0.03f);
  HoldKey(SDL_SCANCODE_SPACE, 20);
  EXPECT_EQ(o.status, Status::WAIT);
}

TEST_F(MatchKeysTest, TheFirstFreeKickTakesTheKeysAtOnce) {
  Load("Freekick");
  ASSERT_TRUE(WaitReady());
  EXPECT_TRUE(ctl().pauseBtnObj->activeInHierarchy());
  HoldKey(SDL_SCANCODE_SPACE, 20);
  EXPECT_EQ(ctl().status, Status::WAIT);
}

TEST_F(MatchKeysTest, LeavingTheWindowPausesALiveMatchAndSilencesIt) {
  // Each way of leaving, with the way back in the same poll or a poll later.
  struct Case {
    const char* name;
    std::vector<Uint8> away, back;
  };
  const Case cases[] = {
      {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT_FOCUS_GAINED}},
      {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, {SDL_WINDOWEVENT_RESTORED}},
      {"minimised and back at once", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("Offline");
    ASSERT_TRUE(WaitReady());
    ASSERT_FALSE(PausePanelShown());
    for (Uint8 what : c.away) PushWindowEvent(what);
    WindowFrames();
    EXPECT_EQ(engine.audio().suspended(), AppState::away());
    WindowFrames(30);
    EXPECT_TRUE(ctl().pause);
    EXPECT_TRUE(PausePanelShown());
    // Back again: the sound returns and the panel waits for the player.
    for (Uint8 what : c.back) PushWindowEvent(what);
    WindowFrames(60);
    EXPECT_FALSE(engine.audio().suspended());
    EXPECT_TRUE(PausePanelShown());
    EXPECT_EQ(ctl().status, Status::READY);
    // "No" plays on.
    HoldKey(SDL_SCANCODE_ESCAPE, 1);
    HoldKey(SDL_SCANCODE_RETURN, 1);
    ASSERT_TRUE(WindowUntil([&] { return !ctl().pause; }, 3));
    EXPECT_FALSE(PausePanelShown());
  }
}

TEST_F(MatchKeysTest, ALeaveBeforeTheMatchIsLiveDoesNotPauseIt) {
  // The penalty match's intro has no pause button: a player back before it ends plays on.
  Load("Offline 1");
  WindowFrames(30);
  ASSERT_FALSE(ctl().pauseBtnObj->activeInHierarchy());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  WindowFrames(10);
  EXPECT_TRUE(engine.audio().suspended());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  WindowFrames();
  ASSERT_TRUE(WaitReady(30));
  WindowFrames(30);
  EXPECT_FALSE(ctl().pause);
  EXPECT_FALSE(PausePanelShown());
  // One still away when the turn comes up finds the match paused on return.
  Load("Offline 1");
  WindowFrames(30);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(WindowUntil([&] { return ctl().pause; }, 30));
  EXPECT_TRUE(PausePanelShown());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  WindowFrames();
}

TEST_F(MatchKeysTest, EnterOnTheResultScreenGoesBackToTheMenu) {
  store->SetInt("testLevel", 0);
  store->SetInt("currentTestLevel", 0);
  bool menuBuilt = false;
  engine.scenes().Register("Menu", [&](Scene&) { menuBuilt = true; });
  Load("Test yourself");
  NeutraliseBall();
  ASSERT_TRUE(WaitReady());
  HoldKey(SDL_SCANCODE_SPACE, 10);
  ASSERT_EQ(ctl().status, Status::WAIT);
  WindowSeconds(1.5);
  ctl().Goal("MidMid");  // level 0 needs one goal
  ASSERT_TRUE(WindowUntil([&] { return ctl().status == Status::FINISH; }, 10));
  WindowSeconds(2);
  EXPECT_FALSE(menuBuilt);
  HoldKey(SDL_SCANCODE_RETURN, 1);
  EXPECT_TRUE(menuBuilt);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Menu");
}

TEST_F(MatchKeysTest, EnterOnTheConnectionPanelPressesItsOk) {
  auto quit = std::make_shared<bool>(false);
  match_fx::SetQuitHandler([quit] { *quit = true; });
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  HoldKey(SDL_SCANCODE_RIGHT, 5);  // a key press of the match leaves no focus behind
  ctl().ConnectionProblem(0);
  WindowFrames(2);
  HoldKey(SDL_SCANCODE_SPACE, 5);
  EXPECT_FALSE(*quit) << "only Enter answers the panel";
  HoldKey(SDL_SCANCODE_RETURN, 1);
  EXPECT_TRUE(*quit);
  match_fx::SetQuitHandler(nullptr);
}

TEST_F(MatchKeysTest, SpaceOrAClickSkipsTheInstantReplay) {
  struct ReplaysOn {
    ReplaysOn() { MatchMoment::replaysOn = true; }
    ~ReplaysOn() { MatchMoment::replaysOn = false; }
  } on;
  Autoplay::SetEnabled(engine, true);
  Autoplay::Instance()->emit = [](const nlohmann::json&) {};
  Load("Offline");
  MatchMoment* moment = FindObjectOfType<MatchMoment>(true);
  ASSERT_NE(moment, nullptr);
  GameObject& mark = Find("ReplayMark");
  for (const char* how : {"Space", "click"}) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(WindowUntil([&] { return moment->replaying(); }, 120)) << "no replay";
    WindowFrames(10);
    ASSERT_TRUE(moment->replaying());
    EXPECT_TRUE(mark.activeSelf()) << "REPLAY is shown";
    const int shots = ctl().totalShoot;
    if (std::string(how) == "Space") {
      PushKey(SDL_SCANCODE_SPACE, true);
      WindowFrames();
      PushKey(SDL_SCANCODE_SPACE, false);
    } else {
      PushMouse(SDL_MOUSEBUTTONDOWN, {640, 360});
      WindowFrames();
      PushMouse(SDL_MOUSEBUTTONUP, {640, 360});
    }
    EXPECT_FALSE(moment->replaying());
    EXPECT_FALSE(mark.activeSelf());
    EXPECT_EQ(ctl().totalShoot, shots) << "skipping books nothing";
    WindowFrames();
  }
}

}  // namespace
}  // namespace sk
