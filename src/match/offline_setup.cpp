// The controller coming alive, scene start, the per-turn set-up and the intro of "Offline 1".
#include <string>

#include "actors/ball.h"
#include "actors/footballer.h"
#include "actors/goal_keeper.h"
#include "match/match_fx.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "platform/anim/animation.h"
#include "platform/core/app_state.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace sk {

Ref<Offline> Offline::instance_;

namespace {

// The player's view of the goal, and the view from behind it while the player keeps goal.
constexpr Vec3 kStrikerCamPos{0, 3.1f, -31.64f};
constexpr Vec3 kStrikerCamEuler{9, -180, 0};
constexpr Vec3 kKeeperCamPos{0, 5.47f, -63.57f};
constexpr Vec3 kKeeperCamEuler{20, 0, 0};
constexpr float kTurnFieldOfView = 32;
constexpr float kCurtainSeconds = 0.7f;
constexpr float kIntroSeconds = 10;

Routine PlayAfter(Ref<AudioSource> source, float seconds) {
  co_await WaitForSeconds(seconds);
  if (source) source->Play();
}

}  // namespace

const char* StatusName(Status s) {
  switch (s) {
    case Status::NONE:
      return "NONE";
    case Status::READY:
      return "READY";
    case Status::WAIT:
      return "WAIT";
    case Status::GOAL:
      return "GOAL";
    case Status::WIN:
      return "WIN";
    case Status::LOSE:
      return "LOSE";
    case Status::DRAW:
      return "DRAW";
    case Status::FINISH:
      return "FINISH";
  }
  return "NONE";
}

Offline::Offline()
    : goalSides(std::begin(kGoalZones), std::end(kGoalZones)), targetGoalForTest{1, 2, 3, 3, 3} {}

// [SECTION] Small helpers shared by the controller's files

Transform* Offline::Curtain() const {
  if (!canvas || canvas->transform().childCount() == 0) return nullptr;
  return canvas->transform().GetChild(canvas->transform().childCount() - 1);
}

Transform* Offline::Screen(std::initializer_list<int> path) const {
  if (screens.empty() || !screens[0]) return nullptr;
  return Child(&screens[0]->transform(), path);
}

