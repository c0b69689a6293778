// The shot: aiming with the joystick, the curve, the power bar, press and release, the commit,
// the run-up, the kick and the steering of the ball along the path dots.
#include <algorithm>
#include <cmath>

#include "actors/footballer.h"
#include "match/match_fx.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "platform/anim/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace sk {

using namespace pitch;

namespace {

constexpr float kDotStep = 0.0625f;  // 1/16: seventeen dots from start to end point
constexpr float kDotReach = 1.9f;    // horizontal distance at which the next dot is taken
constexpr float kZoomFrom = 32, kZoomTo = 23, kZoomSeconds = 1;

}  // namespace

// [SECTION] Every frame: aiming, the power bar, the run-up

void Offline::Update() {
  PauseIfLeft();
  SetControlsInteractable(StrikerControlsLive());

  // Aiming runs through the run-up, so the path follows the stick until the kick.
  if (!shoot && isFootballer && joystick) {
    const Vec2 d = joystick->Direction();
    arrowEuler.y = d.x * kMaxSideways;
    // The stick only raises the aim; letting it come back lowers it again.
    if (d.y >= 0) arrowEuler.x = d.y * kMaxElevation;
    if (mode == MatchMode::Freekick) {
      if (ballArrow) ballArrow->SetLocalEulerAngles(Vec3(arrowEuler.x, arrowEuler.y + 180, 0));
      const float ballYaw = ball ? ball->transform().eulerAngles().y : 0;
      if (ballDots) ballDots->SetEulerAngles(Vec3(-arrowEuler.x, ballYaw + arrowEuler.y, 0));
    } else {
      if (ballArrow) ballArrow->SetEulerAngles(arrowEuler);
      if (ballDots) ballDots->SetEulerAngles(Vec3(-arrowEuler.x, arrowEuler.y + 180, 0));
    }
  }

  const float dt = Time::deltaTime();
  if (setShootPower) {
    // The bar sweeps up and down at one unit per second between 0 and the shoes' top.
    if (increaseShoot) {
      shootFillAmount += dt;
      if (shootFillAmount >= shootPowerMultiplier) {
        shootFillAmount = shootPowerMultiplier;
        increaseShoot = false;
      }
    } else {
      shootFillAmount -= dt;
      if (shootFillAmount <= 0) {
        shootFillAmount = 0;
        increaseShoot = true;
      }
    }
    if (arrowMaterial) arrowMaterial->SetFloat("_Fill", shootFillAmount);
  }

  if (running && footballer && ballRb) {
    Transform& t = footballer->transform();
    t.SetPosition(MoveTowards(t.position(), ballRb->position(), kRunUpSpeed * dt));
  }
}

// [SECTION] The curve

void Offline::BallSliderValueChange() {
  if (ballSlider) RefreshCurve(ballSlider->value());
}

void Offline::RefreshCurve(float val) {
  if (!ballDots) return;
  Transform* dots = ballDots->GetChild(0);
  Transform* start = Child(ballDots.get(), {1, 0});
  Transform* middle = Child(ballDots.get(), {1, 1});
  Transform* end = Child(ballDots.get(), {1, 2});
  if (!dots || !start || !middle || !end) return;
  const float k = pitch::CurveReach(mode);
  Vec3 m = middle->localPosition();
  middle->SetLocalPosition(Vec3(k * val, m.y, m.z));
  const Vec3 p0 = start->localPosition(), p1 = middle->localPosition(), p2 = end->localPosition();
  for (int i = 0; i < dots->childCount(); ++i)
    dots->GetChild(i)->SetLocalPosition(CalculateCurve(float(i) * kDotStep, p0, p1, p2));
}

