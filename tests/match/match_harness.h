// A headless match for the tests: the test scene, a memory store and a seeded engine, stepped
// at a fixed 60 Hz and driven through the HUD's own controls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "actors/ball.h"
#include "content/match_scene.h"
#include "actors/footballer.h"
#include "actors/goal_keeper.h"
#include "match/offline.h"
#include "match/test_scene.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace sk {

inline constexpr float kFrame = 1.f / 60.f;

class MatchTest : public ::testing::Test {
 protected:
  /// With `realScenes` the match scenes come from the game's own builders, else from the
  /// small test scene.
  explicit MatchTest(uint64_t seed = 7, bool realScenes = false) : engine(EngineDesc{seed}) {
    auto s = std::make_unique<MemoryStore>();
    store = s.get();
    engine.SetStore(std::move(s));
    if (realScenes)
      content::RegisterMatchScenes(engine.scenes());
    else
      RegisterTestMatchScenes(engine);
    Log::SetQuiet(true);
    Log::Clear();
  }
  ~MatchTest() override { Log::SetQuiet(false); }

  /// Builds the scene and runs its first frame (Start of every script).
  void Load(const std::string& scene) {
    engine.LoadSceneNow(scene);
    engine.Frame(kFrame);
  }
  void Step(double seconds) { engine.RunSeconds(seconds, kFrame); }
  void Frames(int n) { engine.RunFrames(n, kFrame); }
  /// Steps until `done` holds; false when `maxSeconds` ran out first.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += kFrame) {
      if (done()) return true;
      engine.Frame(kFrame);
    }
    return done();
  }

  Offline& ctl() { return *Offline::Instance(); }
  Footballer& striker() { return *ctl().footballer->GetComponent<Footballer>(); }
  GoalKeeper& keeper() { return *ctl().goalkeeper->GetComponent<GoalKeeper>(); }
  Ball& ball() { return *ctl().ball->GetComponent<Ball>(); }
  GameObject& Find(const std::string& name) {
    return *engine.scenes().ActiveScene().Find(name, true);
  }
  Button& ShootButton() { return *Find("ShootButton").GetComponent<Button>(); }
  Joystick& Stick() { return *Find("Joystick").GetComponent<Joystick>(); }
  Transform& Canvas() { return ctl().canvas->transform(); }

  /// Waits for the player's turn to be ready with the curtain open.
  bool WaitReady(double maxSeconds = 20) {
    // The first free kick is taken with the status still NONE.
    return StepUntil(
        [&] {
          const bool firstFreeKick = engine.scenes().ActiveSceneName() == kSceneFreekick &&
                                     ctl().status == Status::NONE && ctl().totalShoot == 0;
          return (ctl().status == Status::READY || firstFreeKick) && !ctl().isFading;
        },
        maxSeconds);
  }
  /// Presses the shoot button, holds it for `frames` frames and lets go.
  void HoldShoot(int frames) {
    ShootButton().OnPointerDown(PointerEventData{});
    Frames(frames);
    ShootButton().OnPointerUp(PointerEventData{});
  }

  /// Keeps the ball out of the goal after its kick, so a test decides each outcome itself.
  void NeutraliseBall() {
    engine.afterFixedStep = [this] {
      Offline* o = Offline::Instance();
      if (!o || !o->shoot) return;
      o->shoot = false;
      if (o->ballRb) {
        o->ballRb->SetKinematic(true);
        o->ball->transform().SetPosition(Vec3(60, 0.11f, 0));
      }
    };
  }

  /// One turn with a decided outcome: the player's shot through the button, or the bot's own
  /// commit. Returns false if the turn did not run.
  bool PlayTurn(bool scores) {
    if (!WaitReady()) return false;
    if (ctl().isFootballer) {
      HoldShoot(20);
    } else if (!StepUntil([&] { return ctl().status == Status::WAIT; }, 6)) {
      return false;
    }
    Step(1.5);
    if (scores) ctl().Goal("MidMid");
    return StepUntil([&] { return ctl().status != Status::WAIT; }, 10);
  }

  Engine engine;
  MemoryStore* store = nullptr;
};

}  // namespace sk
