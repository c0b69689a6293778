/*
 * Builds tables through which a driver reaches the match objects by name: operations call a
 * method, fields report a value as JSON. Each table starts from an ExposureBuilder holding the
 * type's name and a lookup for the object, gathers Op and Field entries in chained calls, and ends
 * with Register(), so new entries belong before that call. An operation that needs arguments reads
 * them from a JSON list with Arg and answers BadArgs with the expected shape if one cannot be
 * read. Simple values can be given as member pointers, while references, assets and lists go
 * through lambdas that turn them into names, counts or other JSON.
 */
#include "match/match_exposure.h"

#include <string>
#include <vector>

#include "actors/ball.h"
#include "actors/footballer.h"
#include "actors/goal_keeper.h"
#include "match/offline.h"
#include "platform/anim/animation.h"
#include "platform/core/exposure.h"
#include "platform/core/exposure_values.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/ui.h"

namespace sk {

namespace {

using namespace expose;

// Used by the hit fields of both Offline and GoalKeeper, so a ray hit has the same shape in either
// table. Only the geometry goes out; the object that was struck is not named.
Json HitJson(const RaycastHit& h) {
  return Json{
      {"point", ExposeValue(h.point)}, {"normal", ExposeValue(h.normal)}, {"distance", h.distance}};
}

// Adapts a callable that takes just the object to the handler form Op is given. T must be written
// out at each use, as in NoArgs<O>, because it appears only inside the returned lambda and cannot
// be deduced; Fn is deduced from the argument.
template <class T, class Fn>
auto NoArgs(Fn fn) {
  // The callable is captured by copy, so the handler stays valid after NoArgs returns. The JSON
  // parameter is unnamed and unread: arguments sent to such an operation are ignored, not
  // rejected.
  return [fn](T& o, const Json&) -> ExposureReply {
    // Any value fn returns is dropped, and the reply is an empty one. A method whose result the
    // driver needs must have its own handler, as getSide does.
    fn(o);
    return ExposureReply();
  };
}

// Methods that are coroutines, such as RestartGameCoro or AIFootballerShoot, are passed to
// StartRoutine on the object itself. The handler does not wait for them, so its reply says that
// the routine was handed over, not that it has finished; a driver has to watch fields such as
// status or running to follow the progress.
void RegisterOffline() {
  using O = Offline;
  // A lookup is handed over instead of a pointer, so the table can be registered before any
  // Offline exists and does not tie itself to one instance.
  ExposureBuilder<O> b("Offline", [] { return Offline::Instance(); });
  // Operations.
  b.Op("CheckOwner", NoArgs<O>([](O& o) { o.CheckOwner(); }))
      .Op("AnimCamDisable", NoArgs<O>([](O& o) { o.StartRoutine(o.AnimCamDisable()); }))
      .Op("BallSliderValueChange", NoArgs<O>([](O& o) { o.BallSliderValueChange(); }))
      .Op("RefreshCurve",
          [](O& o, const Json& a) -> ExposureReply {
            // v starts without a value and may be read only after Arg has succeeded; the early
            // return in the next step guarantees that. The other handlers with arguments follow
            // the same pattern.
            float v;
            if (!Arg(a, 0, v)) return BadArgs("[val]");
            o.RefreshCurve(v);
            // The empty braces build a default reply. This compiles only because the lambda spells
            // out its return type: braces alone give the compiler nothing to deduce it from.
            return {};
          })
      .Op("CalculateCurve",
          [](O&, const Json& a) -> ExposureReply {
            float t;
            Vec3 p0, p1, p2;
            // The order is fixed: the parameter t first, then the three points. The chain stops at
            // the first argument that cannot be read, so the curve is computed only with all four
            // set, as from [0.5, [0,0,0], [0,1,0], [0,0,2]].
            if (!Arg(a, 0, t) || !Arg(a, 1, p0) || !Arg(a, 2, p1) || !Arg(a, 3, p2))
              return BadArgs("[t, p0, p1, p2]");
            // CalculateCurve is static and works on the arguments alone, which is why the object
            // parameter has no name here. The resulting value is the reply.
            return ExposeValue(Offline::CalculateCurve(t, p0, p1, p2));
          })
      .Op("ShootBtnDown", NoArgs<O>([](O& o) { o.ShootBtnDown(); }))
      .Op("ShootBtnUp", NoArgs<O>([](O& o) { o.ShootBtnUp(); }))
      .Op("ShootBtn", NoArgs<O>([](O& o) { o.ShootBtn(); }))
      .Op("OnUpdateFoV",
          [](O& o, const Json& a) -> ExposureReply {
            float v;
            if (!Arg(a, 0, v)) return BadArgs("[val]");
            o.OnUpdateFoV(v);
            return {};
          })
      .Op("ShootBall", NoArgs<O>([](O& o) { o.ShootBall(); }))
      .Op("GoalkeeperCatchBool", NoArgs<O>([](O& o) { o.GoalkeeperCatchBool(); }))
      .Op("getSide",
          [](O& o, const Json& a) -> ExposureReply {
            std::string s;
            if (!Arg(a, 0, s)) return BadArgs("[gSide]");
            // The method's result becomes the reply, unlike in GoalkeeperCatch below, which also
            // takes a side but answers with an empty reply.
            return o.getSide(s);
          })
      .Op("GoalkeeperCatch",
          [](O& o, const Json& a) -> ExposureReply {
            std::string s;
            if (!Arg(a, 0, s)) return BadArgs("[side]");
            o.GoalkeeperCatch(s);
            return {};
          })
      .Op("GoalieGlove",
          [](O& o, const Json& a) -> ExposureReply {
            Vec3 p;
            // The argument list is itself an array and the point is its first element, hence the
            // double brackets: [[1, 2, 3]] is one point, while [1, 2, 3] would be three separate
            // numbers.
            if (!Arg(a, 0, p)) return BadArgs("[[x, y, z]]");
            o.GoalieGlove(p);
            return {};
          })
      .Op("Goal",
          [](O& o, const Json& a) -> ExposureReply {
            std::string s;
            // The side is optional. A value that is not an array, an empty array or a leading null
            // all skip Arg and leave s as constructed; only a first element that is present, not
            // null and unreadable gives BadArgs. The tests must keep this order, since a[0] may be
            // looked at only once a is known to be a non-empty array.
            if (a.is_array() && !a.empty() && !a[0].is_null() && !Arg(a, 0, s))
              return BadArgs("[gfside]");
            o.Goal(s);
            return {};
          })
      .Op("Outside", NoArgs<O>([](O& o) { o.Outside(); }))
      .Op("OutsideEffectCoro", NoArgs<O>([](O& o) { o.StartRoutine(o.OutsideEffectCoro()); }))
      .Op("RestartGameCoro", NoArgs<O>([](O& o) { o.StartRoutine(o.RestartGameCoro()); }))
      .Op("AIFootballerShoot", NoArgs<O>([](O& o) { o.StartRoutine(o.AIFootballerShoot()); }))
      .Op("LevelPassed", NoArgs<O>([](O& o) { o.LevelPassed(); }))
      .Op("LevelFailed", NoArgs<O>([](O& o) { o.LevelFailed(); }))
      .Op("MatchOver", NoArgs<O>([](O& o) { o.MatchOver(); }))
      .Op("PauseBtn", NoArgs<O>([](O& o) { o.PauseBtn(); }))
      .Op("PauseNoBtn", NoArgs<O>([](O& o) { o.PauseNoBtn(); }))
      .Op("PauseYesBtn", NoArgs<O>([](O& o) { o.PauseYesBtn(); }))
      .Op("MenuBtn", NoArgs<O>([](O& o) { o.MenuBtn(); }))
      .Op("Reward2X", NoArgs<O>([](O& o) { o.Reward2X(); }))
      .Op("MenuBtnWatchedRewarded", NoArgs<O>([](O& o) { o.MenuBtnWatchedRewarded(); }))
      .Op("OpenMenu", NoArgs<O>([](O& o) { o.OpenMenu(); }))
      .Op("ConnectionProblem",
          [](O& o, const Json& a) -> ExposureReply {
            int t;
            if (!Arg(a, 0, t)) return BadArgs("[type]");
            o.ConnectionProblem(t);
            return {};
          })
      .Op("ConnectionProblemCloseBtn", NoArgs<O>([](O& o) { o.ConnectionProblemCloseBtn(); }));

  // Fields, in declaration order.
  b.Field("Instance", [](O& o) { return Json(Offline::Instance() == &o); })
      .Field("status", [](O& o) { return ExposeValue(o.status); })
      .Field("ball", [](O& o) { return RefName(o.ball); })
      .Field("goalkeeper", [](O& o) { return RefName(o.goalkeeper); })
      .Field("footballer", [](O& o) { return RefName(o.footballer); })
      .Field("matchResult", [](O& o) { return RefName(o.matchResult); })
      .Field("canvas", [](O& o) { return RefName(o.canvas); })
      .Field("animCam", [](O& o) { return RefName(o.animCam); })
      .Field("pauseBtnObj", [](O& o) { return RefName(o.pauseBtnObj); })
      .Field("detectGoalkeeper", [](O& o) { return RefName(o.detectGoalkeeper); })
      .Field("detectFootballer", [](O& o) { return RefName(o.detectFootballer); })
      .Field("ballArrow", [](O& o) { return RefName(o.ballArrow); })
      .Field("gloveObj", [](O& o) { return RefName(o.gloveObj); })
      .Field("fruitSpawnPositions", [](O& o) { return RefName(o.fruitSpawnPositions); })
      .Field("ballRb", [](O& o) { return RefName(o.ballRb); })
      .Field("myAvatarImg", [](O& o) { return RefName(o.myAvatarImg); })
      .Field("opponentAvatarImg", [](O& o) { return RefName(o.opponentAvatarImg); })
      .Field("ballSlider", [](O& o) { return RefName(o.ballSlider); })
      .Field("shoot", &O::shoot)
      .Field("isFootballer", &O::isFootballer)
      .Field("goal", &O::goal)
      .Field("running", &O::running)
      .Field("isFading", &O::isFading)
      .Field("myTime", &O::myTime)
      .Field("setShootPower", &O::setShootPower)
      .Field("increaseShoot", &O::increaseShoot)
      .Field("goalkeeperCanCatch", &O::goalkeeperCanCatch)
      .Field("canCatch", &O::canCatch)
      .Field("myShootCount", &O::myShootCount)
      .Field("botShootCount", &O::botShootCount)
      .Field("totalShoot", &O::totalShoot)
      .Field("myGoal", &O::myGoal)
      .Field("botGoal", &O::botGoal)
      .Field("opponentAvatarID", &O::opponentAvatarID)
      .Field("opponentNameID", &O::opponentNameID)
      .Field("arrowEuler", &O::arrowEuler)
      .Field("footballerAnimator", [](O& o) { return RefName(o.footballerAnimator); })
      .Field("screens", [](O& o) { return RefNames(o.screens); })
      .Field("fruitsPrefab", [](O& o) { return Json(o.fruitsPrefab.size()); })
      .Field("shootPower", &O::shootPower)
      .Field("shootFillAmount", &O::shootFillAmount)
      .Field("lampEmpty", [](O& o) { return AssetName(o.lampEmpty); })
      .Field("lampGoal", [](O& o) { return AssetName(o.lampGoal); })
      .Field("lampOut", [](O& o) { return AssetName(o.lampOut); })
      .Field("goalSides", [](O& o) { return Json(o.goalSides); })
      .Field("lastSide", &O::lastSide)
      .Field("pause", [](O& o) { return Json(o.pause); })
      .Field("camera", [](O& o) { return RefName(o.camera); })
      .Field("joystick", [](O& o) { return RefName(o.joystick); })
      .Field(
          "arrowMaterial",
          [](O& o) {
            // Reports the material's _Fill value under that key, or a JSON null while no material
            // is set; the test keeps GetFloat from being called through an empty reference.
            return o.arrowMaterial ? Json{{"_Fill", o.arrowMaterial->GetFloat("_Fill")}} : Json();
          })
      .Field("penaltySound", [](O& o) { return RefName(o.penaltySound); })
      .Field("announcerAS", [](O& o) { return RefName(o.announcerAS); })
      .Field("startSoundAS", [](O& o) { return RefName(o.startSoundAS); })
      .Field("firstPenaltyAS", [](O& o) { return RefName(o.firstPenaltyAS); })
      .Field("crowdedAS", [](O& o) { return RefName(o.crowdedAS); })
      .Field("whistleAS", [](O& o) { return RefName(o.whistleAS); })
      .Field("penaltyClip", [](O& o) { return AssetName(o.penaltyClip); })
      .Field("normalGoalSound", [](O& o) { return AssetName(o.normalGoalSound); })
      .Field("awesomeGoalSound1", [](O& o) { return AssetName(o.awesomeGoalSound1); })
      .Field("awesomeGoalSound2", [](O& o) { return AssetName(o.awesomeGoalSound2); })
      .Field("opponentAvatars", [](O& o) { return AssetNames(o.opponentAvatars); })
      .Field("randomNames", [](O& o) { return Json(o.randomNames); })
      .Field("targetGoalForTest", [](O& o) { return Json(o.targetGoalForTest); })
      .Field("winRibbonObj", [](O& o) { return RefName(o.winRibbonObj); })
      .Field("loseRibbonObj", [](O& o) { return RefName(o.loseRibbonObj); })
      .Field("shootPowerMultiplier", &O::shootPowerMultiplier)
      .Field("randomPositionParent", [](O& o) { return RefName(o.randomPositionParent); })
      .Field("rewardBtn", [](O& o) { return RefName(o.rewardBtn); })
      .Field("camOffset", &O::camOffset)
      .Field("pIndex", &O::pIndex)
      .Field("targetPos", &O::targetPos)
      .Field("targetDist", &O::targetDist)
      .Field("ballDots", [](O& o) { return RefName(o.ballDots); })
      .Field("hit", [](O& o) { return HitJson(o.hit); })
      .Field("shootSide", &O::shootSide)
      .Field("hitPoint", &O::hitPoint)
      .Register();
}

// Clothing appears here in two forms: the asset lists, such as uniform and shorts, are reported by
// name through AssetNames, while the bot and my fields are exposed directly as member pointers.
void RegisterFootballer() {
  using F = Footballer;
  // The object is found by a search for its type when the lookup runs, so no pointer to a
  // footballer is kept here that could outlive its scene.
  ExposureBuilder<F> b("Footballer", [] { return FindObjectOfType<Footballer>(true); });
  b.Op("SetClothes", NoArgs<F>([](F& f) { f.SetClothes(); }))
      .Op("ChangeClothes", NoArgs<F>([](F& f) { f.ChangeClothes(); }))
      .Op("ResetPosRot", NoArgs<F>([](F& f) { f.ResetPosRot(); }))
      .Op("MoveToStartPos", NoArgs<F>([](F& f) { f.MoveToStartPos(); }))
      .Op("ShootBall", NoArgs<F>([](F& f) { f.ShootBall(); }))
      .Op("DropBall", NoArgs<F>([](F& f) { f.DropBall(); }))
      .Field("isLocal", &F::isLocal)
      .Field("uniform", [](F& f) { return AssetNames(f.uniform); })
      .Field("shorts", [](F& f) { return AssetNames(f.shorts); })
      .Field("socks", [](F& f) { return AssetNames(f.socks); })
      .Field("shoes", [](F& f) { return AssetNames(f.shoes); })
      .Field("startPosL", &F::startPosL)
      .Field("startPosR", &F::startPosR)
      .Field("startRotL", &F::startRotL)
      .Field("startRotR", &F::startRotR)
      .Field("botStriker", &F::botStriker)
      .Field("botUniform", &F::botUniform)
      .Field("botShorts", &F::botShorts)
      .Field("botSocks", &F::botSocks)
      .Field("botShoes", &F::botShoes)
      .Field("botHair", &F::botHair)
      .Field("myUniform", &F::myUniform)
      .Field("myShorts", &F::myShorts)
      .Field("mySocks", &F::mySocks)
      .Field("myShoes", &F::myShoes)
      .Field("myHair", &F::myHair)
      .Field("model", [](F& f) { return RefName(f.model); })
      .Field("ball", [](F& f) { return RefName(f.ball); })
      .Field("lastPositionIndex", &F::lastPositionIndex)
      .Register();
}

// Some fields stand in for objects too large or too complex to send: colliderMesh is reported as
// its number of vertices and animator as the name of its current state. Both give a JSON null when
// the reference is unset.
void RegisterGoalKeeper() {
  using K = GoalKeeper;
  ExposureBuilder<K> b("GoalKeeper", [] { return FindObjectOfType<GoalKeeper>(true); });
  b.Op("PlayAnimation",
       [](K& k, const Json& a) -> ExposureReply {
         std::string side;
         Vec3 p;
         // Both arguments are required, the side first and the point second, as in ["name", [0, 1,
         // 2]]. If either cannot be read, no animation is started.
         if (!Arg(a, 0, side) || !Arg(a, 1, p)) return BadArgs("[side, [x, y, z]]");
         k.PlayAnimation(side, p);
         return {};
       })
      .Op("SetGoal", NoArgs<K>([](K& k) { k.SetGoal(); }))
      .Op("ResetPosRot", NoArgs<K>([](K& k) { k.ResetPosRot(); }))
      .Op("MoveToStartPos", NoArgs<K>([](K& k) { k.MoveToStartPos(); }))
      .Field("goalSides", [](K& k) { return RefName(k.goalSides); })
      .Field("startPos", &K::startPos)
      .Field("startRot", &K::startRot)
      .Field("isLocal", &K::isLocal)
      .Field("used", &K::used)
      .Field("wait", &K::wait)
      .Field("meshRenderer", [](K& k) { return RefName(k.meshRenderer); })
      .Field("meshCollider", [](K& k) { return RefName(k.meshCollider); })
      .Field("colliderMesh",
             [](K& k) { return k.colliderMesh ? Json(k.colliderMesh->vertices.size()) : Json(); })
      .Field("ball", [](K& k) { return RefName(k.ball); })
      .Field("animator",
             [](K& k) { return k.animator ? Json(k.animator->currentStateName()) : Json(); })
      .Field("hit", [](K& k) { return HitJson(k.hit); })
      .Field("ray",
             [](K& k) {
               // A ray is sent as two separate vectors, each converted by ExposeValue.
               return Json{{"origin", ExposeValue(k.ray.origin)},
                           {"direction", ExposeValue(k.ray.direction)}};
             })
      .Field("lastSide", &K::lastSide)
      .Field("sceneName", &K::sceneName)
      .Field("dist", &K::dist)
      .Field("goal", &K::goal)
      .Field("catched", &K::catched)
      .Field("hitPoint", &K::hitPoint)
      .Field("ballDirection", &K::ballDirection)
      .Field("idleID", &K::idleID)
      .Field("layerMask", &K::layerMask)
      .Register();
}

// An empty goalfieldSide is reported as a JSON null, so a driver can tell that no side is set
// without comparing strings.
void RegisterBall() {
  using B = Ball;
  ExposureBuilder<B> b("Ball", [] { return FindObjectOfType<Ball>(true); });
  b.Op("ResetPosRot",
       [](B& ball, const Json& a) -> ExposureReply {
         // With a free-kick position's name the ball is placed there.
         if (a.is_array() && !a.empty()) {
           std::string name;
           if (!Arg(a, 0, name)) return BadArgs("[] or [position name]");
           GameObject* t = GameObject::Find(name);
           // Find may come back empty for an unknown name. Replying with a failure here keeps the
           // next line from dereferencing null, and the ball stays where it was.
           if (!t) return ExposureReply::Fail("no object named " + name);
           ball.ResetPosRot(t->transform());
           return {};
         }
         // Reached with an empty array and also with anything that is not an array. A bare string
         // without brackets is therefore not taken as a position name: the ball goes through the
         // plain reset and no error is reported.
         ball.ResetPosRot();
         return {};
       })
      .Field("fakeShadow", [](B& ball) { return RefName(ball.fakeShadow); })
      .Field("startPos", &B::startPos)
      .Field("rb", [](B& ball) { return RefName(ball.rb); })
      .Field("goalfieldSide",
             [](B& ball) { return ball.goalfieldSide.empty() ? Json() : Json(ball.goalfieldSide); })
      .Field("ballDots", [](B& ball) { return RefName(ball.ballDots); })
      .Register();
}

}  // namespace

// The four calls pass nothing to one another and each uses its own builder, so their order does
// not matter to the code here. A table written for another type has to be called from here as
// well.
void RegisterMatchExposure() {
  RegisterOffline();
  RegisterFootballer();
  RegisterGoalKeeper();
  RegisterBall();
}

}  // namespace sk
