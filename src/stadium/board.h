// An advertising board that plays a short texture animation on its face (child 1 of the
// board's object). One frame advances at most per rendered frame, once 0.1 s have gathered;
// the time beyond is dropped, so the board runs at 10 frames a second or slower.
#pragma once

#include <vector>

#include "platform/asset/texture.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace sk {

class Board : public Behaviour {
 public:
  static constexpr float kFrameSeconds = 0.1f;

  /// The animation's frames, in order (designer).
  std::vector<TexturePtr> boardAnimTex;
  /// Child 1 of the board's object: the visible face.
  Ref<GameObject> boardObj;
  /// The face renderer's own copy of its first material.
  MaterialPtr boardMat;
  /// Time gathered towards the next frame.
  float animTime = 0;
  /// The frame shown.
  int animIndex = 0;

  void Start() override;
  void Update() override;
};

}  // namespace sk
