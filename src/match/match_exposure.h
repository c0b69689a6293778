// The match scripts' tables for the automation driver: every operation and field of Offline,
// Footballer, GoalKeeper and Ball.
#pragma once

namespace sk {

/// Registers the four tables; the app calls it once at start-up.
void RegisterMatchExposure();

}  // namespace sk
