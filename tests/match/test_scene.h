// A small match scene for the match and actor tests: every object and child path the scripts
// rely on, with plain boxes for looks. The same builder serves the four match scenes; the
// scene name picks the mode.
#pragma once

#include <string>

namespace sk {

class Engine;
class Scene;

/// World layout of the test pitch (the goal line at z = -52.5, the spot 11 m out).
namespace test_pitch {
inline constexpr float kGoalLineZ = -52.5f;
inline constexpr float kSpotZ = -41.5f;
inline constexpr float kBallRadius = 0.11f;
inline constexpr float kGoalHalfWidth = 3.66f;
inline constexpr float kGoalHeight = 2.44f;
/// Seconds from the start of a run-up to its kick event.
inline constexpr float kKickEventTime = 1.2f;
}  // namespace test_pitch

void BuildTestMatchScene(Scene& scene);

/// Registers the builder under "Offline", "Offline 1", "Freekick" and "Test yourself".
void RegisterTestMatchScenes(Engine& engine);

}  // namespace sk
