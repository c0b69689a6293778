// The match scene is built again for every match, sharing the meshes, textures and sounds the
// first build made. A match played in between must leave them as they were: the next build has
// to come out exactly like the first, down to the crowd and the engine's random numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "content/match_scene.h"
#include "content/stadium.h"
#include "match/offline.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"

namespace sk {
namespace {

// FNV-1a over raw bytes: the digest compares the exact bits.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  template <class V>
  void Array(const V& v) {
    Value(v.size());
    if (!v.empty()) Bytes(v.data(), v.size() * sizeof v[0]);
  }
};

void Add(Hash& h, const Mesh* m) {
  h.Value(m != nullptr);
  if (!m) return;
  h.Array(m->name);
  h.Array(m->vertices);
  h.Array(m->normals);
  h.Array(m->uv);
  h.Array(m->colors);
  for (const auto& s : m->submeshes) h.Array(s);
  h.Array(m->boneWeights);
  h.Array(m->bindposes);
}
void Add(Hash& h, const Texture* t) {
  h.Value(t != nullptr);
  if (!t) return;
  h.Value(t->width());
  h.Value(t->height());
  h.Array(t->pixels());
  h.Value(t->repeat);
  h.Value(t->filterNearest);
}
void Add(Hash& h, const Material& m) {
  h.Array(m.shader);
  h.Value(m.renderQueue);
  Add(h, m.mainTexture().get());
  h.Value(m.color());
}

using Digest = std::map<std::string, uint64_t>;

// Every object by its path (with the sibling index, names repeat), with its pose and what it
// draws and plays.
void DigestTree(const Transform& t, const std::string& parent, Digest& out) {
  const GameObject& g = t.gameObject();
  const std::string path = parent + "/" + std::to_string(t.GetSiblingIndex()) + ":" + g.name;
  Hash h;
  h.Value(g.activeSelf());
  h.Value(t.localPosition());
  h.Value(t.localRotation());
  h.Value(t.localScale());
  h.Value(g.components().size());
  for (const MeshRenderer* r : g.GetComponents<MeshRenderer>()) {
    Add(h, r->mesh.get());
    for (const MaterialPtr& m : r->sharedMaterials) Add(h, *m);
  }
  for (const SkinnedMeshRenderer* r : g.GetComponents<SkinnedMeshRenderer>()) {
    Add(h, r->sharedMesh.get());
    for (const MaterialPtr& m : r->sharedMaterials) Add(h, *m);
  }
  for (const Image* im : g.GetComponents<Image>())
    Add(h, im->sprite ? im->sprite->texture.get() : nullptr);
  for (const AudioSource* a : g.GetComponents<AudioSource>()) {
    h.Value(a->clip != nullptr);
    if (a->clip) h.Array(a->clip->Floats());
  }
  out[path] = h.h;
  for (const Transform* c : t.children()) DigestTree(*c, path, out);
}

class MatchSceneReload : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override { Log::SetQuiet(false); }

  // A fresh engine, as every match gets, with the scene just built.
  void Load(uint64_t seed) {
    engine.reset();  // the previous match's engine and scene go first
    engine = std::make_unique<Engine>(EngineDesc{seed});
    engine->SetStore(std::make_unique<MemoryStore>());
    content::RegisterMatchScenes(engine->scenes());
    engine->LoadSceneNow("Offline 1");
  }

  Digest DigestScene() {
    Digest d;
    for (const Transform* root : engine->scenes().ActiveScene().roots()) DigestTree(*root, "", d);
    d["crowd"] = uint64_t(content::CrowdSize());
    // The build's draws from the engine's random numbers decide the match that follows.
    Hash r;
    for (int i = 0; i < 4; ++i) r.Value(engine->random().Value());
    d["random"] = r.h;
    return d;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(MatchSceneReload, TheBuildAfterAPlayedMatchIsTheSameAsTheFirst) {
  Load(3);
  const Digest first = DigestScene();

  // Play: the intro, then two shots with the ball in flight, the boards and the HUD at work.
  engine->RunSeconds(12.0);
  for (int shot = 0; shot < 2; ++shot) {
    Offline* o = Offline::Instance();
    ASSERT_NE(o, nullptr);
    o->ShootBtnDown();
    o->ShootBtnUp();
    engine->RunSeconds(7.0);
  }

  Load(3);
  const Digest again = DigestScene();
  ASSERT_EQ(first.size(), again.size());
  int differences = 0;
  for (const auto& [path, hash] : first) {
    auto it = again.find(path);
    if (it == again.end()) {
      ADD_FAILURE() << path << " is missing from the second build";
    } else if (it->second != hash) {
      ADD_FAILURE() << path << " differs in the second build";
    } else {
      continue;
    }
    if (++differences == 10) break;  // enough to see what leaked
  }
}

}  // namespace
}  // namespace sk
