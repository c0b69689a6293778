#include "platform/input.h"

namespace sk {
void Input::BeginFrame() {}
}  // namespace sk
