// First-use cost of the generated assets: each list is made once per process, so each
// benchmark runs a single iteration and reports what the first frame pays for it.
#include <benchmark/benchmark.h>

#include "content/avatars.h"
#include "content/figures.h"
#include "content/hair.h"
#include "content/outfits.h"
#include "content/sounds.h"
#include "platform/anim/animation.h"
#include "platform/asset/mesh.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace {

void BM_FirstOutfitTextures(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sk::content::Outfits().uniforms.size());
}
BENCHMARK(BM_FirstOutfitTextures)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstAvatars(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sk::content::AvatarSprites().size());
}
BENCHMARK(BM_FirstAvatars)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstClips(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(sk::content::StrikerController().get());
    benchmark::DoNotOptimize(sk::content::KeeperController().get());
  }
}
BENCHMARK(BM_FirstClips)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstSounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sk::content::Sounds().crowd.size());
}
BENCHMARK(BM_FirstSounds)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole figure (rig, hair models, dressing) once the shared assets exist: the scenes build
// four to six of these.
void BM_BuildStrikerFigure(benchmark::State& state) {
  sk::content::Outfits();
  sk::content::StrikerController();
  for (auto _ : state) {
    sk::Scene scene("bench");
    benchmark::DoNotOptimize(sk::content::BuildStriker(scene).root.get());
  }
}
BENCHMARK(BM_BuildStrikerFigure)->Unit(benchmark::kMicrosecond);

}  // namespace

// A frame of a scene holding only the keeper, diving over and over: the engine poses the body
// and steps the physics; the body is baked and handed to its mesh collider, including the
// frames where a dive outgrows the collider's box tree.
void BM_KeeperDiveColliderUpdate(benchmark::State& state) {
  sk::Engine engine;
  sk::Scene& scene = engine.scenes().ActiveScene();
  sk::content::Figure keeper = sk::content::BuildKeeper(scene);
  auto& collider = keeper.root->AddComponent<sk::MeshCollider>();
  sk::Mesh baked;
  sk::Animator& animator = *keeper.rig.animator;
  const char* dives[] = {"LeftUp", "RightDown", "MidMid", "RightMid", "LeftDown"};
  int frame = 0, dive = 0;
  for (auto _ : state) {
    if (frame++ % 90 == 0) animator.Play(dives[dive++ % 5]);
    engine.Frame(1.f / 60);
    keeper.rig.body->BakeMesh(baked);
    collider.SetSharedMesh(nullptr);
    collider.SetSharedMesh(&baked);
  }
}
BENCHMARK(BM_KeeperDiveColliderUpdate)->Unit(benchmark::kMicrosecond);
