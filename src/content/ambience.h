// The stadium's life around a match: the fog of each kind of match, the crowd's endless
// chain of recordings, and the aim's heading drawn flat on the grass.
#pragma once

#include "match/pitch.h"

namespace sk {
class Scene;
class Transform;
}  // namespace sk

namespace sk::content {

/// Adds "Fog" (FogController), "StadiumFX" (the crowd: child 1 its audio source) and, under
/// the aim arrow, "AimHeading": a ground line that turns with the arrow's heading only.
void BuildAmbience(Scene& scene, MatchMode mode, Transform& ballArrow);

}  // namespace sk::content
