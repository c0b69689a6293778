/*
 * Answers a component's transform, name and tag from its owner, which must already be set.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"

namespace sk {

Transform& Component::transform() const {
  return owner_->transform();
}
const std::string& Component::name() const {
  return owner_->name;
}
const std::string& Component::tag() const {
  return owner_->tag;
}
bool Component::CompareTag(std::string_view t) const {
  return owner_->tag == t;
}

void Component::SetEnabled(bool enabled) {
  // Setting the same value again returns early, so OnEnabledChanged runs only on a real change.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  OnEnabledChanged();
}

}  // namespace sk
