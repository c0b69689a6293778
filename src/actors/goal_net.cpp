#include "actors/goal_net.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

namespace sk {

namespace {
// Below this pace (metres per second) a ball in the pocket is rolling about in it.
constexpr float kHoldSpeed = 4;
}  // namespace

void GoalNet::Start() {
  if (ball) return;
  if (GameObject* b = GameObject::Find("Ball")) ball = Ref<Rigidbody>(b->GetComponent<Rigidbody>());
}

bool GoalNet::Holds(Vec3 worldPoint) const {
  const Vec3 local = transform().InverseTransformPoint(worldPoint) - center;
  return std::abs(local.x) <= 0.5f * size.x && std::abs(local.y) <= 0.5f * size.y &&
         std::abs(local.z) <= 0.5f * size.z;
}

void GoalNet::FixedUpdate() {
  if (!ball || ball->isKinematic() || !Holds(ball->position())) return;
  // A shot on its way in keeps its pace, so it still drives the cloth back; the net takes it
  // once it turns back out, or runs along the panels at the pace of a roll.
  const Vec3 v = ball->velocity();
  const float outward = transform().InverseTransformDirection(v).z;
  if (outward < 0 && glm::length(v) > kHoldSpeed) return;
  const float keep = std::exp(-std::max(0.f, drag) * Time::fixedDeltaTime());
  ball->SetVelocity(ball->velocity() * keep);
  ball->SetAngularVelocity(ball->angularVelocity() * keep);
}

}  // namespace sk
