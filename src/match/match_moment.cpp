// [SECTION] Following the shot: commit, kick, touch, decision, booking
// [SECTION] Showing the moment: banner, crowd, camera punch
// [SECTION] The instant replay: recording the poses, playing them, drawing them
//
// Nothing here draws from the game's Random or writes what the turn cycle reads, so a match
// runs the same shots with the moment as without it.
#include "match/match_moment.h"

#include <algorithm>
#include <cmath>

#include "actors/goal_keeper.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "match/pitch.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/input.h"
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

// The replay starts this long after the moment, once the banner has been read...
constexpr float kReplayDelay = 0.8f;
// ...shows from a little before the kick to a little after the moment...
constexpr float kReplayLead = 0.3f;
constexpr float kReplayTail = 0.4f;
// ...each recorded frame drawn this many times (about a third of the speed)...
constexpr int kReplaySlowdown = 3;
// ...and ends this long before the booking at the latest, cut short if it must.
constexpr float kReplayEndMargin = 0.5f;
// Too little time left for a replay worth seeing: none.
constexpr float kReplayShortest = 0.8f;
// A shot's poses are kept for at most this long after its commit.
constexpr float kReplayLongestShot = 6.f;
// A goal's replay changes to the net camera for the last part of the shot.
constexpr float kNetCameraShare = 0.45f;

void Collect(Transform& t, std::vector<Transform*>& out) {
  out.push_back(&t);
  for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i), out);
}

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

bool MatchMoment::replaysOn = false;

void MatchMoment::OnEnable() {
  Engine::Get().aroundRender = [this](bool before) { AroundRender(before); };
}

void MatchMoment::OnDisable() {
  EndShot();
  Engine::Get().aroundRender = nullptr;
}

// [SECTION] Following the shot

void MatchMoment::BeginShot(const Offline& o) {
  watching_ = true;
  shot_ = o.totalShoot;
  commitAt_ = Time::time();
  kickAt_ = touchAt_ = momentAt_ = -1;
  moment_ = ShotMoment::None;
  waitSeconds_ = o.TurnWaitSeconds();
  ballRoot_ = o.ball;
  keeperRoot_ = o.goalkeeper;
  strikerRoot_ = o.footballer;
  poses_.clear();
  capturing_ = replaysOn;  // poses are kept only for a replay to come
  replayAt_ = -1;
}

void MatchMoment::EndShot() {
  StopReplay();
  capturing_ = false;
  replayAt_ = -1;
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
  // A goal and a save are seen again; a goal called after a save replays as the goal.
  if (m != ShotMoment::Missed && replaysOn) {
    StopReplay();
    replayAt_ = now + kReplayDelay;
    replayGoal_ = m == ShotMoment::Goal;
    replayEndBy_ = commitAt_ + waitSeconds_ - kReplayEndMargin;
  }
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
  if (watching_) {
    // The shot's poses are kept (after every other script has moved the figures for this
    // frame; a replay only changes them for the picture) and played when due.
    if (capturing_) CapturePose(now);
    if (replayAt_ >= 0 && now >= replayAt_ && !replaying_) StartReplay(now);
    if (replaying_) AdvanceReplay(now);  // its first picture too
  }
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

// [SECTION] The instant replay

std::vector<Transform*> MatchMoment::PosedTransforms() const {
  std::vector<Transform*> out;
  for (const Ref<GameObject>* root : {&ballRoot_, &keeperRoot_, &strikerRoot_})
    if (*root) Collect((*root)->transform(), out);
  return out;
}

void MatchMoment::CapturePose(float now) {
  // Kept on past the moment (a save can still turn into a goal), up to the longest shot.
  if (now - commitAt_ > kReplayLongestShot) {
    capturing_ = false;
    return;
  }
  ReplayPose p;
  p.time = now;
  for (Transform* t : PosedTransforms()) {
    p.position.push_back(t->localPosition());
    p.rotation.push_back(t->localRotation());
  }
  // A figure that changed its bones mid-shot cannot be played back pose by pose.
  if (!poses_.empty() && p.position.size() != poses_.front().position.size()) {
    capturing_ = false;
    poses_.clear();
    return;
  }
  poses_.push_back(std::move(p));
}

void MatchMoment::StartReplay(float now) {
  replayAt_ = -1;
  const float left = replayEndBy_ - now;
  if (poses_.size() < 2 || left < kReplayShortest) return;
  // The kick: the first pose with the ball off its spot (the ball is the first transform).
  int kick = 0;
  const Vec3 spot = poses_.front().position.front();
  while (kick + 1 < int(poses_.size()) &&
         glm::length(poses_[size_t(kick)].position.front() - spot) < 0.02f)
    ++kick;
  // From a little before the kick to the end; when the wait is too short for all of it at
  // the slow speed, the start is cut, so the ball still reaches the goal on screen.
  replayLast_ = int(poses_.size()) - 1;
  while (replayLast_ > 0 && poses_[size_t(replayLast_)].time > momentAt_ + kReplayTail)
    --replayLast_;
  const float from = std::max(poses_[size_t(kick)].time - kReplayLead,
                              poses_[size_t(replayLast_)].time - left / float(kReplaySlowdown));
  replayFirst_ = 0;
  while (replayFirst_ < replayLast_ && poses_[size_t(replayFirst_)].time < from) ++replayFirst_;
  replayTick_ = 0;
  replayShown_ = replayFirst_;
  replaying_ = true;
  ++replayCount_;
  if (banner) banner->SetActive(false);
  if (replayMark) replayMark->SetActive(true);
}

void MatchMoment::AdvanceReplay(float now) {
  // A tap or a key skips it; the curtain's time ends it.
  if (replayTick_ > 0 &&
      (Input::PointerBegan() || Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter))) {
    StopReplay();
    return;
  }
  replayShown_ = replayFirst_ + replayTick_ / kReplaySlowdown;
  if (replayShown_ > replayLast_ || now >= replayEndBy_) {
    StopReplay();
    return;
  }
  ++replayTick_;
  const float share =
      float(replayShown_ - replayFirst_) / float(std::max(1, replayLast_ - replayFirst_));
  replayCamera_ = replayGoal_ && share >= 1 - kNetCameraShare && netCamera ? ReplayCamera::Net
                                                                           : ReplayCamera::Side;
}

