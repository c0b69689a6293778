#include "actors/goal_keeper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "match/match_fx.h"
#include "match/offline.h"
#include "match/pitch.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk {

namespace {

constexpr float kWalkInSeconds = 9;
constexpr float kSideReach = 3;    // horizontal distance within which a side dive reaches
constexpr float kMiddleReach = 2;  // the same for the middle zones
constexpr float kFootOffset = 0.2f;
constexpr float kBehind = -0.3f;  // local z below which the ball is behind the keeper

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::string_view(s).substr(0, prefix.size()) == prefix;
}

}  // namespace

void GoalKeeper::OnEnable() {
  wait = true;
}

void GoalKeeper::Start() {
  layerMask = Layers::Mask({"Goalfield"});
  if (GameObject* b = GameObject::Find("Ball")) {
    ball = Ref<Transform>(b->transform());
    ballBody_ = Ref<Rigidbody>(b->GetComponent<Rigidbody>());
  }
  meshCollider = Ref<MeshCollider>(GetComponent<MeshCollider>());
  if (Transform* body = Child(&transform(), {0, 0}))
    meshRenderer = Ref<SkinnedMeshRenderer>(body->GetComponent<SkinnedMeshRenderer>());
  colliderMesh = std::make_unique<Mesh>();
  animator = Ref<Animator>(GetComponent<Animator>());
  sceneName = Engine::Get().scenes().ActiveSceneName();
  mode = ModeOf(sceneName);
  used = false;
  if (mode == MatchMode::Penalty) {
    MoveToStartPos();
  } else {
    wait = false;
    IdleStart();
  }
}

void GoalKeeper::IdleStart() {
  idleID = Engine::Get().random().Range(0, 3);
  if (animator) animator->Play("Idle-" + std::to_string(idleID));
}

void GoalKeeper::MoveToStartPos() {
  if (animator) animator->Play("Walk");
  Ref<GoalKeeper> self(this);
  match_fx::Move(transform(), startPos, kWalkInSeconds, [self] {
    if (!self) return;
    self->IdleStart();
    self->transform().SetEulerAngles(self->startRot);
    self->wait = false;
  });
}

// [SECTION] After animation: the collider, the ball, taps

void GoalKeeper::LateUpdate() {
  if (wait) return;
  // The ball meets the body in the pose it has this frame.
  if (meshRenderer && meshCollider && colliderMesh) {
    meshRenderer->BakeMesh(*colliderMesh, /*withNormals=*/false);
    meshCollider->SetSharedMesh(nullptr);
    meshCollider->SetSharedMesh(colliderMesh.get());
  }
  transform().SetRotation(Identity());
  if (ball) {
    const Vec3 b = ball->position(), k = transform().position();
    dist = std::hypot(b.x - k.x, b.z - k.z);
    ballDirection = transform().InverseTransformPoint(b);
  }
  HandleTap();
}

void GoalKeeper::HandleTap() {
  ShowPadMarker();
  if (!isLocal || used) return;
  if (match_fx::PointerBegan())
    DiveAt(match_fx::PointerPosition());
  else
    HandlePad();
}

Vec3 GoalKeeper::PadTarget(const Camera& cam) {
  // The stick's full travel spans the zones' grid in front of the keeper, a little inside its
  // edges; right on the stick is right on the screen, whichever way the camera looks.
  const Vec2 aim = match_fx::PadAim();
  const float halfWidth = pitch::kZoneGridWidth * 0.5f - 0.25f;
  const float halfHeight = pitch::kZoneGridTop * 0.5f - 0.15f;
  const float screenRight = cam.transform().right().x >= 0 ? 1.f : -1.f;
  return {aim.x * halfWidth * screenRight, pitch::kZoneGridTop * 0.5f + aim.y * halfHeight,
          pitch::kZoneCentreZ};
}

void GoalKeeper::ShowPadMarker() {
  if (!padMarker) return;
  Offline* o = Offline::Instance();
  Camera* cam = o && o->camera ? o->camera.get() : Camera::Main();
  const bool shown = isLocal && !used && o && !o->isFootballer && cam &&
                     (match_fx::PadConnected() || match_fx::PadAim() != Vec2(0));
  if (padMarker->gameObject().activeSelf() != shown) padMarker->gameObject().SetActive(shown);
  if (!shown) return;
  // On the camera's line to the picked spot, just behind the goal line: in front of the net
  // and the keeper, and drawn where the dive will go on the screen.
  const Vec3 from = cam->transform().position(), to = PadTarget(*cam);
  const float plane = pitch::kGoalLineZ - 0.4f;
  const float t = std::fabs(to.z - from.z) > 1e-3f ? (plane - from.z) / (to.z - from.z) : 1.f;
  padMarker->SetPosition(from + (to - from) * std::clamp(t, 0.f, 1.f));
}

void GoalKeeper::HandlePad() {
  if (!match_fx::PadDivePressed()) return;
  Offline* o = Offline::Instance();
  Camera* cam = o && o->camera ? o->camera.get() : Camera::Main();
  if (!cam) return;
  const Vec3 s = cam->WorldToScreenPoint(PadTarget(*cam));
  DiveAt(Vec2(s.x, s.y));
}

void GoalKeeper::DiveAt(Vec2 screen) {
  Offline* o = Offline::Instance();
  Camera* cam = o && o->camera ? o->camera.get() : Camera::Main();
  if (!cam) return;
  ray = cam->ScreenPointToRay(screen);
  if (!Physics::Raycast(ray, hit, 1e6f, layerMask)) return;
  GameObject* zone = hit.collider ? &hit.collider->gameObject() : nullptr;
  hit.collider = nullptr;  // the record outlives this frame; its collider may not
  if (!zone || !zone->CompareTag("Goalfield")) return;
  if (mode != MatchMode::Training && mode != MatchMode::Penalty && mode != MatchMode::Freekick)
    return;
  if (!o) return;
  // The controller marks the tap used, so only the first tap on a zone counts.
  o->GoalieGlove(hit.point);
  o->GoalkeeperCatch(zone->name);
}

