/*
 * Checks the timing, end values and lifetime of tweens stepped by the engine at a fixed 60 frames
 * per second. A tween is created by a static function, shaped by chained calls such as SetEase,
 * Delay and OnComplete, and then advanced by Engine::Frame until it lands, is killed or loses its
 * target. RunningCount shows how many are left, and counters or lists captured by the callbacks
 * show what was called. Several tests compare end values exactly, because a finished tween must
 * rest on its target and not merely near it.
 */
#include "platform/core/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/graphic.h"

namespace sk {
namespace {

// Fixed step, so a duration turns into a frame count: 0.7 s is 42 frames and 1 s is 60.
constexpr float kDt = 1.f / 60.f;

class TweenTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject& Make(const char* name) { return engine.scenes().ActiveScene().CreateObject(name); }
};

TEST_F(TweenTest, FadeReachesItsTargetAndCompletesOnceOnTheFrameTheClockSays) {
  Graphic& curtain = Make("Curtain").AddComponent<Graphic>();
  int completions = 0;
  Tween::Fade(curtain, 0, 0.7f).OnComplete([&] { ++completions; });
  // The tween counts from its creation, before any frame has advanced it.
  EXPECT_EQ(Tween::RunningCount(), 1);

  // 0.7 s at 60 fps is 42 frames; one short of that the fade is still under way.
  engine.RunFrames(41, kDt);
  EXPECT_EQ(completions, 0);
  EXPECT_GT(curtain.alpha(), 0.f);
  // The default ease is OutQuad, so after 41 of 42 frames the alpha left is (1/42) squared, about
  // 0.0006: tiny, but not yet zero.
  EXPECT_LT(curtain.alpha(), 0.01f);
  EXPECT_EQ(Tween::RunningCount(), 1);

  engine.Frame(kDt);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(curtain.alpha(), 0.f);
  EXPECT_EQ(Tween::RunningCount(), 0);

  // A further second shows that the completion does not fire again and that nothing moves the
  // alpha.
  engine.RunFrames(60, kDt);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(curtain.alpha(), 0.f);
}

// A fade and a routine wait of the same length, started in the same Update, end in the same
// frame: the turn-change code relies on the two clocks agreeing.
TEST_F(TweenTest, TweenAndRoutineOfEqualLengthEndInTheSameFrame) {
  struct Starter : Behaviour {
    Graphic* curtain = nullptr;
    int64_t tweenFrame = -1;
    int64_t routineFrame = -1;
    bool begun = false;
    Routine Wait() {
      co_await WaitForSeconds(0.7f);
      routineFrame = Time::frameCount();
    }
    void Update() override {
      // Begins in the Update of frame 3 and only once, so both clocks start in the same call in
      // the middle of a run and not during setup.
      if (begun || Time::frameCount() < 3) return;
      begun = true;
      curtain->SetAlpha(0);
      Tween::Fade(*curtain, 1, 0.7f).OnComplete([this] { tweenFrame = Time::frameCount(); });
      StartRoutine(Wait());
    }
  };
  GameObject& g = Make("Controller");
  Starter& s = g.AddComponent<Starter>();
  // Set before the first frame runs, so Update never meets the null pointer.
  s.curtain = &g.AddComponent<Graphic>();
  engine.RunFrames(60, kDt);
  ASSERT_GE(s.routineFrame, 0);
  EXPECT_EQ(s.tweenFrame, s.routineFrame);
  // Started on frame 3, plus 0.7 times 60.
  EXPECT_EQ(s.tweenFrame, 3 + 42);
}

TEST_F(TweenTest, EasesStartAtZeroEndAtOneAndOnlyBackOvershoots) {
  struct Case {
    Ease ease;
    float atHalf;
    bool overshoots;
  };
  // The two Back eases mirror each other: InBack at one half is 1 - 1.0876975 = -0.0876975. Step
  // stays at 0 at the half and must still reach 1 at the end.
  const Case cases[] = {
      {Ease::Linear, 0.5f, false},       {Ease::InQuad, 0.25f, false},
      {Ease::OutQuad, 0.75f, false},     {Ease::InOutQuad, 0.5f, false},
      {Ease::InCubic, 0.125f, false},    {Ease::OutCubic, 0.875f, false},
      {Ease::InOutSine, 0.5f, false},    {Ease::OutBack, 1.0876975f, true},
      {Ease::InBack, -0.0876975f, true}, {Ease::Step, 0.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.ease));
    // The ends are compared exactly, since any residue here would leave a tween beside its start
    // or target.
    EXPECT_EQ(ApplyEase(c.ease, 0), 0.f);
    EXPECT_EQ(ApplyEase(c.ease, 1), 1.f);
    EXPECT_NEAR(ApplyEase(c.ease, 0.5f), c.atHalf, 1e-5f);
    bool outside = false;
    for (int i = 1; i < 100; ++i) {
      float v = ApplyEase(c.ease, float(i) / 100);
      // Leaving the range on either side counts, as OutBack goes above 1 while InBack goes below
      // 0.
      outside |= v > 1.f || v < 0.f;
    }
    EXPECT_EQ(outside, c.overshoots);
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, OutBackMoveOvershootsThenSettlesExactlyOnTarget) {
  Transform& t = Make("Mover").transform();
  const Vec3 target(4, 1, -41.6f);
  bool completed = false;
  Tween::Move(t, target, 1).SetEase(Ease::OutBack).OnComplete([&] { completed = true; });
  float furthestZ = 0;
  // Completion is due after about 60 frames; the cap of 200 ends the loop if it never comes, and
  // the assertion below then fails.
  while (!completed && Time::frameCount() < 200) {
    engine.Frame(kDt);
    furthestZ = std::min(furthestZ, t.position().z);  // moving towards negative z
  }
  ASSERT_TRUE(completed);
  EXPECT_LT(furthestZ, target.z - 1.f);  // about a 10 % overshoot of a 41.6 m move
  // Exact on purpose: after the overshoot the last step has to place the object on the target
  // itself.
  EXPECT_EQ(t.position(), target);
  engine.RunFrames(10, kDt);
  EXPECT_EQ(t.position(), target);
}

// The daily-spin wheel: several whole turns about local z, out-back, ending at rest on the angle.
TEST_F(TweenTest, LocalZTurnCoversEveryDegreeAndRestsOnTheAngle) {
  Transform& wheel = Make("Wheel").transform();
  wheel.SetLocalEulerAngles(Vec3(0, 0, 30));
  // This is -1670. From 30 degrees it ends at -1640, the same direction as -2000, one whole turn
  // apart.
  const float turn = -(2000.f - 360.f + 30.f);  // comes to rest at -2000 degrees
  Tween::RotateAroundLocalZ(wheel, turn, 4).SetEase(Ease::OutBack);
  float travelled = 0;
  float minTravelled = 0;
  float last = wheel.localEulerAngles().z;
  // The turn takes 240 frames; five more let it come to rest.
  for (int i = 0; i < 4 * 60 + 5; ++i) {
    engine.Frame(kDt);
    float z = wheel.localEulerAngles().z;
    // The angle reads back within one turn, so whole turns are lost in it. Adding up the signed
    // step of each frame recovers the full distance, as long as no step reaches half a turn.
    travelled += DeltaAngle(last, z);  // frame steps stay well under half a turn
    minTravelled = std::min(minTravelled, travelled);
    last = z;
  }
  EXPECT_EQ(Tween::RunningCount(), 0);
  EXPECT_NEAR(travelled, turn, 0.05f);
  // The turn is negative, so going past the end means a sum below -1670, and here it must be at
  // least 10 degrees below.
  EXPECT_LT(minTravelled, turn - 10.f);  // it went past the end and came back
  // fmod gives -200, and adding 360 gives the 160 degrees that the wheel reads back.
  float rest = std::fmod(-2000.f, 360.f) + 360.f;
  EXPECT_NEAR(wheel.localEulerAngles().z, rest, 0.01f);
  EXPECT_NEAR(wheel.localEulerAngles().x, 0.f, 0.01f);
}

TEST_F(TweenTest, RotateTakesEachAngleTheShortWayRound) {
  Transform& t = Make("Striker").transform();
  t.SetEulerAngles(Vec3(0, 10, 0));
  // From 10 to -10 the short way is 20 degrees through zero, not 340 the other way.
  Tween::Rotate(t, Vec3(0, -10, 0), 1).SetEase(Ease::Linear);
  for (int i = 0; i < 70; ++i) {
    engine.Frame(kDt);
    float y = t.eulerAngles().y;
    // Crossing zero makes the reading jump from near 0 to near 360, so the allowed path is two
    // bands: up to 10 and from 350 on. Anything between them means the long way round.
    EXPECT_TRUE(y <= 10.01f || y >= 349.99f) << y;
  }
  EXPECT_NEAR(t.eulerAngles().y, 350.f, 1e-3f);

  // The walk-in's turn to (0, -172, 0): reads back as 188.
  Tween::Rotate(t, Vec3(0, -172, 0), 7);
  // The turn sets off from 350, so reaching 188 takes 162 degrees backwards. The extra 0.1 s
  // leaves a few frames to spare.
  engine.RunSeconds(7.1, kDt);
  EXPECT_NEAR(t.eulerAngles().y, 188.f, 1e-3f);
}

TEST_F(TweenTest, DelayPostponesStartAndStartValuesAreReadWhenItBegins) {
  Transform& t = Make("Keeper").transform();
  int starts = 0;
  int64_t startFrame = -1;
  Tween::MoveLocal(t, Vec3(0, 0, 10), 2).Delay(1.767f).OnStart([&] {
    ++starts;
    startFrame = Time::frameCount();
  });
  // Half a second in, well inside the delay, so the object can still be moved before the tween
  // looks at it.
  engine.RunFrames(30, kDt);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(Tween::RunningCount(), 1);  // a delayed tween counts as running
  t.SetLocalPosition(Vec3(5, 0, 0));    // moved by something else while it waits

  engine.RunSeconds(1.5, kDt);
  EXPECT_EQ(starts, 1);
  // 1.767 times 60 is 106.02, so frame 106 is just too early.
  EXPECT_EQ(startFrame, 107);           // the first frame at or past 1.767 s
  // At 2 s the move has just begun, so x is still close to the 5 set during the wait. A start
  // value read at creation would have put it at 0.
  EXPECT_GT(t.localPosition().x, 3.f);  // it set off from where the object stood

  engine.RunSeconds(2.0, kDt);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(t.localPosition(), Vec3(0, 0, 10));
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, ValueTweenRunsMonotonicallyFrom32To23) {
  std::vector<float> seen;
  Tween::Value(32, 23, 1, [&](float v) { seen.push_back(v); });
  engine.RunSeconds(1.5, kDt);
  // One call for each frame of the second and none in the half second after it. Being an
  // assertion, it also guards the front and back reads below.
  ASSERT_EQ(seen.size(), 60u);
  // The first call comes after one step, so the start value 32 itself is not reported.
  EXPECT_LT(seen.front(), 32.f);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]) << i;
  EXPECT_EQ(seen.back(), 23.f);
}

