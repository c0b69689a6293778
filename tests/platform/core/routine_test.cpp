/*
 * Checks on which frame a waiting routine resumes and what ends it early. A Waiter starts a
 * coroutine from Start, which waits through a list of durations and notes the frame of each
 * resumption, while Engine::RoutineCount tells how many routines are still held. A spawned Waiter
 * needs one Frame before anything can be measured, because its Start runs there. The tests then
 * stop the routine, destroy or deactivate its object, or close the engine while it waits.
 */
#include "platform/core/routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace sk {
namespace {

constexpr float kStep = 1.f / 60.f;

// Starts a routine in Start that notes the frame it starts on and each frame it resumes on.
class Waiter : public Behaviour {
 public:
  explicit Waiter(std::vector<float> waits) : waits_(std::move(waits)) {}
  // Stays -1 until the routine body has begun, which tests use to tell that Start has run.
  int64_t startFrame = -1;
  std::vector<int64_t> resumed;
  bool finished = false;
  RoutineHandle handle;

  void Start() override { handle = StartRoutine(Run()); }

 private:
  // The body reads and writes members of the Waiter after each wait, so it must never resume once
  // the Waiter is gone.
  Routine Run() {
    startFrame = Time::frameCount();
    for (float w : waits_) {
      co_await WaitForSeconds(w);
      resumed.push_back(Time::frameCount());
    }
    finished = true;
  }
  std::vector<float> waits_;
};

class RoutineTest : public ::testing::Test {
 protected:
  Waiter& Spawn(std::vector<float> waits) {
    GameObject& g = engine.scenes().ActiveScene().CreateObject("waiter");
    return g.AddComponent<Waiter>(std::move(waits));
  }
  Engine engine;
};

TEST_F(RoutineTest, WaitsResumeOnTheRightFrameAt60Fps) {
  struct Case {
    float seconds;
    int64_t frames;  // after the routine starts
  };
  // Expected frames are seconds times 60: 0.7 gives 42 and 10 gives 600. A wait of zero still
  // yields until the next frame, hence 1.
  for (Case c : {Case{0.7f, 42}, Case{10.f, 600}, Case{1.f / 60.f, 1}, Case{0.f, 1}}) {
    SCOPED_TRACE(c.seconds);
    Engine local;
    GameObject& g = local.scenes().ActiveScene().CreateObject("waiter");
    Waiter& w = g.AddComponent<Waiter>(std::vector<float>{c.seconds});
    local.Frame(kStep);  // Start runs here
    ASSERT_GE(w.startFrame, 0);
    // Stops one frame short of the due frame to catch an early resume; the single frame after it
    // catches a late one.
    local.RunFrames(int(c.frames) - 1, kStep);
    // The message is built only when the check fails, and then resumed has an element to read.
    EXPECT_TRUE(w.resumed.empty()) << "resumed early on frame " << w.resumed[0];
    local.RunFrames(1, kStep);
    ASSERT_EQ(w.resumed.size(), 1u);
    EXPECT_EQ(w.resumed[0] - w.startFrame, c.frames);
    EXPECT_TRUE(w.finished);
  }
}

TEST_F(RoutineTest, AfterStopRoutineTheRestNeverRuns) {
  Waiter& w = Spawn({0.5f, 0.5f});
  engine.Frame(kStep);
  // 0.55 s is past the first wait of 0.5 s but well inside the second, so exactly one resumption
  // is on record.
  engine.RunSeconds(0.55, kStep);
  ASSERT_EQ(w.resumed.size(), 1u);
  w.StopRoutine(w.handle);
  // No frame runs in between: stopping takes the routine off the count at once.
  EXPECT_EQ(engine.RoutineCount(), 0u);
  engine.RunSeconds(2, kStep);
  EXPECT_EQ(w.resumed.size(), 1u);
  EXPECT_FALSE(w.finished);
  w.StopRoutine(w.handle);  // stale handles do nothing
}

TEST_F(RoutineTest, ARoutineDiesWithItsObject) {
  Waiter& w = Spawn({1.f});
  engine.Frame(kStep);
  ASSERT_EQ(engine.RoutineCount(), 1u);
  // w refers to a dead object after the next frame, so from there on the test asks only the
  // engine.
  sk::Destroy(w.gameObject());
  engine.Frame(kStep);
  EXPECT_EQ(engine.RoutineCount(), 0u);
  engine.RunSeconds(2, kStep);  // would touch freed memory under the sanitisers if it resumed
}

TEST_F(RoutineTest, ARoutineDiesWhenItsObjectIsDeactivated) {
  Waiter& w = Spawn({0.5f, 0.5f});
  engine.Frame(kStep);
  w.gameObject().SetActive(false);
  engine.RunSeconds(0.6, kStep);
  // Reactivation must not revive the old routine, nor run Start again to begin a new one; the
  // final count of 0 shows both.
  w.gameObject().SetActive(true);
  engine.RunSeconds(2, kStep);
  EXPECT_TRUE(w.resumed.empty());
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatNeverWaitsFinishesInsideStartRoutine) {
  class Quick : public Behaviour {
   public:
    bool done = false;
    Routine Run() {
      done = true;
      co_return;
    }
  };
  Quick& q = engine.scenes().ActiveScene().CreateObject("q").AddComponent<Quick>();
  // No Frame is run in this test, so done can only have been set during this call.
  q.StartRoutine(q.Run());
  EXPECT_TRUE(q.done);
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

TEST(RoutineTeardownTest, AnEngineClosesWithRoutinesStillWaiting) {
  // Held by pointer so that the engine can be destroyed in the middle of the test, with the 5 s
  // wait still pending.
  auto engine = std::make_unique<Engine>();
  Waiter& w = engine->scenes().ActiveScene().CreateObject("w").AddComponent<Waiter>(
      std::vector<float>{5.f});
  engine->Frame(kStep);
  ASSERT_EQ(engine->RoutineCount(), 1u);
  EXPECT_TRUE(w.resumed.empty());
  engine.reset();  // used to free the stopped routines a second time
  SUCCEED();
}

}  // namespace
}  // namespace sk
