// The match controller: one per match scene, on the main camera. It runs the whole shoot-out:
// the turn set-up, the player's aim and shot, the bot's shots, the outcome of each shot, the
// turn change and the end of the match. The striker, the keeper and the ball call back into it.
//
// The class spans several files by concern:
//   offline_setup.cpp    coming alive, scene start, the turn set-up, the intro camera
//   offline_shot.cpp     aiming, the curve, the power bar, the commit, the kick, the steering
//   offline_outcome.cpp  the keeper's dive orders, goals, outs, the turn change
//   offline_bot.cpp      the bot's shots
//   offline_end.cpp      the result screen, coins and levels, pause, leaving, connection panel
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "match/pitch.h"
#include "platform/asset/texture.h"
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"

namespace sk {

class Animator;
class Button;
class Camera;
class GameObject;
class Image;
class Joystick;
class Rigidbody;
class Slider;
class Transform;

/// The match state. Only NONE, READY, WAIT and FINISH are ever assigned.
enum class Status : int32_t { NONE, READY, WAIT, GOAL, WIN, LOSE, DRAW, FINISH };
const char* StatusName(Status s);
inline const char* EnumName(Status s) {
  return StatusName(s);
}

/// The nine goal zones, in the order the bot keeper's random dive indexes them.
inline constexpr const char* kGoalZones[9] = {"LeftDown",  "LeftMid",  "LeftUp",
                                              "MidDown",   "MidMid",   "MidUp",
                                              "RightDown", "RightMid", "RightUp"};

class Offline : public Behaviour {
 public:
  Offline();

  /// The single live controller; null before a match scene publishes one and after it goes.
  static Offline* Instance() { return instance_.get(); }
  static Ref<Offline> instance_;

  // --- Fields, in declaration order. Designer fields are wired by the scene builder. ---
  Status status = Status::NONE;
  /// The kind of match, from the scene's name when the controller comes alive.
  MatchMode mode = MatchMode::None;
  Ref<GameObject> ball;
  Ref<GameObject> goalkeeper;
  Ref<GameObject> footballer;
  Ref<GameObject> matchResult;
  Ref<GameObject> canvas;
  Ref<GameObject> animCam;
  Ref<GameObject> pauseBtnObj;
  Ref<GameObject> detectGoalkeeper;
  Ref<GameObject> detectFootballer;
  Ref<Transform> ballArrow;
  Ref<Transform> gloveObj;
  Ref<Transform> fruitSpawnPositions;
  Ref<Rigidbody> ballRb;
  Ref<Image> myAvatarImg;
  Ref<Image> opponentAvatarImg;
  Ref<Slider> ballSlider;
  bool shoot = false;
  bool isFootballer = false;
  bool goal = false;
  bool running = false;
  bool isFading = false;
  bool myTime = false;
  bool setShootPower = false;
  bool increaseShoot = false;
  bool goalkeeperCanCatch = false;
  bool canCatch = false;
  // The counters and the private state below are kept public so the automation driver and
  // the tests can read them; nothing outside the controller writes them.
  int32_t myShootCount = 0;
  int32_t botShootCount = 0;
  int32_t totalShoot = 0;
  int32_t myGoal = 0;
  int32_t botGoal = 0;
  int32_t opponentAvatarID = 0;
  int32_t opponentNameID = 0;
  Vec3 arrowEuler{0};
  Ref<Animator> footballerAnimator;
  std::vector<Ref<GameObject>> screens;
  std::vector<Prefab> fruitsPrefab;
  float shootPower = 10;
  float shootFillAmount = 0;
  SpritePtr lampEmpty, lampGoal, lampOut;
  std::vector<std::string> goalSides;
  std::string lastSide;
  bool pause = false;
  Ref<Camera> camera;
  Ref<Joystick> joystick;
  MaterialPtr arrowMaterial;
  Ref<AudioSource> penaltySound;
  Ref<AudioSource> announcerAS;
  Ref<AudioSource> startSoundAS;
  Ref<AudioSource> firstPenaltyAS;
  Ref<AudioSource> crowdedAS;
  Ref<AudioSource> whistleAS;
  AudioClipPtr penaltyClip;
  AudioClipPtr normalGoalSound;
  AudioClipPtr awesomeGoalSound1, awesomeGoalSound2;
  std::vector<SpritePtr> opponentAvatars;
  std::vector<std::string> randomNames;
  std::vector<int32_t> targetGoalForTest;
  Ref<GameObject> winRibbonObj, loseRibbonObj;
  float shootPowerMultiplier = 0;
  Ref<Transform> randomPositionParent;
  Ref<GameObject> rewardBtn;
  Vec3 camOffset{0};
  int32_t pIndex = 0;
  Vec3 targetPos{0};
  float targetDist = 0;
  Ref<Transform> ballDots;
  RaycastHit hit;  // read only right after the cast; its collider pointer is not kept
  std::string shootSide;
  Vec3 hitPoint{0};