// Run under the ASan preset this also proves no callback reaches a freed object.
TEST_F(TweenTest, DestroyedTargetOrOwnerEndsTheTweenSilently) {
  GameObject& panel = Make("Panel");
  Graphic& dim = panel.AddComponent<Graphic>();
  GameObject& mover = Make("Mover");
  struct Zoom : Behaviour {
    float fov = 0;
  };
  GameObject& controller = Make("Controller");
  Zoom& zoom = controller.AddComponent<Zoom>();

  int completions = 0;
  // The three tweens differ in what they hang on: a component, a transform whose tween is still
  // waiting out its delay, and a plain value tween given an owner object.
  Tween::Fade(dim, 0, 1).OnComplete([&] { ++completions; });
  Tween::Move(mover.transform(), Vec3(1, 0, 0), 1).Delay(2).OnStart([&] { ++completions; });
  // The callback writes into zoom, which lives on controller. Naming controller as owner ties the
  // tween's life to it, so the write cannot outlast the object.
  Tween::Value(controller, 32, 23, 1, [&zoom](float v) { zoom.fov = v; }).OnComplete([&] {
    ++completions;
  });
  engine.RunFrames(10, kDt);
  EXPECT_EQ(Tween::RunningCount(), 3);

  Destroy(panel);
  Destroy(mover);
  Destroy(controller);
  engine.Frame(kDt);  // the objects go at the end of this frame
  EXPECT_EQ(Tween::RunningCount(), 0);
  // The delayed move would have begun and ended within this time. The shared counter also covers
  // its OnStart, so zero means that neither kind of callback ran.
  engine.RunSeconds(3, kDt);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, SceneLoadEndsTheTweensOfTheOldScene) {
  engine.scenes().Register("A", [](Scene& s) {
    // Five seconds is far longer than the test runs, so only the scene change can end this fade.
    Graphic& g = s.CreateObject("Curtain").AddComponent<Graphic>();
    Tween::Fade(g, 0, 5);
  });
  engine.scenes().Register("B", [](Scene&) {});
  engine.LoadSceneNow("A");
  engine.RunFrames(5, kDt);
  EXPECT_EQ(Tween::RunningCount(), 1);
  engine.scenes().LoadScene("B");
  engine.Frame(kDt);
  EXPECT_EQ(Tween::RunningCount(), 0);
  // Steps on after the Graphic is gone, so that a leftover tween would have to touch it.
  engine.RunFrames(5, kDt);
}

