// Clips, the Animator's state playback and events, and the IK solve.
//
// [SECTION] Clip authoring
// [SECTION] Sampling
// [SECTION] Animator: states and time
// [SECTION] Animator: posing and events
// [SECTION] Animator: IK

#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace sk {

namespace {

// Event times are compared with a little slack so that float drift in the summed frame times
// (0.1 added five times is not exactly 0.5) never delays an event by a whole frame.
constexpr double kEventSlack = 1e-5;
// A short looping state under a long frame could otherwise fire its events without bound.
constexpr int kMaxLoopPassesPerAdvance = 64;

template <class Key>
void InsertSorted(std::vector<Key>& keys, Key key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                             [](const Key& k, float t) { return k.time < t; });
  if (it != keys.end() && std::fabs(it->time - key.time) < 1e-6f) {
    *it = key;
    return;
  }
  keys.insert(it, key);
}

// Index i of the key segment [i, i+1] holding t; keys.size() >= 2 and t inside the keys.
template <class Key>
size_t Segment(const std::vector<Key>& keys, float t) {
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Key& k) { return v < k.time; });
  size_t i = size_t(it - keys.begin());
  return i == 0 ? 0 : std::min(i - 1, keys.size() - 2);
}

template <class Key>
float SegmentU(const std::vector<Key>& keys, size_t i, float t) {
  float span = keys[i + 1].time - keys[i].time;
  float u = span > 1e-9f ? (t - keys[i].time) / span : 1.f;
  return ApplyEase(keys[i].ease, std::clamp(u, 0.f, 1.f));
}

const std::string kEmpty;

}  // namespace

// [SECTION] Clip authoring

BoneCurve& AnimationClip::Curve(std::string_view path) {
  for (auto& c : curves)
    if (c.path == path) return c;
  curves.push_back(BoneCurve{std::string(path), {}, {}});
  return curves.back();
}

void AnimationClip::AddRotation(std::string_view path, float time, Vec3 euler, Ease ease) {
  AddRotation(path, time, EulerToQuat(euler), ease);
}

void AnimationClip::AddRotation(std::string_view path, float time, Quat rotation, Ease ease) {
  InsertSorted(Curve(path).rotation, QuatKey{time, glm::normalize(rotation), ease});
  length = std::max(length, time);
}

void AnimationClip::AddPosition(std::string_view path, float time, Vec3 p, Ease ease) {
  InsertSorted(Curve(path).position, Vec3Key{time, p, ease});
  length = std::max(length, time);
}

void AnimationClip::AddEvent(float time, std::string eventName) {
  AnimationEventKey key{time, std::move(eventName)};
  // Events at one time keep the order they were added in.
  auto it = std::upper_bound(events.begin(), events.end(), time,
                             [](float t, const AnimationEventKey& k) { return t < k.time; });
  events.insert(it, std::move(key));
  length = std::max(length, time);
}

// [SECTION] Sampling

namespace {
// Holds the first and last key outside their times; between two keys `blend` eases across.
template <class Key, class T, class Blend>
bool SampleKeys(const std::vector<Key>& k, float t, T& out, Blend blend) {
  if (k.empty()) return false;
  if (k.size() == 1 || t <= k.front().time) {
    out = k.front().value;
  } else if (t >= k.back().time) {
    out = k.back().value;
  } else {
    size_t i = Segment(k, t);
    out = blend(k[i].value, k[i + 1].value, SegmentU(k, i, t));
  }
  return true;
}
}  // namespace

bool AnimationClip::SamplePosition(const BoneCurve& c, float t, Vec3& out) {
  return SampleKeys(c.position, t, out, [](Vec3 a, Vec3 b, float u) { return glm::mix(a, b, u); });
}

bool AnimationClip::SampleRotation(const BoneCurve& c, float t, Quat& out) {
  // glm::slerp takes the short way round; OutBack may overshoot past 1, which slerp allows.
  return SampleKeys(c.rotation, t, out,
                    [](Quat a, Quat b, float u) { return glm::normalize(glm::slerp(a, b, u)); });
}

