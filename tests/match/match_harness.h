// A headless match for the tests: the game's own match scenes, a memory store and a seeded
// engine, stepped at a fixed 60 Hz and driven through the HUD's own controls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "actors/ball.h"
#include "actors/footballer.h"
#include "actors/goal_keeper.h"
#include "content/match_scene.h"
#include "match/offline.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/store/store.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"

namespace sk {

inline constexpr float kFrame = 1.f / 60.f;

class MatchTest : public ::testing::Test {
 protected:
  explicit MatchTest(uint64_t seed = 7) : engine(EngineDesc{seed}) {
    auto s = std::make_unique<MemoryStore>();
    store = s.get();
    engine.SetStore(std::move(s));
    content::RegisterMatchScenes(engine.scenes());
    Log::SetQuiet(true);
    Log::Clear();
  }
  ~MatchTest() override { Log::SetQuiet(false); }

  /// Builds the scene without running a frame: the designer's values, before any Start.
  void Build(const std::string& scene) { engine.LoadSceneNow(scene); }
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
  /// The first object with this name and tag, active or not.
  GameObject& Tagged(const std::string& tag, const std::string& name = "") {
    GameObject* found = nullptr;
    engine.scenes().ForEachObject([&](GameObject& g) {
      if (!found && g.CompareTag(tag) && (name.empty() || g.name == name)) found = &g;
    });
    EXPECT_NE(found, nullptr) << tag << " " << name;
    return *found;
  }
  /// A goal-zone trigger (the keeper's zone markers carry the same names).
  GameObject& Zone(const std::string& name) { return Tagged("Goalfield", name); }
  /// The shoot button: the button of the striker's controls wired to press and release.
  Button& ShootButton() {
    for (int c : {1, 2})
      for (Button* b :
           ctl().screens[0]->transform().GetChild(c)->gameObject().GetComponentsInChildren<Button>(
               true))
        if (b->onPress.size() > 0) return *b;
    ADD_FAILURE() << "no shoot button";
    return *ctl().screens[0]->GetComponentInChildren<Button>(true);
  }
  Joystick& Stick() { return *ctl().joystick; }
  Text& StripText(std::initializer_list<int> path) {
    return *Child(&ctl().screens[0]->transform(), path)->GetComponent<Text>();
  }
  Transform& ResultChild(int i) { return *ctl().matchResult->transform().GetChild(i); }
  Animator& ResultAnimator(int i) {
    Transform& t = ResultChild(i);
    Animator* a = t.GetComponent<Animator>();
    return a ? *a : *t.gameObject().GetComponentInChildren<Animator>(true);
  }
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

  /// A tap on a goal zone as a finger would make it, then the finger lifted.
  void Tap(const std::string& zone) {
    const Vec3 p = ctl().camera->WorldToScreenPoint(Zone(zone).transform().position());
    Input::FeedPointer(PointerPhase::Down, Vec2(p.x, p.y));
    Frames(1);
    Input::FeedPointer(PointerPhase::Up, Vec2(p.x, p.y));
    Frames(1);
  }

  /// Keeps the ball out of the goal after its kick, so a test decides each outcome itself.
  void NeutraliseBall() {
    engine.afterFixedStep = [] {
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
