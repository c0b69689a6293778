// Keeps the match HUD in step with the turn: each hint shows only while the control it names
// is live, the striker's hint names only the controls on screen, and in the free kick the
// keeper's HUD moves to the grass below the goal line, where it hides neither the shooter nor
// the ball (the keeper's camera puts both near the top of the screen).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {
class Button;
class GameObject;
class RectTransform;
class Slider;
class Text;
}  // namespace sk

namespace sk::content {

struct HudWords;

/// Where a rect transform sits: anchors, pivot, position, size and scale.
struct RectPose {
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0}, size{0};
  float scale = 1;
};

class MatchHud : public Behaviour {
 public:
  // Wired by the HUD builder.
  Ref<GameObject> strikerHint,
      keeperHint;  // the visible hints, under detectFootballer / Goalkeeper
  Ref<Text> strikerHintText;
  Ref<Button> shootButton;
  Ref<Slider> curveSlider;
  Ref<RectTransform> scoreStrip, keeperHintBox, pauseButton;
  const HudWords* words = nullptr;
  bool freekick = false;
  bool test = false;  // "Test yourself": a tap shoots, there is no power bar to hold

  void Start() override;
  void LateUpdate() override;

  /// The shoot controls take input now: shown, interactable, and the turn open for a shot.
  bool StrikerControlsLive() const;
  /// A tap on the goal still makes the player's keeper dive in this shot.
  bool KeeperTapLive() const;
  /// The free kick's keeper layout is in use.
  bool keeperLayout() const { return keeperLayout_; }

 private:
  void ApplyLayout(bool keeper);

  bool keeperLayout_ = false;
  RectPose stripPose_, hintPose_, pausePose_;
};

}  // namespace sk::content
