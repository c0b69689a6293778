// A tiny scene for checking the engine, the loops and the driver before the game's scenes
// exist: one object whose script counts frames and moves when asked.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace sk {

class Scene;

class EngineTestProbe : public Behaviour {
 public:
  /// The first live probe; a destroyed one counts as none.
  static Ref<EngineTestProbe> Instance;

  int updates = 0;
  float speed = 1.0f;  // metres per second along +x

  void Awake() override;
  void Update() override;
};

void BuildEngineTestScene(Scene& scene);
void RegisterEngineTestProbeExposure();

}  // namespace sk
