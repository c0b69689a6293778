/*
 * Copies the component's fog fields into its scene's render settings, once at start and again on
 * request, and converts fog modes to and from text. A field changed later has no effect on the
 * scene until SetFog runs again.
 */
#include "stadium/fog_controller.h"

#include "platform/core/game_object.h"

namespace sk {

void FogController::Start() {
  SetFog();
}

void FogController::SetFog() {
  Scene* scene = gameObject().scene();
  if (!scene) return;
  RenderSettings& rs = scene->renderSettings;
  rs.fog = isFogActive;
  rs.fogColor = fogColor;
  rs.fogMode = fogMode;
  rs.fogStartDistance = fogStartDistance;
  rs.fogEndDistance = fogEndDistance;
}

const char* EnumName(FogMode mode) {
  switch (mode) {
    case FogMode::Linear:
      return "Linear";
    case FogMode::Exponential:
      return "Exponential";
    case FogMode::ExponentialSquared:
      return "ExponentialSquared";
  }
  return "Linear";
}

// Matches against EnumName, so both directions share one spelling. Case matters, and `out` keeps
// its value on failure.
bool ParseFogMode(std::string_view name, FogMode& out) {
  for (FogMode m : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
    if (name == EnumName(m)) {
      out = m;
      return true;
    }
  }
  return false;
}

}  // namespace sk
