// Keyframed animation of a figure's bones (its child transforms), a state controller that
// plays clips by name, animation events and IK goals for hands, feet and the head.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace sk {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine, OutBack, Step };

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
  std::vector<AnimationEventKey> events;

  BoneCurve& Curve(std::string_view path);
  /// Keyframe authoring by bone path.
  void AddRotation(std::string_view path, float time, Vec3 eulerDegrees, Ease ease = Ease::InOutSine);
  void AddPosition(std::string_view path, float time, Vec3 localPosition, Ease ease = Ease::InOutSine);
  void AddEvent(float time, std::string name);
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

/// State name -> clip.
struct AnimatorController {
  std::map<std::string, AnimationClipPtr, std::less<>> states;
  std::string defaultState;
  void Add(std::string state, AnimationClipPtr clip) { states[std::move(state)] = std::move(clip); }
};
using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// The bones IK works on, as name paths below the animator's object.
struct IKRig {
  std::string leftUpperArm, leftLowerArm, leftHand;
  std::string rightUpperArm, rightLowerArm, rightHand;
  std::string leftUpperLeg, leftLowerLeg, leftFoot;
  std::string rightUpperLeg, rightLowerLeg, rightFoot;
  std::string head;
};

class Animator : public Component {
 public:
  AnimatorControllerPtr controller;
  IKRig ikRig;
  float speed = 1;

  /// Starts the state from its beginning. An unknown state logs once and changes nothing.
  void Play(std::string_view state);
  /// Name of the state playing now (empty before the first Play).
  const std::string& currentStateName() const { return state_; }
  bool IsInState(std::string_view state) const { return state_ == state; }
  /// Time in the state divided by the clip length: 0 at the start, 1 at the end of one pass,
  /// growing past 1 for loops.
  float normalizedTime() const;
  const AnimationClip* currentClip() const { return clip_.get(); }

  // IK goals, set in OnAnimatorIK; they reset to weight 0 each frame.
  void SetIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
  void SetIKRotation(AvatarIKGoal goal, Quat worldRotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetLookAtPosition(Vec3 worldPosition);
  void SetLookAtWeight(float weight);
  /// World position of a goal's bone after the last pose (before IK).
  Vec3 GetIKPosition(AvatarIKGoal goal) const;

  /// Advances time and poses the bones; fires events. Called by the animation system.
  void Advance(float dt);
  /// Runs OnAnimatorIK on the object's scripts, then solves the goals.
  void RunIK();

 protected:
  void OnAttached() override;
  void OnDetaching() override;

 private:
  struct Goal {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0, rotationWeight = 0;
  };
  std::string state_;
  AnimationClipPtr clip_;
  float time_ = 0;
  Goal goals_[4];
  Vec3 lookAt_{0};
  float lookAtWeight_ = 0;
  std::map<std::string, Transform*, std::less<>> boneCache_;
  Transform* Bone(std::string_view path);
  void SolveTwoBone(AvatarIKGoal g, std::string_view upper, std::string_view lower, std::string_view end);
};

}  // namespace sk
