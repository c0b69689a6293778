#include "stadium/goal_field.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/cloth.h"

namespace sk {

void GoalField::Start() {
  if (Cloth* c = GetComponent<Cloth>()) cloth = Ref<Cloth>(*c);
}

void GoalField::LateUpdate() {
  // A net at rest is not rewritten: its knots already stand where the cloth's nodes are.
  const Cloth* c = cloth.get();
  if (c && placed_ && c->moves() == placedMoves_) return;
  UpdateVertices();
}

void GoalField::UpdateVertices() {
  Cloth* c = cloth.get();
  if (!c) return;
  placed_ = true;
  placedMoves_ = c->moves();
  // Copied into the field (it keeps its capacity, so this allocates only the first time).
  vertices.assign(c->vertices().begin(), c->vertices().end());
  Transform& t = transform();
  const int n = int(vertices.size());
  if (n > t.childCount())
    Log::ErrorOnce("goal-field-children",
                   "a goal net has fewer children than its cloth has vertices; the rest stay put");
  const int placed = n < t.childCount() ? n : t.childCount();
  for (int i = 0; i < placed; ++i) t.GetChild(i)->SetLocalPosition(vertices[size_t(i)]);
}

}  // namespace sk
