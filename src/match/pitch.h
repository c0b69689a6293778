// What the match scenes and the scripts that play them agree on: the four kinds of match and
// their scene names, where everything stands on the pitch, the run-up, the animation events
// the actors listen for, and the limits of a shot. The scene builders lay the pitch out from
// these numbers and the scripts play on it with the same ones.
#pragma once

#include <string_view>

#include "platform/core/math.h"

namespace sk {

// --- The kinds of match ---

enum class MatchMode { None, Training, Penalty, Freekick, Test };

/// Scene names; the mode of a match is the name of the scene it is played in.
inline constexpr std::string_view kSceneTraining = "Offline";
inline constexpr std::string_view kScenePenalty = "Offline 1";
inline constexpr std::string_view kSceneFreekick = "Freekick";
inline constexpr std::string_view kSceneTest = "Test yourself";
inline constexpr std::string_view kSceneMenu = "Menu";

/// "Offline", "Offline 1", "Freekick", "Test yourself"; "" for None.
const char* SceneName(MatchMode mode);
/// The mode of a scene name; None for a scene that is not a match.
MatchMode ModeOf(std::string_view sceneName);
/// The mode of the scene being played now. Scripts ask this once, when they come alive.
MatchMode ActiveMatchMode();
/// The opponent is a drawn bot with a name and face in these modes.
inline bool HasDrawnOpponent(MatchMode m) {
  return m == MatchMode::Penalty || m == MatchMode::Freekick;
}

namespace pitch {

inline constexpr float kGoalLineZ = -52.5f;
inline constexpr float kGoalWidth = 7.32f;   // between the posts' inner edges
inline constexpr float kGoalHeight = 2.44f;  // ground to the bar's lower edge
inline constexpr float kPostRadius = 0.06f;
inline constexpr float kNetDepth = 2.0f;
// How far the cloth back of the net hangs in front of the solid back: the room a shot has to
// make it bulge.
inline constexpr float kNetClothRoom = 0.45f;
inline constexpr float kPitchHalfWidth = 34.f;
inline constexpr float kPitchHalfLength = 52.5f;

inline constexpr float kBallRadius = 0.11f;
inline constexpr float kBallMass = 0.43f;
inline constexpr Vec3 kPenaltySpot{0, kBallRadius, kGoalLineZ + 11.f};  // z = -41.5

// --- The run-up ---
/// The run-up spot lies this far behind the ball and this far to the side.
inline constexpr float kRunUpBack = 2.6f;
inline constexpr float kRunUpSide = 1.4f;
/// The run-up's length on the ground, spot to ball (sqrt(2.6^2 + 1.4^2)).
inline constexpr float kRunUpDistance = 2.95f;
/// The speed at which the match carries the striker to the ball, metres per second.
inline constexpr float kRunUpSpeed = 2.f;
/// The walk-in of "Offline 1" carries the ball to here, just behind the spot, to put it down.
inline constexpr Vec3 kWalkInBallDrop{0, 0, -41.6f};

// The striker's run-up spots, 2.95 m from the ball: left is the striker's left (+x).
inline constexpr Vec3 kStartPosL{kRunUpSide, 0, kPenaltySpot.z + kRunUpBack};
inline constexpr Vec3 kStartPosR{-kRunUpSide, 0, kPenaltySpot.z + kRunUpBack};
inline constexpr float kStartRotL = -151.7f;  // facing the ball from the left spot
inline constexpr float kStartRotR = 151.7f;
/// Where the walk-in of the penalty match begins, near the centre circle.
inline constexpr Vec3 kWalkInStart{-2.5f, 0, -30.5f};

// The keeper's place on the line, facing the striker (+z).
inline constexpr Vec3 kKeeperPos{0, 0, kGoalLineZ + 0.45f};
inline constexpr Vec3 kKeeperWalkInStart{6.5f, 0, kGoalLineZ + 2.5f};

/// The goal-zone slab stands just in front of the keeper, so the aim ray names a zone before
/// it can meet the keeper's body.
inline constexpr float kZoneCentreZ = kGoalLineZ + 1.25f;
inline constexpr float kZoneDepth = 0.4f;
/// The zones are the goal mouth as seen from the spot, shrunk onto the slab: an aim ray that
/// names a zone carries the ball's centre under the bar and inside the posts at the line.
inline constexpr float kZoneShrink =
    (kPenaltySpot.z - kZoneCentreZ) / (kPenaltySpot.z - kGoalLineZ);
inline constexpr float kZoneGridWidth = (kGoalWidth - 2 * kBallRadius) * kZoneShrink;
/// From the grass (a ball rolled along it stays low) to the bar as the ball's centre meets it.
inline constexpr float kZoneGridTop = kBallRadius + (kGoalHeight - 2 * kBallRadius) * kZoneShrink;

// The match camera's two poses.
inline constexpr Vec3 kStrikerCamPos{0, 3.1f, -31.64f};
inline constexpr Vec3 kStrikerCamEuler{9, -180, 0};
inline constexpr Vec3 kKeeperCamPos{0, 5.47f, -63.57f};
inline constexpr Vec3 kKeeperCamEuler{20, 0, 0};

// The trajectory marker's control points in its own frame (its +z runs towards the goal once
// it is turned by 180 degrees): the end lies 1.5 m past the goal line, and the path runs
// straight along the aim, so the ball goes where the aim ray names. The middle point lies
// nearer the goal than halfway, so a curved shot bends late, past the keeper's reach.
inline constexpr Vec3 kCurveStart{0, 0, 0};
inline constexpr Vec3 kCurveMiddle{0, 0, 9.f};
inline constexpr Vec3 kCurveEnd{0, 0, 12.5f};
inline constexpr int kPathDots = 17;

// --- Animation events the actors listen for ---
inline constexpr const char* kKickEvent = "ShootBall";
inline constexpr const char* kDropBallEvent = "DropBall";

// --- The shot ---
inline constexpr float kMaxSideways = 30;   // aim, degrees at a full sideways push
inline constexpr float kMaxElevation = 20;  // aim, degrees at a full upward push
inline constexpr float kBasePower = 13;     // power of an empty bar, metres per second
inline constexpr float kPowerRange = 14;    // added by a full bar
inline constexpr float kTestPower = 20;     // "Test yourself" has no power bar
/// How far the curve slider's full value moves the path's middle point sideways, metres.
inline float CurveReach(MatchMode mode) {
  return mode == MatchMode::Freekick ? 5.f : 1.5f;
}
/// The bot's shots keep inside the same limits: within half the sideways aim, and a free
/// kick bent at most 70% of the slider's reach (all of it in a penalty).
inline constexpr float kBotMaxSideways = kMaxSideways / 2;
inline float BotCurveReach(MatchMode mode) {
  return mode == MatchMode::Freekick ? 3.5f : CurveReach(mode);
}

/// What a pair of boots does to the striker's shots: whether the curve slider is on show and
/// how far it reaches either way, and the top of the power bar. Pairs 0 (and none chosen,
/// -1) and 1 have no slider; 2 to 9 widen it and raise the bar, 9 most of all. Any other
/// index is not a pair (`known` false): the match then leaves the slider as designed.
struct ShoeEffect {
  bool known = false;
  bool curveSlider = false;
  float curveRange = 0;
  float powerTop = 0;
};
inline ShoeEffect ShoeEffectOf(int shoe) {
  if (shoe == -1 || shoe == 0) return {true, false, 0, 0.2f};
  if (shoe == 1) return {true, false, 0, 0.3f};
  if (shoe >= 2 && shoe <= 9)
    return {true, true, 0.3f + 0.2f * float(shoe - 2),
            shoe == 9 ? 1.2f : 0.4f + 0.1f * float(shoe - 2)};
  return {};
}

}  // namespace pitch
}  // namespace sk
