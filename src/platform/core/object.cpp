/*
 * Maps ids to live objects through one table of slots. Construction takes a slot, destruction
 * empties it and raises its generation, and Resolve compares generations, so an old id does not
 * reach the slot's next user.
 */
#include "platform/core/object.h"

#include <vector>

namespace sk {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// Main-thread only, like every scene object.
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<uint32_t> freeList;
};
Table& T() {
  static Table t;
  return t;
}
ObjectId Register(Object* o) {
  Table& t = T();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = uint32_t(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = o;
  return {index, t.slots[index].generation};
}
}  // namespace

Object::Object() : id_(Register(this)) {}
// A copy is a separate object and registers under its own id.
Object::Object(const Object&) : id_(Register(this)) {}

Object::~Object() {
  Table& t = T();
  Slot& s = t.slots[id_.index];
  s.object = nullptr;
  // After slot 5 goes from generation 1 to 2, the old id {5, 1} resolves to null. This runs after
  // derived destructors, so the id still resolves during them.
  ++s.generation;
  t.freeList.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
  if (id.index == 0) return nullptr;
  Table& t = T();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace sk
