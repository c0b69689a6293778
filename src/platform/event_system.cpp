#include "platform/event_system.h"

namespace sk {
void EventSystem::Process() {}
}  // namespace sk
