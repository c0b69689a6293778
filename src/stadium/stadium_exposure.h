// The stadium scripts' tables for the automation driver: the fields of GoalField, Board,
// StadiumFX, FogController and CameraFollow, and FogController's SetFog. Each class answers
// with its first live instance in the scene.
#pragma once

namespace sk {

/// Registers the five tables; the app calls it once at start-up.
void RegisterStadiumExposure();

}  // namespace sk