void Offline::SetActive(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void Offline::SetControlsActive(bool on) {
  if (Transform* t = Screen({1})) t->gameObject().SetActive(on);
  if (Transform* t = Screen({2})) t->gameObject().SetActive(on);
}

void Offline::SetArrowActive(bool on) {
  if (ballArrow) ballArrow->gameObject().SetActive(on);
}

void Offline::FadeCurtainOut() {
  Transform* curtain = Curtain();
  Graphic* g = curtain ? curtain->GetComponent<Graphic>() : nullptr;
  if (!g) {
    isFading = false;
    return;
  }
  Ref<GameObject> curtainObj(curtain->gameObject());
  match_fx::Fade(*g, 0, kCurtainSeconds, Alive([this, curtainObj] {
    if (curtainObj) curtainObj->SetActive(false);
    isFading = false;
  }));
}

const SpritePtr& Offline::AvatarAt(int index, const char* key) {
  static const SpritePtr kNone;
  if (opponentAvatars.empty()) return kNone;
  if (index < 0 || index >= int(opponentAvatars.size())) {
    Log::ErrorOnce(std::string("match.avatar.") + key,
                   std::string("stored \"") + key + "\" = " + std::to_string(index) +
                       " is not an avatar; showing the first one");
    return opponentAvatars[0];
  }
  return opponentAvatars[size_t(index)];
}

const std::string& Offline::NameAt(int index) {
  static const std::string kNone;
  if (randomNames.empty()) return kNone;
  if (index < 0 || index >= int(randomNames.size())) {
    Log::ErrorOnce("match.botName", "stored \"botName\" = " + std::to_string(index) +
                                        " is not a handle; showing the first one");
    return randomNames[0];
  }
  return randomNames[size_t(index)];
}

// [SECTION] Lifecycle

void Offline::Awake() {
  mode = ActiveMatchMode();
  // The first live controller wins; one of an unloaded scene reads as none.
  if (!instance_) instance_ = Ref<Offline>(this);
}

void Offline::OnEnable() {
  if (match_profile::MusicOff()) {
    if (auto* music = GetComponent<AudioSource>()) music->SetEnabled(false);
  }
}

void Offline::Start() {
  // 1. What the controller finds for itself.
  camera = Ref<Camera>(GetComponent<Camera>());
  joystick = Ref<Joystick>(FindObjectOfType<Joystick>(true));
  if (Transform* shot = Screen({2}))
    shootButton = shot->gameObject().GetComponentInChildren<Button>(true);
  if (ballArrow) {
    if (Transform* mesh = ballArrow->GetChild(0)) {
      if (auto* r = mesh->GetComponent<Renderer>(); r && !r->materials().empty())
        arrowMaterial = r->materials()[0];  // this arrow's own instance
    }
  }

  // Leaves before this match began are not its business.
  leavesSeen = AppState::leaveCount();

  // 2. The player shoots first, straight ahead.
  myTime = true;
  arrowEuler = Vec3(0, 180, 0);
  if (ballDots) ballDots->SetEulerAngles(Vec3(0, 180, 0));
  pIndex = 0;

  // 3.
  if (ballSlider) {
    ballSlider->onValueChanged.AddListener([self = Ref<Offline>(this)](float) {
      if (self) self->BallSliderValueChange();
    });
  }

  // 4.
  status = Status::NONE;
  CheckOwner();
  isFading = true;

  // 5. The player on the score strip.
  if (Transform* t = Screen({0, 1, 0}))
    if (auto* text = t->GetComponent<Text>()) text->text = match_profile::Username();
  if (myAvatarImg) {
    myAvatarImg->SetEnabled(true);
    myAvatarImg->sprite = AvatarAt(match_profile::Avatar(), "avatar");
  }

  const bool penalty = mode == MatchMode::Penalty;
  const bool freekick = mode == MatchMode::Freekick;
  // 6. The drawn opponent in the matches against it.
  if (penalty || freekick) {
    opponentAvatarID = match_profile::BotAvatar();
    opponentNameID = match_profile::BotName();
    if (Transform* t = Screen({0, 3, 0}))
      if (auto* text = t->GetComponent<Text>()) text->text = NameAt(opponentNameID);
    if (opponentAvatarImg) {
      opponentAvatarImg->SetEnabled(true);
      opponentAvatarImg->sprite = AvatarAt(opponentAvatarID, "botAvatar");
    }
    if (match_profile::SoundOn() && !freekick && startSoundAS) startSoundAS->Play();
    if (penalty) {
      SetArrowActive(false);
      StartRoutine(AnimCamDisable());
    } else {
      SetActive(animCam, false);
      SetArrowActive(true);
      if (footballer)
        if (auto* f = footballer->GetComponent<Footballer>()) f->ResetPosRot();
      if (goalkeeper)
        if (auto* k = goalkeeper->GetComponent<GoalKeeper>()) k->ResetPosRot();
    }
  }

  // 7. The intro of "Offline 1" opens the curtain itself. Its pause button waits for the
  // first turn: the panel cannot be closed while the walk-in tweens run.
  if (!penalty) FadeCurtainOut();
  if (penalty) SetActive(pauseBtnObj, false);
  SetControlsInteractable(StrikerControlsLive());

  // 8.
  if (mode == MatchMode::Test) shootPower = 20;

  // 9. Better shoes bend the path further and raise the top of the power bar.
  const pitch::ShoeEffect shoe = pitch::ShoeEffectOf(match_profile::ShoesSelected());
  if (shoe.known) {
    if (ballSlider) {
      if (!shoe.curveSlider) {
        ballSlider->gameObject().SetActive(false);
      } else {
        ballSlider->minValue = -shoe.curveRange;
        ballSlider->maxValue = shoe.curveRange;
      }
    }
    shootPowerMultiplier = shoe.powerTop;
  }
  // Any other index leaves the slider as designed and the bar's top at 0.
}

// [SECTION] The turn set-up

void Offline::CheckOwner() {
  // 1.
  if (match_profile::SoundOn() && penaltySound) StartRoutine(PlayAfter(penaltySound, 1));

  // 2.
  if (gloveObj) gloveObj->gameObject().SetActive(false);
  if (camera) camera->fieldOfView = kTurnFieldOfView;
  if (joystick) joystick->ResetToCenter();

  // 3. Straight ahead, with a straight path.
  arrowEuler = Vec3(0, 180, 0);
  if (ballArrow) ballArrow->SetEulerAngles(Vec3(0, 180, 0));
  if (ballDots) ballDots->SetEulerAngles(Vec3(0, 180, 0));
  pIndex = 0;
  if (ballSlider) ballSlider->SetValue(0);
  RefreshCurve(0);

  // 4.
  goalkeeperCanCatch = canCatch = shoot = goal = running = false;
  lastSide.clear();
  // At the start of "Offline 1" the striker's walk-in owns its animation, whichever of the two
  // scripts started first.
  const bool walkIn = status == Status::NONE && mode == MatchMode::Penalty;
  if (footballerAnimator && !walkIn) footballerAnimator->Play("Idle-0");

  // 5. Roles. The actors' ResetPosRot below read the isLocal flags set here.
  Footballer* striker = footballer ? footballer->GetComponent<Footballer>() : nullptr;
  GoalKeeper* keeper = goalkeeper ? goalkeeper->GetComponent<GoalKeeper>() : nullptr;
  if (keeper) keeper->isLocal = !myTime;
  if (striker) striker->isLocal = myTime;
  SetActive(detectGoalkeeper, !myTime);
  SetActive(detectFootballer, myTime);
  isFootballer = myTime;
  transform().SetPosition(myTime ? kStrikerCamPos : kKeeperCamPos);
  transform().SetEulerAngles(myTime ? kStrikerCamEuler : kKeeperCamEuler);
  SetControlsActive(myTime);
  if (myTime) {
    if (status != Status::NONE) SetArrowActive(true);
  } else {
    SetArrowActive(false);
    StartRoutine(AIFootballerShoot());
  }

  // 6. The actors and the state, by mode.
  Ball* ballScript = ball ? ball->GetComponent<Ball>() : nullptr;
  if (mode == MatchMode::Training || mode == MatchMode::Test) {
    if (striker) striker->ResetPosRot();
    if (keeper) keeper->ResetPosRot();
    if (ballScript) ballScript->ResetPosRot();
    SetActive(pauseBtnObj, true);
    status = Status::READY;
  } else if (mode == MatchMode::Penalty || mode == MatchMode::Freekick) {
    if (status == Status::NONE) {
      // Before the first turn: the walk-in or the free-kick start places the actors.
      if (striker) striker->ChangeClothes();
    } else {
      if (striker) striker->ResetPosRot();
      if (keeper) keeper->ResetPosRot();
      if (mode == MatchMode::Penalty && ballScript) ballScript->ResetPosRot();
      status = Status::READY;
      SetActive(pauseBtnObj, true);
    }
  }
}

// [SECTION] The intro of "Offline 1"

Routine Offline::AnimCamDisable() {
  co_await WaitForSeconds(kIntroSeconds);
  SetActive(animCam, false);
  Transform* curtain = Curtain();
  Graphic* g = curtain ? curtain->GetComponent<Graphic>() : nullptr;
  if (!g) co_return;
  curtain->gameObject().SetActive(true);
  Ref<Graphic> curtainRef(g);
  match_fx::Fade(*g, 1, kCurtainSeconds, Alive([this, curtainRef] {
    if (footballer)
      if (auto* f = footballer->GetComponent<Footballer>()) f->ResetPosRot();
    if (!curtainRef) return;
    match_fx::Fade(*curtainRef, 0, kCurtainSeconds, Alive([this, curtainRef] {
      if (curtainRef) curtainRef->gameObject().SetActive(false);
      isFading = false;
      status = Status::READY;
      SetArrowActive(true);
      SetActive(pauseBtnObj, true);
      if (match_profile::SoundOn() && firstPenaltyAS) firstPenaltyAS->Play();
    }));
  }));
}

}  // namespace sk
