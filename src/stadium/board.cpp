#include "stadium/board.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace sk {

void Board::Start() {
  Transform* face = transform().GetChild(1);
  if (!face) {
    Log::ErrorOnce("board-face", "a board has no face (child 1); it keeps its picture");
    return;
  }
  boardObj = Ref<GameObject>(face->gameObject());
  Renderer* r = face->gameObject().GetComponent<Renderer>();
  if (!r || r->sharedMaterials.empty()) {
    Log::ErrorOnce("board-face", "a board's face has no material; it keeps its picture");
    return;
  }
  boardMat = r->materials()[0];
  if (boardAnimTex.empty()) {
    Log::ErrorOnce("board-frames", "a board has no frames; it keeps its picture");
    return;
  }
  boardMat->SetMainTexture(boardAnimTex[0]);
}

void Board::Update() {
  if (animTime < kFrameSeconds) animTime += Time::deltaTime();
  if (animTime < kFrameSeconds) return;
  animTime = 0;  // what lies beyond 0.1 s is dropped, not carried into the next frame
  const int frames = int(boardAnimTex.size());
  if (++animIndex >= frames) animIndex = 0;
  // A one-frame board shows the same texture again: no write is needed.
  if (!boardMat || frames <= 1) return;
  boardMat->SetMainTexture(boardAnimTex[size_t(animIndex)]);
}

}  // namespace sk
