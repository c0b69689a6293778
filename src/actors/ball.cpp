#include "actors/ball.h"

#include "match/match_profile.h"
#include "match/offline.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

namespace sk {

namespace {

// The kind of match, as the controller resolved it when it came alive.
MatchMode Mode() {
  const Offline* o = Offline::Instance();
  return o ? o->mode : ActiveMatchMode();
}

void StopMotion(Rigidbody* rb) {
  if (!rb) return;
  rb->SetVelocity(Vec3(0));
  rb->SetAngularVelocity(Vec3(0));
}

void PlayOwnSound(GameObject& other) {
  if (!match_profile::SoundOn()) return;
  if (auto* s = other.GetComponent<AudioSource>()) s->Play();
}

}  // namespace

void Ball::OnEnable() {
  rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
  // The shadow stays flat on the ground instead of turning with the ball.
  if (fakeShadow) fakeShadow->SetParent(nullptr, true);
  StopMotion(rb.get());
}

void Ball::LateUpdate() {
  if (!fakeShadow) return;
  const Vec3 p = transform().position();
  fakeShadow->SetPosition(Vec3(p.x, kShadowHeight, p.z));
}

void Ball::ResetPosRot() {
  StopMotion(rb.get());
  transform().SetPosition(startPos);
  transform().SetRotation(Identity());
}

void Ball::ResetPosRot(Transform& t) {
  StopMotion(rb.get());
  transform().SetPositionAndRotation(t.position(), t.rotation());
  if (Transform* visual = transform().GetChild(2)) visual->SetLocalEulerAngles(Vec3(0, 180, 0));
  if (!ballDots) return;
  const Vec3 tp = t.position();
  ballDots->SetPosition(Vec3(tp.x, 0.11f, tp.z));
  Transform* end = Child(ballDots.get(), {1, 2});
  Transform* middle = Child(ballDots.get(), {1, 1});
  // Every free-kick path ends on the goal line's plane, wherever the spot is.
  if (end) {
    const Vec3 e = end->position();
    end->SetPosition(Vec3(e.x, e.y, -51));
  }
  if (middle && end) {
    const Vec3 m = middle->localPosition();
    middle->SetLocalPosition(Vec3(m.x, m.y, 0.5f * end->localPosition().z));
  }
  ballDots->SetRotation(transform().rotation());
}

void Ball::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->name == "pole0") {
    PlayOwnSound(*other);
  } else if (other->CompareTag("Wall")) {
    // The wall ends the steered flight; the ball flies on under physics.
    if (Mode() == MatchMode::Freekick) {
      if (Offline* o = Offline::Instance(); o && o->ballDots)
        if (Transform* dots = o->ballDots->GetChild(0)) o->pIndex = dots->childCount();
    }
  } else if (other->name == "Board") {
    PlayOwnSound(*other);
  }
}

void Ball::OnTriggerEnter(Collider& other) {
  const bool match = Mode() == MatchMode::Penalty || Mode() == MatchMode::Freekick;
  if (!match && Mode() != MatchMode::Training && Mode() != MatchMode::Test) return;
  Offline* o = Offline::Instance();
  if (!o) return;
  GameObject& g = other.gameObject();
  if (g.CompareTag("Goalfield")) goalfieldSide = g.name;
  // Only a shot under way counts, and only once.
  if (g.CompareTag("GoalNet") && o->status == Status::WAIT && !o->goal) o->Goal(goalfieldSide);
  if (match && (g.CompareTag("Out") || g.CompareTag("Wall") || g.CompareTag("Goalkeeper")) &&
      !o->goal)
    o->Outside();
}

}  // namespace sk