void MatchMoment::SkipReplay() {
  StopReplay();
}

void MatchMoment::StopReplay() {
  if (!replaying_) return;
  replaying_ = false;
  replayShown_ = -1;
  replayCamera_ = ReplayCamera::None;
  if (replayMark) replayMark->SetActive(false);
}

void MatchMoment::AroundRender(bool before) {
  if (before) {
    if (!replaying_ || replayShown_ < 0 || replayShown_ >= int(poses_.size())) return;
    std::vector<Transform*> ts = PosedTransforms();
    const ReplayPose& p = poses_[size_t(replayShown_)];
    if (ts.size() != p.position.size()) return;
    live_.position.resize(ts.size());
    live_.rotation.resize(ts.size());
    for (size_t i = 0; i < ts.size(); ++i) {
      live_.position[i] = ts[i]->localPosition();
      live_.rotation[i] = ts[i]->localRotation();
      ts[i]->RestoreLocalPose(p.position[i], p.rotation[i]);
    }
    swapped_ = true;
    Camera* cam = replayCamera_ == ReplayCamera::Net ? netCamera.get() : sideCamera.get();
    if (cam && ballRoot_) {
      // The side camera keeps the ball and the goal in the picture; the net camera looks out
      // at the pitch with the ball coming at it.
      const Vec3 ball = ballRoot_->transform().position();
      const Vec3 goal(0, 1.1f, pitch::kGoalLineZ);
      const Vec3 field(0, 1.f, pitch::kPenaltySpot.z);
      const Vec3 target =
          cam == sideCamera.get() ? glm::mix(ball, goal, 0.45f) : glm::mix(ball, field, 0.5f);
      Transform& ct = cam->transform();
      const Vec3 at = ct.position();
      if (glm::length(target - at) > 1e-3f) ct.SetRotation(LookRotation(target - at));
      cam->gameObject().SetActive(true);
    }
    return;
  }
  if (!swapped_) return;
  swapped_ = false;
  for (Camera* cam : {sideCamera.get(), netCamera.get()})
    if (cam) cam->gameObject().SetActive(false);
  std::vector<Transform*> ts = PosedTransforms();
  if (ts.size() != live_.position.size()) return;
  for (size_t i = 0; i < ts.size(); ++i) {
    ts[i]->RestoreLocalPose(live_.position[i], live_.rotation[i]);
  }
}

}  // namespace sk
