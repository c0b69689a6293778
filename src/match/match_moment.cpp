// [SECTION] Following the shot: commit, kick, touch, decision, booking
// [SECTION] Showing the moment: banner, crowd, camera punch
//
// Nothing here draws from the game's Random or writes what the turn cycle reads, so a match
// runs the same shots with the moment as without it.
#include "match/match_moment.h"

#include <algorithm>
#include <cmath>

#include "actors/goal_keeper.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace sk {

namespace {

// A shot the keeper touched and that is not in this long after the touch is a save.
constexpr float kSaveAfterTouch = 0.35f;
// A shot not in this long after the kick is over (a penalty reaches the goal in about half a
// second, the longest free kick in about one and a half).
constexpr float kDecidedAfterKick = 1.8f;
// No moment starts this close to the booking: the curtain is about to close.
constexpr float kLatestBeforeBooking = 0.6f;
constexpr float kBannerSeconds = 1.6f;
constexpr float kBannerPopSeconds = 0.22f;
constexpr float kPunchSeconds = 0.35f;
constexpr float kGoalPunch = 0.14f;  // share of the field of view taken off at the punch's peak
constexpr float kNoGoalPunch = 0.07f;

}  // namespace

const char* ShotMomentName(ShotMoment m) {
  switch (m) {
    case ShotMoment::None:
      return "NONE";
    case ShotMoment::Goal:
      return "GOAL";
    case ShotMoment::Saved:
      return "SAVED";
    case ShotMoment::Missed:
      return "MISSED";
  }
  return "NONE";
}

MatchMoment::MatchMoment() = default;
MatchMoment::~MatchMoment() = default;

void MatchMoment::Start() {
  if (banner) banner->SetActive(false);
  if (replayMark) replayMark->SetActive(false);
}

void MatchMoment::OnDisable() {
  EndShot();
}

// [SECTION] Following the shot

void MatchMoment::BeginShot(const Offline& o) {
  watching_ = true;
  shot_ = o.totalShoot;
  commitAt_ = Time::time();
  kickAt_ = touchAt_ = momentAt_ = -1;
  moment_ = ShotMoment::None;
  waitSeconds_ = o.TurnWaitSeconds();
}

void MatchMoment::EndShot() {
  watching_ = false;
  moment_ = ShotMoment::None;
  if (banner) banner->SetActive(false);
  if (punchAt_ >= 0) {
    // Give the camera back its own field of view, unless something set another meanwhile.
    if (punchCamera_ && punchCamera_->fieldOfView == punchWritten_)
      punchCamera_->fieldOfView = punchBase_;
    punchAt_ = -1;
  }
}

void MatchMoment::Update() {
  Offline* o = Offline::Instance();
  if (!o) return;
  // The commit: the controller starts waiting for the shot, with its booking still to come.
  const bool committed = o->status == Status::WAIT && lastStatus_ != Status::WAIT;
  lastStatus_ = o->status;
  if (committed) BeginShot(*o);
  if (!watching_) return;
  if (o->totalShoot != shot_ || o->status != Status::WAIT) {
    // Booked (or the turn was set up anew): the moment is over, whatever it was showing.
    EndShot();
    return;
  }
  Decide(*o, Time::time());
}

void MatchMoment::Decide(Offline& o, float now) {
  if (kickAt_ < 0 && !o.running) kickAt_ = now;
  GoalKeeper* k = o.goalkeeper ? o.goalkeeper->GetComponent<GoalKeeper>() : nullptr;
  if (touchAt_ < 0 && k && k->catched && kickAt_ >= 0) touchAt_ = now;

  const bool late = now - commitAt_ > waitSeconds_ - kLatestBeforeBooking;
  if (o.goal) {
    // A goal always shows, even after a save or a miss was called: the booking counts it.
    if (moment_ != ShotMoment::Goal && !late) Show(o, ShotMoment::Goal, now);
    return;
  }
  if (moment_ != ShotMoment::None || kickAt_ < 0 || late) return;
  if (touchAt_ >= 0 && now - touchAt_ >= kSaveAfterTouch)
    Show(o, ShotMoment::Saved, now);
  else if (now - kickAt_ >= kDecidedAfterKick)
    Show(o, touchAt_ >= 0 ? ShotMoment::Saved : ShotMoment::Missed, now);
}

// [SECTION] Showing the moment

void MatchMoment::Show(Offline& o, ShotMoment m, float now) {
  moment_ = lastMoment_ = m;
  momentAt_ = now;
  ++momentCount_;
  if (bannerText)
    bannerText->text = m == ShotMoment::Goal    ? goalWord
                       : m == ShotMoment::Saved ? savedWord
                                                : missedWord;
  if (banner) {
    banner->SetActive(true);
    banner->transform().SetLocalScale(Vec3(1.4f, 1.4f, 1));
  }
  if (match_profile::SoundOn() && crowdAS) {
    // The penalty and free-kick matches already cheer a goal through the controller's crowd.
    const bool cheering = o.crowdedAS && o.crowdedAS->isPlaying();
    if (m == ShotMoment::Goal && roarClip && !cheering) crowdAS->PlayOneShot(roarClip);
    if (m != ShotMoment::Goal && groanClip) crowdAS->PlayOneShot(groanClip);
  }
  if (o.camera) punchCamera_ = o.camera;
  Punch(now, m == ShotMoment::Goal ? kGoalPunch : kNoGoalPunch);
}

void MatchMoment::Punch(float now, float strength) {
  if (!punchCamera_) return;
  if (punchAt_ < 0) {
    punchBase_ = punchCamera_->fieldOfView;
    punchWritten_ = punchBase_;
  }
  punchAt_ = now;
  punchStrength_ = strength;
}

void MatchMoment::ApplyPunch(float now) {
  if (punchAt_ < 0 || !punchCamera_) return;
  // Someone else moved the field of view since the last write (the run-up's zoom): that is
  // the base now.
  if (punchCamera_->fieldOfView != punchWritten_) punchBase_ = punchCamera_->fieldOfView;
  const float t = (now - punchAt_) / kPunchSeconds;
  if (t >= 1) {
    punchCamera_->fieldOfView = punchBase_;
    punchAt_ = -1;
    return;
  }
  // In fast, out slower: the peak comes at a quarter of the punch.
  const float shape = t < 0.25f ? t / 0.25f : 1 - (t - 0.25f) / 0.75f;
  punchWritten_ = punchBase_ * (1 - punchStrength_ * shape * shape);
  punchCamera_->fieldOfView = punchWritten_;
}

void MatchMoment::LateUpdate() {
  const float now = Time::time();
  ApplyPunch(now);
  if (!banner || moment_ == ShotMoment::None || !banner->activeSelf()) return;
  const float shown = now - momentAt_;
  if (shown >= kBannerSeconds) {
    banner->SetActive(false);
    return;
  }
  // The banner lands: it comes in large and settles at its size.
  const float pop = std::clamp(shown / kBannerPopSeconds, 0.f, 1.f);
  const float s = 1 + 0.4f * (1 - pop) * (1 - pop);
  banner->transform().SetLocalScale(Vec3(s, s, 1));
}

}  // namespace sk