// [SECTION] Animator: states and time

void Animator::OnAttached() {
  if (!Engine::Exists()) return;
  system_ = &Engine::Get().animation();
  system_->Register(*this);
}

void Animator::OnDetaching() {
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

bool Animator::isLive() const {
  return enabled() && gameObject().activeInHierarchy() && !gameObject().pendingDestroy();
}

void Animator::Play(std::string_view state) {
  Play(state, 0.f);
}

void Animator::Play(std::string_view state, float normalizedTime) {
  AnimationClipPtr clip;
  if (controller) {
    auto it = controller->states.find(state);
    if (it != controller->states.end()) clip = it->second;
  }
  if (!clip) {
    std::string who = gameObject().name;
    Log::ErrorOnce("animator-state:" + who + ":" + std::string(state),
                   "animator on '" + who + "' has no state '" + std::string(state) + "'");
    return;
  }
  double length = std::max(1e-6f, clip->length);
  StartState(state, std::move(clip), double(std::max(0.f, normalizedTime)) * length);
}

void Animator::StartState(std::string_view state, AnimationClipPtr clip, double time) {
  const AnimationClip* old = clip_.get();
  float fade = controller ? controller->fadeSeconds : 0.f;
  fadeFrom_.clear();
  if (fade > 0 && old) {
    // Remember the pose in hand for every bone either state moves; Pose() blends from it.
    auto channels = [](const AnimationClip* c, std::string_view path, bool& pos, bool& rot) {
      pos = rot = false;
      if (!c) return;
      for (auto& curve : c->curves) {
        if (curve.path != path) continue;
        pos = pos || !curve.position.empty();
        rot = rot || !curve.rotation.empty();
      }
    };
    auto remember = [&](const AnimationClip& c) {
      for (auto& curve : c.curves) {
        BoneRef* e = BoneEntry(curve.path);
        if (!e) continue;
        Transform* t = e->transform.get();
        bool seen = std::any_of(fadeFrom_.begin(), fadeFrom_.end(),
                                [&](const FadeFrom& f) { return f.transform.get() == t; });
        if (seen) continue;
        bool oldPos, oldRot, newPos, newRot;
        channels(old, curve.path, oldPos, oldRot);
        channels(clip.get(), curve.path, newPos, newRot);
        fadeFrom_.push_back({Ref<Transform>(t), t->localPosition(), t->localRotation(),
                             e->restPosition, e->restRotation, oldPos && !newPos,
                             oldRot && !newRot});
      }
    };
    remember(*old);
    remember(*clip);
    fadeLength_ = fade;
    fadeElapsed_ = 0;
  } else {
    fadeLength_ = 0;
    RestoreUnanimated(old, clip.get());
  }
  state_ = std::string(state);
  clip_ = std::move(clip);
  time_ = time;
  fresh_ = true;
  ++playCount_;
}

float Animator::normalizedTime() const {
  if (!clip_) return 0;
  return float(time_ / std::max(1e-6, double(clip_->length)));
}

void Animator::Advance(float dt) {
  UndoIK();
  if (state_.empty() && controller && !controller->defaultState.empty())
    Play(controller->defaultState);
  if (!clip_) return;
  double from = time_;
  time_ += double(std::max(0.f, speed)) * double(std::max(0.f, dt));
  if (fadeLength_ > 0) fadeElapsed_ += std::max(0.f, dt);
  Pose();
  bool includeFrom = fresh_;
  fresh_ = false;
  uint64_t played = playCount_;
  FireEvents(from, time_, includeFrom);
  // A handler that started another state sees that state's first pose at once.
  if (playCount_ != played && clip_) Pose();
}

// [SECTION] Animator: posing and events

Animator::BoneRef* Animator::BoneEntry(std::string_view path) {
  auto it = boneCache_.find(path);
  if (it != boneCache_.end() && it->second.transform) return &it->second;
  Transform* t = transform().Find(path);
  if (!t) {
    std::string who = gameObject().name;
    Log::ErrorOnce("animator-bone:" + who + ":" + std::string(path),
                   "animator on '" + who + "' has no bone '" + std::string(path) + "'");
    return nullptr;
  }
  BoneRef& e = boneCache_[std::string(path)];
  e.transform = Ref<Transform>(t);
  if (!e.restKnown) {
    // The first time a bone is met it stands in its bind pose: that is its rest.
    e.restKnown = true;
    e.restPosition = t->localPosition();
    e.restRotation = t->localRotation();
  }
  return &e;
}

Transform* Animator::IkBone(int slot, std::string_view path) {
  if (path.empty()) return nullptr;
  IkSlot& s = ikBones_[slot];
  if (s.entry && s.path == path)
    if (Transform* t = s.entry->transform.get()) return t;
  // A new path, or the bone is gone: look it up as posing does (it may have come back).
  BoneRef* e = BoneEntry(path);
  s.path.assign(path);
  s.entry = e;
  return e ? e->transform.get() : nullptr;
}

void Animator::RestoreUnanimated(const AnimationClip* from, const AnimationClip* to) {
  // Channels the old state moved and the new one does not go back to rest, so a pose never
  // leaks from one state into the next.
  if (!from || from == to) return;
  for (auto& c : from->curves) {
    const BoneCurve* next = nullptr;
    if (to)
      for (auto& n : to->curves)
        if (n.path == c.path) next = &n;
    bool pos = !c.position.empty() && (!next || next->position.empty());
    bool rot = !c.rotation.empty() && (!next || next->rotation.empty());
    if (!pos && !rot) continue;
    BoneRef* e = BoneEntry(c.path);
    if (!e) continue;
    Transform* t = e->transform.get();
    if (pos) t->SetLocalPosition(e->restPosition);
    if (rot) t->SetLocalRotation(e->restRotation);
  }
}

void Animator::Pose() {
  const AnimationClip& clip = *clip_;
  double length = std::max(1e-6, double(clip.length));
  float t = clip.loop ? float(std::fmod(time_, length)) : float(std::min(time_, length));
  float blend = 1;
  if (fadeLength_ > 0) {
    blend = std::clamp(fadeElapsed_ / fadeLength_, 0.f, 1.f);
    blend = ApplyEase(Ease::InOutSine, blend);
  }
  bool fading = fadeLength_ > 0 && blend < 1;
  if (curveBonesClip_ != &clip || curveBonesData_ != clip.curves.data() ||
      curveBonesCount_ != clip.curves.size() || curveBonesPlay_ != playCount_) {
    curveBones_.assign(clip.curves.size(), CurveBone{});
    curveBonesClip_ = &clip;
    curveBonesData_ = clip.curves.data();
    curveBonesCount_ = clip.curves.size();
    curveBonesPlay_ = playCount_;
  }
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const BoneCurve& c = clip.curves[i];
    CurveBone& cb = curveBones_[i];
    Transform* bone = cb.entry ? cb.entry->transform.get() : nullptr;
    if (!bone) {
      // Met for the first time, missing, or destroyed since: the lookup finds it again (or logs).
      cb.entry = BoneEntry(c.path);
      if (!cb.entry) continue;
      bone = cb.entry->transform.get();
    }
    Vec3 p;
    Quat q;
    bool hasP = AnimationClip::SamplePosition(c, t, p);
    bool hasQ = AnimationClip::SampleRotation(c, t, q);
    if (fading) {
      // fadeFrom_ holds each bone at most once and only changes with Play.
      if (cb.fadeBone != bone) {
        cb.fadeBone = bone;
        cb.fade = -1;
        for (size_t k = 0; k < fadeFrom_.size() && cb.fade < 0; ++k)
          if (fadeFrom_[k].transform.get() == bone) cb.fade = int(k);
      }
      if (cb.fade >= 0) {
        const FadeFrom& f = fadeFrom_[size_t(cb.fade)];
        if (f.transform.get() == bone) {
          if (hasP) p = glm::mix(f.position, p, blend);
          if (hasQ) q = glm::slerp(f.rotation, q, blend);
        }
      }
    }
    if (hasP) bone->SetLocalPosition(p);
    if (hasQ) bone->SetLocalRotation(q);
  }
  if (fadeLength_ > 0) {
    // Channels only the old state moved ease back to rest.
    for (const FadeFrom& f : fadeFrom_) {
      Transform* bone = f.transform.get();
      if (!bone) continue;
      if (f.positionToRest) bone->SetLocalPosition(glm::mix(f.position, f.restPosition, blend));
      if (f.rotationToRest) bone->SetLocalRotation(glm::slerp(f.rotation, f.restRotation, blend));
    }
    if (!fading) {
      fadeLength_ = 0;
      fadeFrom_.clear();
    }
  }
}

