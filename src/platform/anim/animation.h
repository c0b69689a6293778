// Keyframed animation of a figure's bones (its child transforms), a state controller that
// plays clips by name, animation events and IK goals for hands, feet and the head.
//
// A figure's skeleton is simply the transforms below the object that carries the Animator;
// clips name their bones by name path below that object ("Hips/Spine/Chest"). Each frame the
// animation system (frame step 6) advances every animator, poses its bones, fires the events
// whose time was passed, then calls OnAnimatorIK(0) on the object's scripts and solves the IK
// goals they set. Goals last one frame: a script that wants a hand on the ball sets it in
// every IK pass.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/easing.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class AnimationSystem;
class Behaviour;

struct Vec3Key {
  float time;
  Vec3 value;
  Ease ease = Ease::InOutSine;  // easing from this key to the next
};
struct QuatKey {
  float time;
  Quat value;
  Ease ease = Ease::InOutSine;
};

/// One bone's keys. `path` is the bone's name path below the animator's object ("Hips/Spine").
struct BoneCurve {
  std::string path;
  std::vector<Vec3Key> position;  // empty: the bone's position is left alone
  std::vector<QuatKey> rotation;  // empty: the rotation is left alone
};

struct AnimationEventKey {
  float time;
  std::string name;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<BoneCurve> curves;
  std::vector<AnimationEventKey> events;  // kept sorted by time
  /// How much the hands' IK goals count while this clip plays (their weights are scaled by
  /// it): a clip of a figure holding its stance can keep its arms as it poses them.
  float handIkWeight = 1;

  BoneCurve& Curve(std::string_view path);
  /// Keyframe authoring by bone path; keys stay sorted by time (a key at an existing time
  /// replaces it). `length` grows to cover the latest key or event.
  void AddRotation(std::string_view path, float time, Vec3 eulerDegrees,
                   Ease ease = Ease::InOutSine);
  void AddRotation(std::string_view path, float time, Quat rotation, Ease ease = Ease::InOutSine);
  void AddPosition(std::string_view path, float time, Vec3 localPosition,
                   Ease ease = Ease::InOutSine);
  void AddEvent(float time, std::string name);

  /// Samples one curve at clip time `t` (clamped to the keys). False when the channel is empty.
  static bool SamplePosition(const BoneCurve& c, float t, Vec3& out);
  static bool SampleRotation(const BoneCurve& c, float t, Quat& out);
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

/// State name -> clip.
struct AnimatorController {
  std::map<std::string, AnimationClipPtr, std::less<>> states;
  std::string defaultState;  // played on the first frame when nothing was played yet
  /// Seconds over which Play blends from the pose in hand into the new state (0: a cut).
  float fadeSeconds = 0;
  void Add(std::string state, AnimationClipPtr clip) { states[std::move(state)] = std::move(clip); }
};
using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// The bones IK works on, as name paths below the animator's object. An empty path switches
/// that limb (or the look-at) off.
struct IKRig {
  std::string leftUpperArm, leftLowerArm, leftHand;
  std::string rightUpperArm, rightLowerArm, rightHand;
  std::string leftUpperLeg, leftLowerLeg, leftFoot;
  std::string rightUpperLeg, rightLowerLeg, rightFoot;
  std::string head;
  /// The end bone's world rotation under an identity rotation goal: a goal q turns the bone to
  /// q * frame. Identity frames make the goal the bone's own rotation; the humanoid rig sets
  /// them so that identity means fingers or toes pointing forward (+z), palm or sole down.
  Quat leftHandFrame{1, 0, 0, 0}, rightHandFrame{1, 0, 0, 0};
  Quat leftFootFrame{1, 0, 0, 0}, rightFootFrame{1, 0, 0, 0};
};

class Animator : public Component {
 public:
  AnimatorControllerPtr controller;
  IKRig ikRig;
  float speed = 1;     // time scale of every state; below 0 counts as 0
  bool ikPass = true;  // false: no OnAnimatorIK and no IK solve
  /// Largest angle the look-at turns the head away from its animated facing, in degrees.
  float lookAtMaxDegrees = 80;

  /// Starts the state from its beginning, even when it is already playing. An unknown state
  /// logs once and changes nothing.
  void Play(std::string_view state);
  /// Starts the state at a normalised time (0 = start, 1 = end of the first pass).
  void Play(std::string_view state, float normalizedTime);
  /// Name of the state playing now (empty before the first Play).
  const std::string& currentStateName() const { return state_; }
  bool IsInState(std::string_view state) const { return state_ == state; }
  /// Time in the state divided by the clip length: 0 at the start, 1 at the end of one pass,
  /// growing past 1 as time goes on (a clip that does not loop holds its last pose meanwhile).
  float normalizedTime() const;
  const AnimationClip* currentClip() const { return clip_.get(); }

