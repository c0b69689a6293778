// The moment of a shot: a large "GOAL!", "SAVED!" or "MISSED!" banner, the crowd's roar or
// groan and a short punch of the match camera, then, after a goal or a save, the instant replay
// (below). It all happens inside the wait the turn cycle keeps after each commit and
// only watches the controller: nothing it does is booked, and the lamps, the score, the turn
// order, the coins and the timings of the turn cycle are the same with or without it.
//
// When is a shot decided? No code decides a save (the keeper's body is physical), so the moment
// reads the match as a viewer would: a goal is a goal at once; a shot the keeper touched and
// that is not in after a short while is a save; any other shot not in a while after the kick is
// a miss. A ball that still goes in afterwards turns the banner into "GOAL!", as the booking
// will count it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/offline.h"
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Camera;
class GameObject;
class Offline;
class Text;
class Transform;

/// The instant replay after a goal or a save: the shot's recorded poses of the ball, the keeper
/// and the striker, played again at a third of the speed from a camera beside the goal (and,
/// for a goal, one in the net). The recorded poses are put on the figures only for the picture
/// being drawn and the live ones are back before anything else runs, so the match under it goes
/// on untouched.
struct ReplayPose {
  float time = 0;
  std::vector<Vec3> position;  // local, one per transform of the ball, keeper and striker
  std::vector<Quat> rotation;
};

enum class ReplayCamera { None, Side, Net };

enum class ShotMoment { None, Goal, Saved, Missed };
const char* ShotMomentName(ShotMoment m);

class MatchMoment : public Behaviour {
 public:
  MatchMoment();
  ~MatchMoment() override;

  // Wired by the scene builder.
  Ref<GameObject> banner;  // the banner's panel, shown for the moment
  Ref<Text> bannerText;
  Ref<GameObject> replayMark;         // "REPLAY" and the skip hint, shown while a replay runs
  Ref<AudioSource> crowdAS;           // the roar and the groan are one-shots on it
  Ref<Camera> sideCamera, netCamera;  // inactive but while a replay picture is drawn
  AudioClipPtr roarClip, groanClip;
  std::string goalWord = "GOAL!", savedWord = "SAVED!", missedWord = "MISSED!";

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Instant replays are shown (the app turns them on in a window, off headless and under
  /// autoplay, as the settings say). Off by default.
  static bool replaysOn;
  /// A replay is playing; the recorded pose drawn now and the camera it is drawn from.
  bool replaying() const { return replaying_; }
  int replayShown() const { return replayShown_; }
  ReplayCamera replayCamera() const { return replayCamera_; }
  /// The shot's recorded poses, oldest first, and which of them the last replay started from.
  const std::vector<ReplayPose>& recordedPoses() const { return poses_; }
  int replayFirst() const { return replayFirst_; }
  int replayCount() const { return replayCount_; }
  /// The transforms a pose covers, in its order: the ball's, the keeper's and the striker's.
  std::vector<Transform*> PosedTransforms() const;
  /// Ends the replay now (a tap or a key).
  void SkipReplay();

  /// The moment of the shot under way (None before it is decided and after its booking).
  ShotMoment moment() const { return moment_; }
  /// Moments shown since the scene started, in order (for tests and the driver).
  int momentCount() const { return momentCount_; }
  ShotMoment lastMoment() const { return lastMoment_; }

 private:
  void BeginShot(const Offline& o);
  void Decide(Offline& o, float now);
  void Show(Offline& o, ShotMoment m, float now);
  void EndShot();
  void Punch(float now, float strength);
  void ApplyPunch(float now);
  void CapturePose(float now);
  void StartReplay(float now);
  void AdvanceReplay(float now);
  void StopReplay();
  void AroundRender(bool before);

  bool watching_ = false;  // a shot is under way and not booked yet
  Status lastStatus_ = Status::NONE;
  int shot_ = -1;  // totalShoot at the commit: the booking raises it
  float commitAt_ = 0, kickAt_ = -1, touchAt_ = -1, momentAt_ = -1, waitSeconds_ = 0;
  ShotMoment moment_ = ShotMoment::None, lastMoment_ = ShotMoment::None;
  int momentCount_ = 0;

  // The camera punch: a quick narrowing of the field of view and back.
  Ref<Camera> punchCamera_;
  float punchAt_ = -1, punchStrength_ = 0, punchBase_ = 0, punchWritten_ = 0;

  // The instant replay.
  Ref<GameObject> ballRoot_, keeperRoot_, strikerRoot_;
  std::vector<ReplayPose> poses_;
  bool capturing_ = false;
  float replayAt_ = -1;    // when the replay is due to start
  float replayEndBy_ = 0;  // the latest it may run: before the curtain books the shot
  bool replayGoal_ = false;
  bool replaying_ = false;
  int replayFirst_ = 0, replayLast_ = 0, replayTick_ = 0, replayShown_ = -1, replayCount_ = 0;
  ReplayCamera replayCamera_ = ReplayCamera::None;
  ReplayPose live_;  // the live poses, kept while a replay picture is drawn
  bool swapped_ = false;
};

}  // namespace sk
