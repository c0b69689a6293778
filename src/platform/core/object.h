// Every scene object and component is an Object with a generation-checked id. Ref<T> is the
// weak handle the game keeps across frames: it reads as null once its object is destroyed.
#pragma once

#include <cstdint>

namespace sk {

struct ObjectId {
  uint32_t index = 0;  // 0 is never used, so a default id is null
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }  // identity never copies
  virtual ~Object();

  ObjectId id() const { return id_; }

  /// The live object with this id, or null.
  static Object* Resolve(ObjectId id);

 private:
  ObjectId id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
  Ref(T& object) : id_(static_cast<const Object&>(object).id()) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }

 private:
  ObjectId id_;
};

}  // namespace sk
