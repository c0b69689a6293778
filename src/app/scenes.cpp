/*
 * Gathers the scene builders and exposure tables of the separate modules behind two calls, so that
 * startup code needn't know each module. Scenes go into the engine passed in, while the exposure
 * calls take no engine.
 */
#include "app/scenes.h"

#include "ads/ads_manager.h"
#include "app/app.h"
#include "app/engine_test_scene.h"
#include "content/gallery.h"
#include "content/match_scene.h"
#include "content/menu_scene.h"
#include "frontend/menu_exposure.h"
#include "match/match_exposure.h"
#include "platform/core/engine.h"
#include "stadium/stadium_exposure.h"

namespace sk {

void RegisterScenes(Engine& engine) {
  engine.scenes().Register(kFallbackScene, BuildEngineTestScene);
  content::RegisterMatchScenes(engine.scenes());
  content::RegisterMenuScene(engine.scenes());
  content::RegisterGallery(engine.scenes());
}

void RegisterExposures() {
  RegisterEngineTestProbeExposure();
  RegisterMatchExposure();
  RegisterMenuExposure();
  RegisterStadiumExposure();
  RegisterAdsExposure();
}

}  // namespace sk
