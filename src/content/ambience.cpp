#include "content/ambience.h"

#include "content/sounds.h"

#include "content/crowd_sounds.h"
#include "content/meshes.h"
#include "content/scene_util.h"
#include "content/sounds.h"
#include "content/textures.h"
#include "match/pitch.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "stadium/camera_follow.h"
#include "stadium/fog_controller.h"
#include "stadium/stadium_fx.h"

namespace sk::content {

using namespace pitch;

namespace {

// Light haze over the far stands; each kind of match has its own weather.
void AddFog(Scene& scene, MatchMode mode) {
  GameObject& g = scene.CreateObject("Fog");
  auto& fog = g.AddComponent<FogController>();
  fog.isFogActive = true;
  fog.fogMode = FogMode::Linear;
  switch (mode) {
    case MatchMode::Penalty:  // the big match: a clear sky, the far end softly hazed
      fog.fogColor = Color(0.74f, 0.83f, 0.93f, 1);
      fog.fogStartDistance = 70;
      fog.fogEndDistance = 280;
      break;
    case MatchMode::Freekick:  // late afternoon: a warmer, closer haze
      fog.fogColor = Color(0.86f, 0.82f, 0.76f, 1);
      fog.fogStartDistance = 55;
      fog.fogEndDistance = 240;
      break;
    case MatchMode::None:      // not a match scene: built as training
    case MatchMode::Training:  // a bright morning: barely any
      fog.fogColor = Color(0.80f, 0.88f, 0.96f, 1);
      fog.fogStartDistance = 95;
      fog.fogEndDistance = 340;
      break;
    case MatchMode::Test:  // an overcast test: grey, and the stands fade sooner
      fog.fogColor = Color(0.70f, 0.74f, 0.79f, 1);
      fog.fogStartDistance = 45;
      fog.fogEndDistance = 210;
      break;
  }
}

void AddCrowd(Scene& scene) {
  GameObject& g = scene.CreateObject("StadiumFX");
  // :0 where the sound stands, behind the goal; :1 its source.
  Obj(scene, "Stands", &g.transform(), {0, 8, kGoalLineZ - 10});
  GameObject& fans = Obj(scene, "Fans", &g.transform());
  auto& as = fans.AddComponent<AudioSource>();
  as.volume = mix::kCrowd;
  g.AddComponent<StadiumFX>().fanSounds = CrowdRecordings();
}

// A dashed line on the grass beyond the arrow's tip, along local -z as the arrow points.
MeshPtr HeadingMesh() {
  static MeshPtr mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "AimHeading";
    MeshBuilder mb(*m);
    const float y = -kBallRadius + 0.015f;
    for (int k = 0; k < 8; ++k) {
      float z0 = -3.6f - 0.75f * float(k), z1 = z0 - 0.4f, hw = 0.05f;
      mb.Quad({-hw, y, z0}, {hw, y, z0}, {hw, y, z1}, {-hw, y, z1}, {0, 1, 0}, {0, 0}, {1, 0},
              {1, 1}, {0, 1});
    }
    return m;
  }();
  return mesh;
}

void AddAimHeading(Scene& scene, Transform& ballArrow) {
  // A child of the arrow, so it shows and hides with it; it keeps flat on the ground when
  // the arrow tilts up for a high shot, so the aim's direction still reads.
  GameObject& g = Obj(scene, "AimHeading", &ballArrow);
  AddMesh(g, HeadingMesh(),
          TransparentMaterial(WhiteTexture(), Color(1, 1, 1, 0.45f), "AimHeading"));
  g.AddComponent<CameraFollow>().ball = Ref<Transform>(ballArrow);
}

}  // namespace

void BuildAmbience(Scene& scene, MatchMode mode, Transform& ballArrow) {
  AddFog(scene, mode);
  AddCrowd(scene);
  AddAimHeading(scene, ballArrow);
}

}  // namespace sk::content