  // IK goals, set in OnAnimatorIK; they reset to weight 0 after each solve. Rotation goals are
  // world rotations of the limb's end in the terms of IKRig's frames (so on the humanoid,
  // LookRotation(d) points the fingers along d, palm down).
  void SetIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
  void SetIKRotation(AvatarIKGoal goal, Quat worldRotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetLookAtPosition(Vec3 worldPosition);
  /// 0 leaves the head as animated, 1 turns its forward (+z) onto the target.
  void SetLookAtWeight(float weight);
  /// World position of a goal's bone after this frame's pose, before IK. Without the IK pass
  /// (nothing moves the bones after the pose), the bone as it stands when asked.
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  /// World rotation of a goal's bone after this frame's pose, before IK, in goal terms; without
  /// the IK pass, as it stands when asked.
  Quat GetIKRotation(AvatarIKGoal goal) const;

  /// Advances time, poses the bones and fires the events passed. Called by the animation system.
  void Advance(float dt);
  /// Runs OnAnimatorIK on the object's scripts, then solves the goals.
  void RunIK();
  /// Active in the hierarchy, enabled and not about to be destroyed.
  bool isLive() const;

 protected:
  void OnAttached() override;
  void OnDetaching() override;

 private:
  struct Goal {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0, rotationWeight = 0;
  };
  struct BoneRef {
    Ref<Transform> transform;
    bool restKnown = false;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
  };
  // A bone's pose when a faded Play began, and which of its channels ease back to rest.
  struct FadeFrom {
    Ref<Transform> transform;
    Vec3 position;
    Quat rotation;
    Vec3 restPosition;
    Quat restRotation;
    bool positionToRest, rotationToRest;
  };

  void StartState(std::string_view state, AnimationClipPtr clip, double time);
  void Pose();
  void FireEvents(double from, double to, bool includeFrom);
  void RestoreUnanimated(const AnimationClip* from, const AnimationClip* to);
  BoneRef* BoneEntry(std::string_view path);
  /// The bone at `path` for IK slot `slot` (three per goal: upper, lower, end; then the head),
  /// remembered so that a frame's solve does not look the same names up again.
  Transform* IkBone(int slot, std::string_view path);
  /// Notes where goal `i`'s bone stands now (posedPosition_, posedRotation_).
  void ReadPosed(int i);
  void SolveTwoBone(AvatarIKGoal g, std::string_view upper, std::string_view lower,
                    std::string_view end, Vec3 poleFallback);
  void SolveLookAt();
  void RememberForUndo(Transform* bone);
  const std::vector<Ref<Behaviour>>& GatherScripts();
  void UndoIK();
  const std::string& EndBonePath(AvatarIKGoal g) const;
  Quat EndFrame(AvatarIKGoal g) const;

  AnimationSystem* system_ = nullptr;
  std::string state_;
  AnimationClipPtr clip_;
  double time_ = 0;         // seconds in the current state
  bool fresh_ = false;      // events at the very start time are still due
  uint64_t playCount_ = 0;  // bumps on every Play, so an event handler's Play is noticed
  Goal goals_[4];
  Vec3 posedPosition_[4]{};
  Quat posedRotation_[4]{};
  Vec3 lookAt_{0};
  float lookAtWeight_ = 0;
  float fadeLength_ = 0, fadeElapsed_ = 0;
  std::vector<FadeFrom> fadeFrom_;
  std::map<std::string, BoneRef, std::less<>> boneCache_;  // entries are never erased
  // The playing clip's curves resolved to their bones, in curve order, so posing looks no name
  // up. Rebuilt for every Play and whenever the clip's curve list moves or changes size. `fade`
  // is the curve's entry in fadeFrom_ (-1: none), found for `fadeBone`.
  struct CurveBone {
    BoneRef* entry = nullptr;
    Transform* fadeBone = nullptr;
    int fade = -1;
  };
  std::vector<CurveBone> curveBones_;
  const AnimationClip* curveBonesClip_ = nullptr;
  const BoneCurve* curveBonesData_ = nullptr;
  size_t curveBonesCount_ = 0;
  uint64_t curveBonesPlay_ = 0;
  struct IkSlot {
    std::string path;
    BoneRef* entry = nullptr;
  };
  static constexpr int kIkSlots = 13;  // upper, lower and end of four limbs, then the head
  IkSlot ikBones_[kIkSlots];
  // Local rotations of the bones the last IK solve turned. They go back before the next pose,
  // so IK never builds up on bones the playing clip does not key.
  std::vector<std::pair<Ref<Transform>, Quat>> ikUndo_;
  std::vector<Ref<Behaviour>> scripts_;  // reused each frame, so callbacks allocate nothing
  std::vector<ObjectId> scriptsFrom_;    // the components scripts_ was gathered from
};

}  // namespace sk