// The curtain pattern: fade in, and in its completion step fade out again; kills from inside
// callbacks are safe too.
TEST_F(TweenTest, CompletionStepsMayStartAndKillTweens) {
  GameObject& g = Make("Curtain");
  Graphic& curtain = g.AddComponent<Graphic>();
  curtain.SetAlpha(0);
  std::vector<std::string> steps;
  // Has no owner and runs for 10 s, so within this test only the explicit Kill can end it.
  Tween doomed = Tween::Value(0, 1, 10, [](float) {});
  Tween::Fade(curtain, 1, 0.7f).OnComplete([&] {
    steps.push_back("in");
    doomed.Kill();
    // Starts a tween while the engine is still handling the completion of another. The inner
    // lambda's references are to the test's locals, not to the outer lambda, so they stay valid
    // after this step returns.
    Tween::Fade(curtain, 0, 0.7f).OnComplete([&] {
      steps.push_back("out");
      g.SetActive(false);
    });
  });
  engine.RunFrames(42, kDt);
  EXPECT_EQ(steps, std::vector<std::string>{"in"});
  EXPECT_EQ(curtain.alpha(), 1.f);
  EXPECT_FALSE(doomed.IsRunning());
  // The finished fade-in and the killed tween are both gone by now.
  EXPECT_EQ(Tween::RunningCount(), 1);  // the fade-out

  // The fade-out was created in frame 42 and takes its own 42 frames from there.
  engine.RunFrames(42, kDt);
  EXPECT_EQ(steps, (std::vector<std::string>{"in", "out"}));
  EXPECT_EQ(curtain.alpha(), 0.f);
  EXPECT_FALSE(g.activeSelf());
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutCompletion) {
  Transform& t = Make("Mover").transform();
  bool completed = false;
  Tween tw =
      Tween::Move(t, Vec3(10, 0, 0), 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  engine.RunFrames(30, kDt);  // half way
  EXPECT_TRUE(tw.IsRunning());
  tw.Kill();
  EXPECT_FALSE(tw.IsRunning());
  EXPECT_EQ(Tween::RunningCount(), 0);
  float x = t.position().x;
  // 30 of 60 frames at a linear pace is half of the 10 units.
  EXPECT_NEAR(x, 5.f, 0.01f);
  engine.RunSeconds(2, kDt);
  EXPECT_FALSE(completed);
  // Compared exactly: after the kill nothing may write the position, not even to finish the move.
  EXPECT_EQ(t.position().x, x);
  tw.Kill();  // a stale handle does nothing
  // Chained calls on a stale handle are accepted but attach to nothing, so this completion must
  // not fire either.
  tw.Delay(1).OnComplete([&] { completed = true; });
  engine.RunSeconds(2, kDt);
  EXPECT_FALSE(completed);

  Tween::Move(t, Vec3(0), 1);
  Tween::Value(t, 0, 1, 1, [](float) {});
  Tween::Value(0, 1, 1, [](float) {});
  // Ends the tweens tied to t, both the move and the value tween that names it as owner. The
  // ownerless one survives until the KillAll without arguments.
  Tween::KillAll(t);
  EXPECT_EQ(Tween::RunningCount(), 1);
  Tween::KillAll();
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, ZeroLengthTweenLandsOnTheNextFrame) {
  Graphic& g = Make("Flash").AddComponent<Graphic>();
  int completions = 0;
  Tween::Fade(g, 0.25f, 0).OnComplete([&] { ++completions; });
  // A zero duration does not apply the value on creation; it still waits for a frame, in which it
  // both lands and completes.
  EXPECT_EQ(g.alpha(), 1.f);
  engine.Frame(kDt);
  EXPECT_EQ(g.alpha(), 0.25f);
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace sk