Vec3 Offline::CalculateCurve(float t, Vec3 p0, Vec3 p1, Vec3 p2) {
  const float u = 1 - t;
  return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

// [SECTION] Press, release and the commit

bool Offline::StrikerControlsLive() const {
  if (!isFootballer) return false;
  return status == Status::READY || (status == Status::NONE && mode == MatchMode::Freekick);
}

void Offline::SetControlsInteractable(bool on) {
  if (joystick) joystick->interactable = on;
  if (ballSlider) ballSlider->interactable = on;
  if (shootButton) shootButton->interactable = on;
}

void Offline::ShootBtnDown() {
  // A press before the turn is set up would kick the ball the striker is still carrying in.
  if (!StrikerControlsLive()) return;
  if (mode == MatchMode::Test) return;
  setShootPower = true;
  increaseShoot = true;
}

void Offline::ShootBtnUp() {
  if (!StrikerControlsLive()) return;
  if (mode != MatchMode::Test) {
    setShootPower = false;
    increaseShoot = false;
    // The power is the fill shown at the moment of release, rising or falling.
    const float f = arrowMaterial ? arrowMaterial->GetFloat("_Fill") : 0;
    shootPower = kBasePower + kPowerRange * std::clamp(f, 0.f, 1.f);
    shootFillAmount = 0;
  } else {
    shootPower = kTestPower;
  }
  ShootBtn();
}

void Offline::ShootBtn() {
  // 1.
  SetControlsActive(false);
  // 2. The player's run-up zooms in; the bot's does not.
  if (isFootballer) {
    match_fx::Value(transform(), kZoomFrom, kZoomTo, kZoomSeconds,
                    [self = Ref<Offline>(this)](float v) {
                      if (self) self->OnUpdateFoV(v);
                    });
  }
  // 3.
  SetActive(pauseBtnObj, false);
  // 4. The aim ray names the zone the keeper will dive to; goal zones are triggers.
  if (ballArrow) {
    Ray ray{ballArrow->position(), -ballArrow->forward()};
    if (Physics::Raycast(ray, hit)) {
      shootSide = hit.collider ? hit.collider->gameObject().name : std::string();
      hitPoint = hit.point;
    }
    hit.collider = nullptr;  // the record outlives this frame; its collider may not
  }
  // 5.
  StartRoutine(RestartGameCoro());
  // 6.
  status = Status::WAIT;
  running = true;
  // 7. The run-up, which carries the kick event.
  if (footballerAnimator) {
    const char* state = "LRun";
    if (isFootballer) {
      if (mode != MatchMode::Freekick && match_profile::Striker() != 0) state = "RRun";
    } else {
      Footballer* f = footballer ? footballer->GetComponent<Footballer>() : nullptr;
      if (f && f->botStriker != 0) state = "RRun";
    }
    footballerAnimator->Play(state);
  }
  // 8.
  myTime = mode == MatchMode::Test ? true : !myTime;
}

void Offline::OnUpdateFoV(float val) {
  if (camera) camera->fieldOfView = val;
}

// [SECTION] The kick and the steered flight

void Offline::ShootBall() {
  if (match_profile::SoundOn() && ball)
    if (auto* kick = ball->GetComponent<AudioSource>()) kick->Play();
  running = false;
  shoot = true;
  SetArrowActive(false);
  if (gloveObj) gloveObj->gameObject().SetActive(false);
  if (isFootballer) {
    goalkeeperCanCatch = true;
    canCatch = true;
    GoalkeeperCatchBool();
  }
  if (arrowMaterial) arrowMaterial->SetFloat("_Fill", 0);
}

void Offline::FixedUpdate() {
  if (!shoot || !ballDots || !ballRb) return;
  Transform* dots = ballDots->GetChild(0);
  const int n = dots ? dots->childCount() : 0;
  // The last dot is never a target; past it the ball flies on under physics.
  if (pIndex >= n - 1) {
    shoot = false;
    return;
  }
  const Vec3 d = dots->GetChild(std::max(pIndex, 0))->position();
  const Vec3 b = ballRb->position();
  targetPos = d - b;
  targetDist = std::hypot(d.x - b.x, d.z - b.z);
  const float len = glm::length(targetPos);
  ballRb->SetVelocity(len > 1e-5f ? targetPos / len * shootPower : Vec3(0));
  if (targetDist <= kDotReach) ++pIndex;
}

}  // namespace sk
