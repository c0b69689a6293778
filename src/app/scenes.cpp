#include "app/scenes.h"

#include "app/app.h"
#include "app/engine_test_scene.h"
#include "content/gallery.h"
#include "platform/engine.h"

namespace sk {

void RegisterScenes(Engine& engine) {
  engine.scenes().Register(kFallbackScene, BuildEngineTestScene);
  RegisterGallery(engine.scenes());
}

void RegisterExposures() {
  RegisterEngineTestProbeExposure();
}

}  // namespace sk
