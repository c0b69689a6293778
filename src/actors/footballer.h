// The striker figure of every match scene. The same figure takes the player's and the bot's
// shots: the controller sets isLocal before each shot and the figure dresses for that side,
// stands on its run-up spot (or a drawn free-kick spot), plays the walk-in of the penalty match
// and passes its two animation events on (the ball put down, the kick).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/asset/texture.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Ball;
class Transform;

class Footballer : public Behaviour {
 public:
  // --- Fields, in declaration order ---
  bool isLocal = false;
  std::vector<TexturePtr> uniform;
  std::vector<TexturePtr> shorts;
  std::vector<TexturePtr> socks;
  std::vector<TexturePtr> shoes;
  Vec3 startPosL{0};
  Vec3 startPosR{0};
  float startRotL = 0;
  float startRotR = 0;
  int32_t botStriker = 0;
  int32_t botUniform = 0, botShorts = 0, botSocks = 0, botShoes = 0, botHair = 0;
  int32_t myUniform = 0, myShorts = 0, mySocks = 0, myShoes = 0, myHair = 0;
  // Kept public for the driver and the tests; only the striker writes them.
  Ref<Transform> model;
  Ref<Ball> ball;
  int32_t lastPositionIndex = 0;

  // --- Engine callbacks ---
  void OnEnable() override;
  /// Start-up: the ball, the bot's side, both outfits and, in "Offline 1", the walk-in. It
  /// runs after OnEnable, which finds the figure's mesh.
  void Start() override;
  void OnAnimationEvent(std::string_view name) override;

  // --- Operations ---
  /// Reads both outfits; in "Offline 1" and "Freekick" also dresses the figure.
  void SetClothes();
  /// Dresses the figure in the outfit of the side given by isLocal.
  void ChangeClothes();
  /// Places the figure (and in "Freekick" the ball and the camera) for the next shot.
  void ResetPosRot();
  /// The walk-in of "Offline 1": to the spot, put the ball down, back to the run-up spot.
  void MoveToStartPos();
  /// The kick event of the run-up.
  void ShootBall();
  /// The event of "DropBall": the ball goes to its spot under gravity.
  void DropBall();

  /// The hair container at figure:1/0/2/0/1/0, or null.
  Transform* HairContainer() const;

 private:
  void PlaceOnFreekickSpot(int index, bool moveCamera);
};

}  // namespace sk