  // --- Engine callbacks ---
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // --- Set-up ---
  /// The turn set-up: roles from myTime, camera, controls and the actors' places.
  void CheckOwner();
  /// The intro of "Offline 1": 10 s of the intro camera, then a fade to the first turn.
  Routine AnimCamDisable();

  // --- Aiming and the shot ---
  void BallSliderValueChange();
  /// Bends the path by `val` and lays the path dots out on it.
  void RefreshCurve(float val);
  static Vec3 CalculateCurve(float t, Vec3 p0, Vec3 p1, Vec3 p2);
  /// The striker's controls take input: the player's shot is set up and waits (status
  /// READY, or the first free kick, which is taken with the status still NONE). Before that,
  /// during the intro of "Offline 1" in particular, the stick, the slider and the shoot button
  /// accept nothing.
  bool StrikerControlsLive() const;
  /// Ignored while the striker's controls are not live.
  void ShootBtnDown();
  /// Ignored while the striker's controls are not live.
  void ShootBtnUp();
  /// Commits a shot (the player's or the bot's): aim ray, turn change, run-up.
  void ShootBtn();
  void OnUpdateFoV(float val);
  /// The kick: starts the steered flight.
  void ShootBall();

  // --- Outcome and turns ---
  void GoalkeeperCatchBool();
  int getSide(const std::string& gSide) const;
  void GoalkeeperCatch(const std::string& side);
  void GoalieGlove(Vec3 point);
  void Goal(const std::string& gfside);
  void Outside();
  Routine OutsideEffectCoro();
  Routine RestartGameCoro();
  /// How long the turn change lets a shot play out before booking it: 7 s in the penalty and
  /// free-kick matches, 5 s in training and the test levels.
  float TurnWaitSeconds() const;

  // --- The bot ---
  Routine AIFootballerShoot();

  // --- The end, pause and leaving ---
  void LevelPassed();
  void LevelFailed();
  void MatchOver();
  void PauseBtn();
  void PauseNoBtn();
  void PauseYesBtn();
  void MenuBtn();
  void Reward2X();
  void MenuBtnWatchedRewarded();
  void OpenMenu();
  void ConnectionProblem(int type);
  void ConnectionProblemCloseBtn();

  /// The message of the connection panel for a type and language ("" when unknown).
  static std::string ConnectionMessage(int type, int language);
  /// The connection-problem messages by type (0 internet, 1 server), one text per language;
  /// the scene builder fills them from the game's words table.
  static std::vector<std::string> connectionMessages[2];

 private:
  Ref<Button> shootButton;    // found at Start in the shot controls
  int leavesSeen = 0;         // AppState's leave count this controller has answered
  bool pauseOnLeave = false;  // the player left; pause as soon as the match may pause

  /// Opens the pause panel once the player has left the game (another window took the
  /// focus, the window was minimised, the app went to the background) during a live turn.
  void PauseIfLeft();

  /// Makes the stick, the slider and the shoot button answer to input or not.
  void SetControlsInteractable(bool on);
  Transform* Curtain() const;
  Transform* Screen(std::initializer_list<int> path) const;
  void SetControlsActive(bool on);
  void SetArrowActive(bool on);
  void SetActive(const Ref<GameObject>& o, bool on);
  void FadeCurtainOut();
  void SetLamp(int row, int index, const SpritePtr& sprite);
  void CommonEndSetup();
  void DressModel(Transform* root, bool player);
  void ShowPlayerOnPanel(Transform* panel);
  /// The test-level result screen with the player's model dressed; returns the model and sets
  /// `panel` to the result panel.
  Transform* OpenLevelResult(Transform*& panel);
  /// Fades the result panel's own curtain out; then the HUD goes and `show` poses the figures.
  void RevealResult(Transform* panel, std::function<void()> show);
  /// The ribbon of the outcome, and the double-reward button with the win ribbon.
  void ShowRibbons(bool won);
  const SpritePtr& AvatarAt(int index, const char* key);
  const std::string& NameAt(int index);
  int TestTarget();
  /// Wraps a completion step so it runs only while this controller is alive.
  template <class F>
  std::function<void()> Alive(F f) {
    return [self = Ref<Offline>(this), f]() {
      if (self) f();
    };
  }
};

}  // namespace sk
