#include "actors/goal_net.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/transform.h"

namespace sk {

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
  const float keep = std::exp(-std::max(0.f, drag) * Time::fixedDeltaTime());
  ball->SetVelocity(ball->velocity() * keep);
  ball->SetAngularVelocity(ball->angularVelocity() * keep);
}

}  // namespace sk