const std::vector<Ref<Behaviour>>& Animator::GatherScripts() {
  // Handles, gathered before any callback: a handler may add or remove components. The list
  // stands while the object holds the same components (by id, so a new one in an old one's
  // memory still counts as a change).
  const auto& components = gameObject().components();
  bool same = components.size() == scriptsFrom_.size();
  for (size_t i = 0; same && i < components.size(); ++i)
    same = (components[i] ? components[i]->id() : ObjectId{}) == scriptsFrom_[i];
  if (same) return scripts_;
  scripts_.clear();
  scriptsFrom_.clear();
  for (auto& c : components) {
    scriptsFrom_.push_back(c ? c->id() : ObjectId{});
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) scripts_.push_back(Ref<Behaviour>(b));
  }
  return scripts_;
}

void Animator::FireEvents(double from, double to, bool includeFrom) {
  const AnimationClipPtr clip = clip_;  // a handler may Play another state
  if (clip->events.empty() || to < from) return;
  uint64_t played = playCount_;
  double lo = includeFrom ? from - kEventSlack : from + kEventSlack;
  double hi = to + kEventSlack;

  const std::vector<Ref<Behaviour>>& scripts = GatherScripts();

  auto fire = [&](const std::string& eventName) {
    for (auto& r : scripts) {
      Behaviour* b = r.get();
      if (b && b->isActiveAndEnabled()) b->OnAnimationEvent(eventName);
      if (playCount_ != played) return false;
    }
    return true;
  };

  if (!clip->loop) {
    for (const auto& e : clip->events) {
      double et = e.time;
      bool due = includeFrom ? et >= lo : et > lo;
      if (due && et <= hi && !fire(e.name)) return;
    }
    return;
  }
  double length = std::max(1e-6, double(clip->length));
  long long first = (long long)std::floor(lo / length);
  long long last = (long long)std::floor(hi / length);
  first = std::max(first, last - kMaxLoopPassesPerAdvance);
  for (long long pass = first; pass <= last; ++pass) {
    for (const auto& e : clip->events) {
      double et = double(pass) * length + double(e.time);
      bool due = includeFrom ? et >= lo : et > lo;
      if (due && et <= hi && !fire(e.name)) return;
    }
  }
}

