// The scene's fog, from designer values: written at start and whenever SetFog is called.
#pragma once

#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace sk {

class FogController : public Behaviour {
 public:
  bool isFogActive = true;
  Color fogColor{0.74f, 0.83f, 0.93f, 1};
  FogMode fogMode = FogMode::Linear;
  /// Where linear fog begins and where it is complete, metres from the camera.
  float fogStartDistance = 70;
  float fogEndDistance = 280;

  void Start() override;
  /// Writes the five fields to the render settings of this object's scene, in field order.
  void SetFog();
};

/// The fog mode's name as the driver shows it, and back; false for an unknown name.
const char* EnumName(FogMode mode);
bool ParseFogMode(std::string_view name, FogMode& out);

}  // namespace sk
