// The four match scenes ("Offline", "Offline 1", "Freekick", "Test yourself") come from one
// builder; the mode, read from the scene's name, changes only what differs between them.
//
// Root objects, in order: Stadium, Goal, Main Camera (camera, music, Offline), AnimCam, Audio,
// Striker, Keeper, Ball, BallDots, GloveMarker, FruitSpawnPositions, FreekickPositions
// ("Freekick" only), Canvas (the HUD), MatchResult, ReplaySideCamera, ReplayNetCamera.
#pragma once

#include <future>
#include <vector>

#include "content/goal.h"
#include "content/hud.h"
#include "content/result_screen.h"
#include "match/pitch.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace sk {
class Animator;
class Camera;
class GameObject;
class Rigidbody;
class Scene;
class SceneManager;
class Transform;
}  // namespace sk

namespace sk::content {

/// Everything the builder made that a script is wired to (kept for tests and benchmarks).
struct MatchScene {
  MatchMode mode = MatchMode::Training;
  Ref<GameObject> mainCamera, animCam, striker, keeper, ball, matchResult;
  Ref<Transform> ballArrow, ballDots, glove, fruitSpawnPositions, randomPositionParent, shadow;
  Ref<Transform> keeperTrigger;
  Ref<Rigidbody> ballRb;
  Ref<Animator> strikerAnimator;
  Ref<AudioSource> penaltySound, announcer, startSound, firstPenalty, crowdCheer, whistle;
  Ref<AudioSource> momentCrowd;       // the roar or groan of a shot's moment
  Ref<Camera> replaySide, replayNet;  // the instant replay's, inactive between its pictures
  std::vector<Prefab> fruits;
  GoalParts goal;
  HudParts hud;
  ResultParts result;
};

/// Builds a match scene into `scene` by its name and wires every script's designer fields.
MatchScene BuildMatchScene(Scene& scene);

/// Registers the four match scenes with their builder.
void RegisterMatchScenes(SceneManager& scenes);

/// Starts making the match's sounds and avatar pictures on worker threads, so a scene built
/// meanwhile finds them made (or waits for the part still being made) and a windowed start
/// reaches its first frame sooner. The content is the same as made on the calling thread;
/// the futures wait for the workers when destroyed.
std::vector<std::future<void>> MakeMatchContentInBackground();

/// The free-kick spots: ball position and facing (towards the goal), in the order the camera
/// table of the striker expects.
struct FreekickSpot {
  Vec3 ball;
  float yaw;
};
const std::vector<FreekickSpot>& FreekickSpots();

}  // namespace sk::content