// [SECTION] Animator: IK

namespace {

Quat FromTo(Vec3 from, Vec3 to) {
  float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-9f || lt < 1e-9f) return Identity();
  return glm::rotation(from / lf, to / lt);
}

Vec3 AnyPerpendicular(Vec3 v) {
  Vec3 p = glm::cross(v, Vec3(0, 1, 0));
  if (glm::length(p) < 1e-4f) p = glm::cross(v, Vec3(1, 0, 0));
  return glm::normalize(p);
}

}  // namespace

void Animator::SetIKPosition(AvatarIKGoal g, Vec3 p) {
  goals_[int(g)].position = p;
}
void Animator::SetIKRotation(AvatarIKGoal g, Quat q) {
  goals_[int(g)].rotation = glm::normalize(q);
}
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
  goals_[int(g)].positionWeight = Clamp01(w);
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
  goals_[int(g)].rotationWeight = Clamp01(w);
}
void Animator::SetLookAtPosition(Vec3 p) {
  lookAt_ = p;
}
void Animator::SetLookAtWeight(float w) {
  lookAtWeight_ = Clamp01(w);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal g) const {
  if (!ikPass) const_cast<Animator*>(this)->ReadPosed(int(g));
  return posedPosition_[int(g)];
}
Quat Animator::GetIKRotation(AvatarIKGoal g) const {
  if (!ikPass) const_cast<Animator*>(this)->ReadPosed(int(g));
  return posedRotation_[int(g)];
}