// [SECTION] IK

void GoalKeeper::Reach(AvatarIKGoal g) {
  if (!ball) return;
  // This frame's pose meets the ball in the next physics step, over which the ball moves on by
  // its velocity times the step (0.54 m at 27 m/s): a hand put where the ball is drawn now
  // would be passed before the step could use it. Aimed at the middle of that step, the hand
  // is in the ball's way while it flies there, and the picture shows it reaching into the path.
  Vec3 b = ball->position();
  if (ballBody_ && !ballBody_->isKinematic())
    b += ballBody_->velocity() * (0.5f * Time::fixedDeltaTime());
  LimbGoal& l = limbs_[int(g)];
  l.weight = 1;
  l.position = b;
  const Vec3 along = b - transform().position();
  if (glm::length(along) > 1e-5f) l.rotation = LookRotation(along, Vec3(0, 1, 0));
}

void GoalKeeper::Release(AvatarIKGoal g) {
  limbs_[int(g)].weight = 0;
}

void GoalKeeper::OnAnimatorIK(int) {
  using G = AvatarIKGoal;
  const float by = ball ? ball->position().y : 0;
  const float bx = ball ? ball->position().x : 0;
  auto marker = [this](int m) -> Transform* {
    return goalSides ? goalSides->GetChild(m) : nullptr;
  };
  if (goal || catched) {
    for (G g : {G::LeftFoot, G::RightFoot, G::LeftHand, G::RightHand}) Release(g);
    lookAtWeight_ = 0;
  } else if (lastSide.empty() || ballDirection.z < kBehind) {
    Release(G::LeftHand);
    Release(G::RightHand);
    lookAtWeight_ = 1;
    if (ball) lookAtPosition_ = ball->position();
  } else if (StartsWith(lastSide, "Left") || StartsWith(lastSide, "Right")) {
    const bool left = StartsWith(lastSide, "Left");
    if (dist > kSideReach) {
      Release(G::LeftHand);
      Release(G::RightHand);
    } else if (Transform* m = marker(getSide(lastSide))) {
      // A low ball takes the hand on the far side of the dive, a high one the near hand.
      const bool low = by <= m->position().y;
      if (left)
        Reach(low ? G::RightHand : G::LeftHand);
      else
        Reach(low ? G::LeftHand : G::RightHand);
    }
  } else if (StartsWith(lastSide, "Mid")) {
    if (dist > kMiddleReach) {
      for (G g : {G::LeftFoot, G::RightFoot, G::LeftHand, G::RightHand}) Release(g);
    } else if (lastSide == "MidDown") {
      if (Transform* m = marker(getSide(lastSide))) {
        const float mx = m->position().x;
        if (bx >= mx + kFootOffset) {
          Reach(G::RightFoot);
        } else if (bx <= mx - kFootOffset) {
          Reach(G::LeftFoot);
        } else {
          Reach(G::LeftHand);
          Reach(G::RightHand);
        }
      }
    } else {
      Reach(G::LeftHand);
      Reach(G::RightHand);
    }
  }
  ApplyIK();
}

void GoalKeeper::ApplyIK() {
  if (!animator) return;
  using G = AvatarIKGoal;
  for (G g : {G::LeftFoot, G::RightFoot, G::LeftHand, G::RightHand}) {
    const LimbGoal& l = limbs_[int(g)];
    animator->SetIKPositionWeight(g, l.weight);
    animator->SetIKRotationWeight(g, l.weight);
    animator->SetIKPosition(g, l.position);
    animator->SetIKRotation(g, l.rotation);
  }
  animator->SetLookAtWeight(lookAtWeight_);
  animator->SetLookAtPosition(lookAtPosition_);
}

int GoalKeeper::getSide(const std::string& gSide) const {
  if (!goalSides) return -1;
  for (int i = 0; i < goalSides->childCount(); ++i)
    if (goalSides->GetChild(i)->gameObject().name == gSide) return i;
  return -1;
}

// [SECTION] Orders from the controller

void GoalKeeper::PlayAnimation(const std::string& side, Vec3 point) {
  lastSide = side;
  hitPoint = point;
  // A low middle shot aimed off the centre is met with a foot, not a dive.
  if (side == "MidDown" && mode != MatchMode::Training && (point.x < -0.2f || point.x > 0.2f))
    return;
  if (animator) animator->Play(side);
}

void GoalKeeper::SetGoal() {
  goal = true;
}

void GoalKeeper::ResetPosRot() {
  if (!animator) animator = Ref<Animator>(GetComponent<Animator>());
  catched = false;
  transform().SetPosition(startPos);
  transform().SetEulerAngles(startRot);
  used = false;
  goal = false;
  IdleStart();
}

void GoalKeeper::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
  if (!catched) catched = true;
  // Whether the keeper stops the ball is for the physics to say: a ball still steered along
  // its path would be turned back to goal in the next step, through the glove that stopped it.
  // The touch ends the steered flight, as the free kick's wall does.
  if (Offline* o = Offline::Instance())
    if (o->shoot && o->ballDots)
      if (Transform* dots = o->ballDots->GetChild(0)) o->pIndex = dots->childCount();
}

void KeeperGlove::OnCollisionEnter(const Collision& collision) {
  if (keeper) keeper->OnCollisionEnter(collision);
}

}  // namespace sk
