// The front end's tables for the automation driver: every operation and field of Menu and
// Language.
#pragma once

namespace sk {

/// Registers the Menu and Language tables; the app calls it once at start-up.
void RegisterMenuExposure();

}  // namespace sk