void Animator::ReadPosed(int i) {
  Transform* end = IkBone(3 * i + 2, EndBonePath(AvatarIKGoal(i)));
  posedPosition_[i] = end ? end->position() : transform().position();
  posedRotation_[i] =
      end ? glm::normalize(end->rotation() * glm::inverse(EndFrame(AvatarIKGoal(i))))
          : transform().rotation();
}

const std::string& Animator::EndBonePath(AvatarIKGoal g) const {
  switch (g) {
    case AvatarIKGoal::LeftFoot:
      return ikRig.leftFoot;
    case AvatarIKGoal::RightFoot:
      return ikRig.rightFoot;
    case AvatarIKGoal::LeftHand:
      return ikRig.leftHand;
    case AvatarIKGoal::RightHand:
      return ikRig.rightHand;
  }
  return kEmpty;
}

Quat Animator::EndFrame(AvatarIKGoal g) const {
  switch (g) {
    case AvatarIKGoal::LeftFoot:
      return ikRig.leftFootFrame;
    case AvatarIKGoal::RightFoot:
      return ikRig.rightFootFrame;
    case AvatarIKGoal::LeftHand:
      return ikRig.leftHandFrame;
    case AvatarIKGoal::RightHand:
      return ikRig.rightHandFrame;
  }
  return Identity();
}

void Animator::RunIK() {
  // Without the pass nothing moves the bones after the pose, so the goals' bones are read
  // when asked; a figure nobody looks at then never works out their world poses.
  if (ikPass) {
    for (int i = 0; i < 4; ++i) ReadPosed(i);
    for (auto& r : GatherScripts())
      if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) b->OnAnimatorIK(0);
    // The playing clip says how much its arms give to the goals the scripts set.
    const float share = clip_ ? std::clamp(clip_->handIkWeight, 0.f, 1.f) : 1.f;
    for (AvatarIKGoal h : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      goals_[int(h)].positionWeight *= share;
      goals_[int(h)].rotationWeight *= share;
    }

    // Knees bend forwards and elbows backwards when a limb stands straight and its own pose
    // gives no hint.
    Vec3 forward = transform().forward();
    SolveTwoBone(AvatarIKGoal::LeftFoot, ikRig.leftUpperLeg, ikRig.leftLowerLeg, ikRig.leftFoot,
                 forward);
    SolveTwoBone(AvatarIKGoal::RightFoot, ikRig.rightUpperLeg, ikRig.rightLowerLeg, ikRig.rightFoot,
                 forward);
    SolveTwoBone(AvatarIKGoal::LeftHand, ikRig.leftUpperArm, ikRig.leftLowerArm, ikRig.leftHand,
                 -forward);
    SolveTwoBone(AvatarIKGoal::RightHand, ikRig.rightUpperArm, ikRig.rightLowerArm, ikRig.rightHand,
                 -forward);
    SolveLookAt();
  }
  for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
  lookAtWeight_ = 0;
}

void Animator::RememberForUndo(Transform* bone) {
  // By id: a handle names the live bone exactly when it holds the bone's id.
  const ObjectId id = bone->id();
  for (auto& [t, q] : ikUndo_)
    if (t.id() == id) return;
  ikUndo_.emplace_back(Ref<Transform>(bone), bone->localRotation());
}

