// The goal the shoot-out uses, at the -z end: posts and bar named "pole0", the net with its
// solid backing, the nine goal-zone triggers, the "GoalNet" trigger, the "Out" triggers
// around and behind it, and the keeper's nine zone markers.
#pragma once

#include "platform/core/object.h"

namespace sk {
class Scene;
class Transform;
}  // namespace sk

namespace sk::content {

struct GoalParts {
  Ref<Transform> root;
  Ref<Transform> zones;        // the nine "Goalfield" triggers, in zone order
  Ref<Transform> keeperMarks;  // the keeper's goalSides: nine markers named after the zones
  Ref<Transform> netTrigger;   // tagged "GoalNet"
  Ref<Transform> outTriggers;  // children tagged "Out"
};

/// The layer the zone triggers lie on; defined when the first goal is built.
int GoalfieldLayer();

GoalParts BuildGoal(Scene& scene);

}  // namespace sk::content
