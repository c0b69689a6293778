// A low-poly humanoid figure for content: a named skeleton of child transforms, a skinned body
// with one material slot per clothing part, a coarser collision body skinned to the same
// bones, and clip authoring by bone name.
//
// The hierarchy below the figure's root object (child index: name):
//
//   root
//   0: Body                      container of the skinned meshes (no bone)
//      0: BodyMesh               SkinnedMeshRenderer, 8 material slots (figure:0/0)
//      1: CollisionMesh          SkinnedMeshRenderer, disabled (never drawn); bake it for a
//                                mesh collider
//   1: Hips                      the bone root (figure:1)
//      0: Spine
//         0: FrontSocket         attachment points for props worn on the belly and the back
//         1: BackSocket
//         2: Chest
//            0: Neck
//               0: CollarSocket  attachment point at the collar
//               1: Head
//                  0: Hair       container of hair models, shown one at a time (figure:1/0/2/0/1/0)
//            1: LeftShoulder / 0: LeftUpperArm / 0: LeftLowerArm / 0: LeftHand
//            2: RightShoulder / 0: RightUpperArm / 0: RightLowerArm / 0: RightHand
//      1: LeftUpperLeg / 0: LeftLowerLeg / 0: LeftFoot
//      2: RightUpperLeg / 0: RightLowerLeg / 0: RightFoot
//
// Each bone lists the continuation of its chain first and its side branches after (left
// before right); the sockets sit before the chain where the fixed hair path needs them.
//
// The figure stands on the root's origin facing +z, arms hanging at its sides. Every bone's
// rest rotation is identity, so a clip's rotation is also the bone's turn away from rest; the
// positive x rotation of a leg swings it backwards (its foot goes towards -z), a negative z
// rotation of the left upper arm raises it sideways (x is the figure's right).
//
// Body material slots: 0 skin (head, neck, arms, hands, knees), 1 shirt body, 2 left sleeve,
// 3 right sleeve, 4 collar, 5 shorts, 6 shoes, 7 socks. Every part's UVs cover 0..1: round
// parts wrap u once around (u = 0 on the figure's left side, 0.25 at the front centre, 0.5 on
// the right side, 0.75 at the back centre) with v running from bottom (0) to top (1); caps and
// box faces map 0..1 flat.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/anim/animation.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class GameObject;
class SkinnedMeshRenderer;
class Transform;

/// Bone name -> name path below a figure's root, with each bone's rest pose.
class BoneMap {
 public:
  struct Entry {
    std::string path;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
  };
  /// Every descendant of `root` by name (the first of a name in depth-first child order wins),
  /// with its local pose as it stands now as the rest pose.
  static BoneMap FromHierarchy(const Transform& root);
  const Entry* Find(std::string_view name) const;
  /// Path of a bone, or empty when the figure has none of that name.
  std::string Path(std::string_view name) const;
  size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

struct HumanoidOptions {
  float height = 1.8f;  // metres, ground to the top of the head
  float build = 1.0f;   // width of body and limbs: 0.85 slim, 1 average, 1.2 broad
  Color skin = Color::Hex(0xd9a27a);
  Color shirt = Color::Hex(0xd32f2f);
  Color sleeves = Color::Hex(0xd32f2f);
  Color collar = Color::Hex(0xffffff);
  Color shorts = Color::Hex(0xffffff);
  Color shoes = Color::Hex(0x202020);
  Color socks = Color::Hex(0xd32f2f);
  uint64_t seed = 1;        // small differences of shoulder, hip and head size
  bool addAnimator = true;  // an Animator on the root, its IK rig filled in
};

/// Handles to the parts of a built figure.
struct HumanoidRig {
  Ref<GameObject> root;
  Ref<SkinnedMeshRenderer> body;       // figure:0/0
  Ref<SkinnedMeshRenderer> collision;  // figure:0/1, disabled so it never draws
  Ref<Transform> hips;                 // figure:1
  Ref<Transform> head;
  Ref<Transform> hair;     // figure:1/0/2/0/1/0
  Ref<Animator> animator;  // null unless options.addAnimator
  BoneMap bones;
  IKRig ik;
  float height = 0;

  /// A bone or socket by name, or null.
  Transform* Bone(std::string_view name) const;
};

/// The body's material slots, in slot order.
enum class HumanoidSlot { Skin, Shirt, LeftSleeve, RightSleeve, Collar, Shorts, Shoes, Socks };
inline constexpr int kHumanoidSlotCount = 8;

/// Builds the figure under `root` (Body and Hips become its children 0 and 1, ahead of any it
/// already has). Materials are "Lit" with "_Color" from the options; textures are the
/// content's to set.
HumanoidRig BuildHumanoid(GameObject& root, const HumanoidOptions& options = {});

/// Clip authoring by bone name:
///   ClipBuilder(rig, "Wave").Rotate("LeftUpperArm", 0.5f, {0, 0, -150}).Event(0.5f, "Hi").Build()
/// Rotations are turns away from the bone's rest rotation (Euler degrees, the scene's order);
/// Move sets the local position, Offset moves the bone by a delta from its rest position.
/// Each key's easing runs from that key to the next. An unknown bone logs once and is skipped.
class ClipBuilder {
 public:
  explicit ClipBuilder(const HumanoidRig& rig, std::string name = {});
  explicit ClipBuilder(BoneMap bones, std::string name = {});

  ClipBuilder& Name(std::string name);
  /// Clip length in seconds; without it the clip ends at its last key or event.
  ClipBuilder& Length(float seconds);
  ClipBuilder& Loop(bool loop = true);
  ClipBuilder& Rotate(std::string_view bone, float time, Vec3 eulerDegrees,
                      Ease ease = Ease::InOutSine);
  ClipBuilder& Move(std::string_view bone, float time, Vec3 localPosition,
                    Ease ease = Ease::InOutSine);
  ClipBuilder& Offset(std::string_view bone, float time, Vec3 delta, Ease ease = Ease::InOutSine);
  ClipBuilder& Event(float time, std::string name);
  /// A new clip with the keys so far (the builder can go on and build again).
  AnimationClipPtr Build() const;

 private:
  const BoneMap::Entry* Resolve(std::string_view bone) const;
  BoneMap bones_;
  AnimationClip clip_;
  float length_ = 0;
};

}  // namespace sk