void Animator::UndoIK() {
  for (auto& [t, q] : ikUndo_)
    if (Transform* bone = t.get()) bone->SetLocalRotation(q);
  ikUndo_.clear();
}

void Animator::SolveTwoBone(AvatarIKGoal g, std::string_view upperPath, std::string_view lowerPath,
                            std::string_view endPath, Vec3 poleFallback) {
  const Goal& goal = goals_[int(g)];
  if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) return;
  const int slot = 3 * int(g);
  Transform* end = IkBone(slot + 2, endPath);
  if (!end) return;

  if (goal.positionWeight > 0) {
    Transform* upper = IkBone(slot, upperPath);
    Transform* lower = IkBone(slot + 1, lowerPath);
    if (upper && lower) {
      Vec3 a = upper->position(), b = lower->position(), c = end->position();
      float la = glm::length(b - a), lb = glm::length(c - b);
      if (la > 1e-6f && lb > 1e-6f) {
        Vec3 target = glm::mix(c, goal.position, goal.positionWeight);
        Vec3 toTarget = target - a;
        float d = glm::length(toTarget);
        Vec3 dir = d > 1e-6f ? toTarget / d : glm::normalize(c - a + Vec3(0, -1e-6f, 0));
        // Out of reach: the limb stretches straight towards the target; too close: it folds.
        d = std::clamp(d, std::fabs(la - lb) + 1e-4f, la + lb - 1e-4f);

        // Bend direction from the current pose: where the middle joint sits off the line
        // from root to end.
        Vec3 reach = c - a;
        float reachLen = glm::length(reach);
        Vec3 bend = b - a;
        if (reachLen > 1e-6f) bend -= glm::dot(bend, reach / reachLen) * (reach / reachLen);
        if (glm::length(bend) < 1e-3f * la) bend = poleFallback;
        bend -= glm::dot(bend, dir) * dir;
        if (glm::length(bend) < 1e-6f) bend = AnyPerpendicular(dir);
        bend = glm::normalize(bend);

        float cosA = std::clamp((la * la + d * d - lb * lb) / (2 * la * d), -1.f, 1.f);
        float sinA = std::sqrt(std::max(0.f, 1 - cosA * cosA));
        Vec3 joint = a + la * (cosA * dir + sinA * bend);

        RememberForUndo(upper);
        RememberForUndo(lower);
        upper->SetRotation(FromTo(b - a, joint - a) * upper->rotation());
        Vec3 b1 = lower->position(), c1 = end->position();
        Vec3 reachPoint = a + dir * d;
        lower->SetRotation(FromTo(c1 - b1, reachPoint - b1) * lower->rotation());
      }
    }
  }
  if (goal.rotationWeight > 0) {
    RememberForUndo(end);
    Quat target = glm::normalize(goal.rotation * EndFrame(g));
    end->SetRotation(glm::slerp(end->rotation(), target, goal.rotationWeight));
  }
}

void Animator::SolveLookAt() {
  if (lookAtWeight_ <= 0) return;
  Transform* head = IkBone(kIkSlots - 1, ikRig.head);
  if (!head) return;
  Vec3 dir = lookAt_ - head->position();
  if (glm::length(dir) < 1e-5f) return;
  Quat headRot = head->rotation();
  Vec3 face = headRot * Vec3(0, 0, 1);
  Quat turn = FromTo(face, dir);
  float angle = glm::angle(turn);
  float maxAngle = std::max(0.f, lookAtMaxDegrees) * kDeg2Rad;
  // A head does not turn round backwards: beyond the limit it stops at the limit.
  if (angle > maxAngle && angle > 1e-6f) turn = glm::angleAxis(maxAngle, glm::axis(turn));
  turn = glm::slerp(Identity(), turn, lookAtWeight_);
  RememberForUndo(head);
  head->SetRotation(turn * headRot);
}

}  // namespace sk
