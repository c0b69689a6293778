/*
 * Construction is defaulted; stepping and delivering events have no effect.
 */
#include "platform/physics_world.h"

namespace sk {
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) {}
void PhysicsWorld::DeliverEvents() {}
}  // namespace sk
