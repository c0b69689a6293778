// Skinning, baking and per-renderer material copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/humanoid.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk {
namespace {

// Each test gets a humanoid built by BuildHumanoid that stands away from the origin and is turned
// 172 degrees. A bake that left world coordinates in its result would therefore miss the shared
// mesh by metres.
class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    GameObject& fig = engine.scenes().ActiveScene().CreateObject("Footballer");
    fig.transform().SetPosition({3, 0, -41.6f});
    fig.transform().SetEulerAngles({0, 172, 0});
    rig = BuildHumanoid(fig);
    // The two clips differ only in the left upper arm's angle about z, 0 against -170 degrees, so
    // any other vertex that moves between them is an error in the skinning.
    auto controller = std::make_shared<AnimatorController>();
    controller->Add("Idle-0", ClipBuilder(rig).Rotate("LeftUpperArm", 0, {0, 0, 0}).Build());
    controller->Add("Raise", ClipBuilder(rig).Rotate("LeftUpperArm", 0, {0, 0, -170}).Build());
    rig.animator->controller = controller;
  }
  // The quiet setting is static and outlives the fixture, so it is put back for the tests that
  // follow.
  void TearDown() override { Log::SetQuiet(false); }

  // Vertices skinned only to bones of one arm, by index list.
  std::vector<size_t> VerticesOf(std::initializer_list<int> boneIndices) {
    // A vertex is taken when each bone with a positive weight is in the list; slots of zero weight
    // are ignored, whatever bone they name. For the list {5, 6}, bones {5, 6, 0, 0} with weights
    // {0.7, 0.3, 0, 0} pass, while {4, 5} at {0.5, 0.5} fail. A vertex with no positive weight
    // passes any list.
    const Mesh& m = *rig.body->sharedMesh;
    std::vector<size_t> out;
    for (size_t v = 0; v < m.boneWeights.size(); ++v) {
      const BoneWeight& w = m.boneWeights[v];
      bool all = true;
      for (int k = 0; k < 4; ++k) {
        if (w.weight[size_t(k)] <= 0) continue;
        bool in = false;
        for (int b : boneIndices) in = in || w.bone[size_t(k)] == b;
        all = all && in;
      }
      if (all) out.push_back(v);
    }
    return out;
  }
  int BoneIndex(const char* name) {
    // The result is a position in the body's bone list, the numbering that BoneWeight uses. A
    // missing bone gives -1, so VerticesOf comes back empty and the ASSERT_FALSE checks stop the
    // test.
    Transform* t = rig.Bone(name);
    for (size_t i = 0; i < rig.body->bones.size(); ++i)
      if (rig.body->bones[i].get() == t) return int(i);
    return -1;
  }

  // The rig refers to objects in this engine's scene, so the engine is declared first and
  // destroyed last.
  Engine engine;
  HumanoidRig rig;
};

TEST_F(SkinTest, BindPoseBakesBackTheSharedMesh) {
  Mesh baked;
  // No clip has played and no frame has run, so the bones still stand in their bind pose. Each
  // bone's matrix then cancels its bind matrix, except for rounding, which the tolerance allows
  // for.
  rig.body->BakeMesh(baked);
  const Mesh& src = *rig.body->sharedMesh;
  ASSERT_EQ(baked.vertices.size(), src.vertices.size());
  for (size_t i = 0; i < src.vertices.size(); ++i) {
    ASSERT_LT(glm::length(baked.vertices[i] - src.vertices[i]), 1e-4f) << i;
    ASSERT_LT(glm::length(baked.normals[i] - src.normals[i]), 1e-4f) << i;
  }
  EXPECT_EQ(baked.submeshes, src.submeshes);
  EXPECT_EQ(baked.uv.size(), src.uv.size());
  EXPECT_TRUE(baked.boneWeights.empty());  // the baked mesh is posed already
}

TEST_F(SkinTest, RaisedArmMovesItsVerticesAndNothingElse) {
  int lower = BoneIndex("LeftLowerArm"), hand = BoneIndex("LeftHand");
  int rightHand = BoneIndex("RightHand");
  // Vertices that also follow the upper arm are left out. The rigid swing checked below covers
  // just those that hang wholly from the forearm and hand.
  std::vector<size_t> forearm = VerticesOf({lower, hand});
  std::vector<size_t> otherHand = VerticesOf({rightHand});
  ASSERT_FALSE(forearm.empty());
  ASSERT_FALSE(otherHand.empty());

  rig.animator->Play("Idle-0");
  // The frame runs between Play and BakeMesh because a bake reads the bone transforms as they
  // stand when it is called.
  engine.RunFrames(1);
  Mesh down;
  rig.body->BakeMesh(down);

  rig.animator->Play("Raise");
  engine.RunFrames(1);
  Mesh up;
  rig.body->BakeMesh(up);  // the same pose feeds a collider and the renderer
  Transform& figure = rig.root->transform();
  // The upper arm turns about its own origin, so this point is the same in both poses and may be
  // taken after the raise. For a vertex 0.3 straight below it, the -170 degree turn takes the
  // offset (0, -0.3, 0) to about (-0.05, 0.295, 0), well past the 0.15 margin.
  const Vec3 shoulder = figure.InverseTransformPoint(rig.Bone("LeftUpperArm")->position());
  const Quat raise = EulerToQuat({0, 0, -170});
  for (size_t v : forearm) {
    // The baked mesh is in the body object's space, which stands at the figure's feet facing
    // the figure's way; the forearm swings rigidly about the shoulder.
    EXPECT_LT(down.vertices[v].y, shoulder.y - 0.15f) << v;
    EXPECT_GT(up.vertices[v].y, shoulder.y + 0.15f) << v;
    EXPECT_LT(glm::length(up.vertices[v] - (shoulder + raise * (down.vertices[v] - shoulder))),
              1e-4f)
        << v;
    EXPECT_LT(glm::length(up.normals[v] - raise * down.normals[v]), 1e-4f) << v;
  }
  for (size_t v : otherHand) EXPECT_LT(glm::length(up.vertices[v] - down.vertices[v]), 1e-5f);
}

// The collider takes the vertices-only bake; it must pose exactly the vertices the drawn bake
// does, in every pose, including into a target that held normals before.
TEST_F(SkinTest, AVerticesOnlyBakePosesTheSameVertices) {
  Mesh full, vertsOnly;
  for (const char* clip : {"Idle-0", "Raise", "Idle-0"}) {
    SCOPED_TRACE(clip);
    rig.animator->Play(clip);
    engine.RunFrames(1);
    rig.body->BakeMesh(full);
    // From the second pass on, this target arrives with the normals that the last bake of the pass
    // before put there, so the bake has to empty them and not just skip them.
    rig.body->BakeMesh(vertsOnly, /*withNormals=*/false);
    ASSERT_EQ(vertsOnly.vertices.size(), full.vertices.size());
    EXPECT_TRUE(vertsOnly.normals.empty());
    EXPECT_EQ(vertsOnly.submeshes, full.submeshes);
    for (size_t v = 0; v < full.vertices.size(); ++v)
      ASSERT_EQ(vertsOnly.vertices[v], full.vertices[v]) << v;
    rig.body->BakeMesh(vertsOnly);  // and back: normals again
    EXPECT_EQ(vertsOnly.normals, full.normals);
  }
}

TEST_F(SkinTest, BakeIsInTheRenderersOwnSpace) {
  Mesh here, there;
  rig.body->BakeMesh(here);
  // Moving the root carries the body object and its bones together, so the move cancels out of the
  // bake. No frame runs between the two bakes, which keeps the pose the same.
  rig.root->transform().SetPosition({-20, 1, 7});
  rig.root->transform().SetEulerAngles({0, 33, 0});
  rig.body->BakeMesh(there);
  for (size_t i = 0; i < here.vertices.size(); ++i)
    ASSERT_LT(glm::length(here.vertices[i] - there.vertices[i]), 1e-4f);
}

TEST_F(SkinTest, DrawMeshBakesOncePerFrame) {
  engine.RunFrames(1);
  const Mesh* first = rig.body->DrawMesh();
  ASSERT_NE(first, nullptr);
  // The position and version are copied out because the pointer leads to the renderer's own mesh,
  // which a later bake may fill again.
  Vec3 before = first->vertices[0];
  uint64_t version = first->version();
  // Moving every bone within the same frame does not re-bake...
  rig.hips->SetLocalPosition(rig.hips->localPosition() + Vec3(0, 0.5f, 0));
  const Mesh* again = rig.body->DrawMesh();
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->version(), version);
  EXPECT_EQ(again->vertices[0], before);
  // ...the next frame does.
  engine.RunFrames(1);
  const Mesh* next = rig.body->DrawMesh();
  // Both clips turn only the left upper arm, so the frame leaves the hips raised. The figure is
  // only yawed, so 0.5 up for the hips is 0.5 up in the baked mesh.
  EXPECT_NEAR(next->vertices[0].y - before.y, 0.5f, 1e-4f);
}

TEST_F(SkinTest, AReusedBakeTargetStaysCorrectWhenTheSourceChanges) {
  Mesh target;
  rig.body->BakeMesh(target);
  // The buffer addresses are kept to show that later bakes write into the same storage: a vector
  // that was replaced or grown would normally have moved.
  const Vec3* vertices = target.vertices.data();
  const Vec3* normals = target.normals.data();
  uint64_t version = target.version();
  for (int frame = 0; frame < 3; ++frame) {
    engine.RunFrames(1);
    rig.body->BakeMesh(target);
  }
  // Filled again in place each frame, and marked for upload each time.
  EXPECT_EQ(target.vertices.data(), vertices);
  EXPECT_EQ(target.normals.data(), normals);
  EXPECT_GT(target.version(), version);
  EXPECT_EQ(target.submeshes, rig.body->sharedMesh->submeshes);
  // Another renderer baking into the same mesh brings its own topology.
  rig.collision->BakeMesh(target);
  EXPECT_EQ(target.submeshes, rig.collision->sharedMesh->submeshes);
  EXPECT_EQ(target.vertices.size(), rig.collision->sharedMesh->vertices.size());
  // Going back to the first renderer catches one that assumes the target still holds the triangles
  // it wrote earlier.
  rig.body->BakeMesh(target);
  EXPECT_EQ(target.submeshes, rig.body->sharedMesh->submeshes);
}

TEST_F(SkinTest, ALostBoneLeavesItsPartInBindPoseAndLogsOnce) {
  // The log is shared and static, so it is emptied before its lines are counted. Quiet mode does
  // not stop the recording: the line is still found through Log::All.
  Log::Clear();
  sk::Destroy(rig.Bone("RightHand")->gameObject());
  engine.RunFrames(1);
  Mesh a, b;
  rig.body->BakeMesh(a);
  // The bone is missing in both bakes, so a warning given per bake would be counted twice.
  rig.body->BakeMesh(b);
  EXPECT_EQ(a.vertices.size(), rig.body->sharedMesh->vertices.size());
  int lines = 0;
  for (auto& l : Log::All())
    if (l.find("lost bone") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

// A bake must follow its mesh and bones through every edit, however it caches: checked against
// linear blend skinning written out in full (each vertex's 4x4 blend of its bones' matrices,
// renormalised when the weights do not sum to 1) on a small arm whose mesh has runs of every
// length and every kind of weight.
class SkinEditTest : public ::testing::Test {
 public:  // the edits below reach in through a reference
  void SetUp() override {
    Log::SetQuiet(true);
    Log::Clear();
    Scene& scene = engine.scenes().ActiveScene();
    GameObject& root = scene.CreateObject("Arm");
    root.transform().SetPosition({1, 0.5f, -3});
    Transform* parent = &root.transform();
    for (int i = 0; i < 4; ++i) {
      Transform& b = scene.CreateObject("Bone" + std::to_string(i), parent).transform();
      b.SetLocalPosition({0.1f * float(i), 0.4f, 0.05f});
      bones.push_back(Ref<Transform>(b));
      // Each bone is the parent of the next, so turning one carries all those after it.
      parent = &b;
    }
    GameObject& meshObj = scene.CreateObject("ArmMesh", &root.transform());
    // The mesh object has its own offset and yaw beside the bone chain, so its space differs from
    // the root's and a bake into the root's space would fail.
    meshObj.transform().SetLocalPosition({0.2f, -0.1f, 0});
    meshObj.transform().SetLocalEulerAngles({0, 30, 0});
    skin = &meshObj.AddComponent<SkinnedMeshRenderer>();
    // The renderer gets a copy of the list. Taking a bone off the renderer later leaves the
    // fixture's list whole, and Pose keeps turning that bone.
    skin->bones = bones;
    skin->sharedMesh = std::make_shared<Mesh>();
    // Runs of 1 to 9 vertices sharing a weight, so blocks, tails and single vertices all occur.
    const BoneWeight kinds[] = {
        Weight({0, 0}, {1, 0}),         Weight({1, 2}, {0.5f, 0.5f}), Weight({2, 0}, {1, 0}),
        Weight({3, 1}, {0.3f, 0.4f}),  // sums to 0.7
        Weight({1, 3}, {0.25f, 0.75f}), Weight({0, 2}, {0.6f, 0.4f}), Weight({3, 0}, {1, 0}),
        Weight({2, 1}, {0.9f, 0.1f}),   Weight({1, 0}, {1, 0}),
    };
    Mesh& m = *skin->sharedMesh;
    // Run r has r + 1 vertices of one kind, 45 in all. The loop below makes 15 submeshes of one
    // triangle each from them.
    for (int run = 0; run < 9; ++run)
      for (int i = 0; i <= run; ++i) {
        float t = float(m.vertices.size());
        m.vertices.push_back({std::sin(t) * 0.2f, 0.05f * t, std::cos(t) * 0.15f});
        m.normals.push_back(glm::normalize(Vec3(std::cos(t), 0.3f, std::sin(t))));
        m.boneWeights.push_back(kinds[run]);
      }
    for (uint32_t i = 0; i + 2 < m.vertices.size(); i += 3)
      m.submeshes.push_back({i, i + 1, i + 2});
    // The bind poses come last, once the bones and the mesh object are in place, because they
    // record that arrangement as the rest pose.
    skin->ComputeBindposes(m);
  }
  void TearDown() override { Log::SetQuiet(false); }

  static BoneWeight Weight(std::array<int, 2> bone, std::array<float, 2> weight) {
    BoneWeight w;
    // The two spare slots name bone 0 with no weight, so they have no effect. The weights are
    // stored as given, without being scaled to sum to 1.
    w.bone = {bone[0], bone[1], 0, 0};
    w.weight = {weight[0], weight[1], 0, 0};
    return w;
  }

  void Pose(float a) {
    // The angles are in degrees and add up down the chain: for a = 0.2, bone 1 gets (8, -7, 0).
    // Bones that have been destroyed read as null and are skipped.
    for (size_t i = 0; i < bones.size(); ++i)
      if (Transform* b = bones[i].get())
        b->SetLocalEulerAngles({20 * a * float(i + 1), -35 * a, 50 * a - 10 * float(i)});
  }

  // What the bake must give, the long way.
  void Expect(const Mesh& baked, bool withNormals) {
    const Mesh& src = *skin->sharedMesh;
    const size_t boneCount = skin->bones.size();
    const Mat4 toLocal = skin->transform().worldToLocalMatrix();
    std::vector<Mat4> matrices;
    for (size_t i = 0; i < boneCount; ++i) {
      Transform* b = skin->bones[i].get();
      Mat4 bind = i < src.bindposes.size() ? src.bindposes[i] : Mat4(1);
      // A lost bone gets the identity, which leaves its share of the vertex where the source mesh
      // has it.
      matrices.push_back(b ? toLocal * b->localToWorldMatrix() * bind : Mat4(1));
    }
    ASSERT_EQ(baked.vertices.size(), src.vertices.size());
    ASSERT_EQ(baked.normals.size(), withNormals ? src.vertices.size() : 0u);
    for (size_t v = 0; v < src.vertices.size(); ++v) {
      Mat4 m(0);
      float total = 0;
      for (size_t k = 0; k < 4; ++k) {
        const float w = src.boneWeights[v].weight[k];
        const int bi = src.boneWeights[v].bone[k];
        // Influences that name a bone outside the renderer's list are dropped and the rest are
        // scaled up. Bones {9, 2} at {1, 0.5} leave a total of 0.5, which is doubled, so the
        // vertex follows bone 2 alone.
        if (w <= 0 || bi < 0 || size_t(bi) >= boneCount) continue;
        m += matrices[size_t(bi)] * w;
        total += w;
      }
      Vec3 p = src.vertices[v], n = src.normals[v];
      // With no usable weight the vertex and normal stay as in the source mesh. A total of 0.7
      // from {0.3, 0.4} scales the shares to about 0.43 and 0.57.
      if (total > 1e-6f) {
        if (std::fabs(total - 1) > 1e-4f) m = m * (1 / total);
        p = Vec3(m * Vec4(p, 1));
        Vec3 tn = glm::mat3(m) * n;
        n = tn / glm::length(tn);
      }
      // The comparison is exact, so the order of the arithmetic above counts: grouping the matrix
      // products or sums differently can change the last bit and fail the test.
      ASSERT_EQ(baked.vertices[v], p) << "vertex " << v;
      if (withNormals) {
        ASSERT_EQ(baked.normals[v], n) << "normal " << v;
      }
    }
  }

  Engine engine;
  std::vector<Ref<Transform>> bones;
  SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(SkinEditTest, ABakeFollowsEditsToItsMeshAndBones) {
  struct Edit {
    const char* what;
    std::function<void(SkinEditTest&)> apply;
  };
  // The edits pile up: each applies to the mesh and bones that the ones before it left behind.
  const Edit edits[] = {
      {"nothing: a new pose only", [](SkinEditTest&) {}},
      {"weights moved to other bones",
       [](SkinEditTest& t) {
         Mesh& m = *t.skin->sharedMesh;
         for (size_t v = 0; v < m.boneWeights.size(); v += 2)
           m.boneWeights[v] = Weight({int(v % 4), int((v + 1) % 4)}, {0.8f, 0.2f});
         // The mesh is edited in place behind the same pointer, so the change has to be marked.
         // The edits that swap the mesh or shorten the bone list mark nothing, and the bake must
         // notice those by itself.
         m.MarkChanged();
       }},
      {"weights that sum to nothing or name a missing bone",
       [](SkinEditTest& t) {
         Mesh& m = *t.skin->sharedMesh;
         for (size_t v = 0; v < 6; ++v) m.boneWeights[v] = Weight({1, 2}, {0, 0});
         for (size_t v = 6; v < 12; ++v) m.boneWeights[v] = Weight({9, 2}, {1, 0.5f});
         m.MarkChanged();
       }},
      {"vertices moved",
       [](SkinEditTest& t) {
         Mesh& m = *t.skin->sharedMesh;
         for (Vec3& p : m.vertices) p = p * 1.5f + Vec3(0, 0.1f, 0);
         m.MarkChanged();
       }},
      {"vertices added",
       [](SkinEditTest& t) {
         Mesh& m = *t.skin->sharedMesh;
         for (int i = 0; i < 5; ++i) {
           // Positions, normals and weights grow together, from 45 to 50, since they are read by
           // the same index. The triangles still use only the first 45.
           m.vertices.push_back({0.1f * float(i), 1, 0});
           m.normals.push_back({0, 0, 1});
           m.boneWeights.push_back(Weight({3, 2}, {0.5f, 0.5f}));
         }
         m.MarkChanged();
       }},
      {"the last bone taken off the renderer", [](SkinEditTest& t) { t.skin->bones.pop_back(); }},
      {"a bone destroyed", [](SkinEditTest& t) { sk::Destroy(t.bones[1]->gameObject()); }},
      {"another mesh",
       [](SkinEditTest& t) {
         auto other = std::make_shared<Mesh>(*t.skin->sharedMesh);
         // The copy has as many vertices as before but other weights, so a cache that compared
         // only sizes would go unnoticed nowhere else but fail here.
         std::reverse(other->boneWeights.begin(), other->boneWeights.end());
         t.skin->sharedMesh = other;
       }},
  };
  // Both targets are kept through all the edits, so anything left over from an earlier mesh would
  // show up.
  Mesh full, vertsOnly;
  float a = 0.2f;
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    e.apply(*this);
    engine.RunFrames(1);
    // The second pose follows with no edit in between, so it tests whatever the first bake cached.
    // The value of a keeps growing across edits, so no angle factor is used twice.
    for (int pose = 0; pose < 2; ++pose, a += 0.37f) {
      Pose(a);
      skin->BakeMesh(full);
      skin->BakeMesh(vertsOnly, /*withNormals=*/false);
      Expect(full, true);
      Expect(vertsOnly, false);
    }
  }
  // The weights for bone 9 stay in the mesh from the third edit to the end, through 24 bakes, yet
  // the warning may appear only once.
  int badIndex = 0;
  for (auto& l : Log::All())
    if (l.find("weights for bones it does not have") != std::string::npos) ++badIndex;
  EXPECT_EQ(badIndex, 1);
}

TEST(RendererMaterialsTest, MaterialsAreThisRenderersOwnCopies) {
  Engine engine;
  Scene& scene = engine.scenes().ActiveScene();
  auto shared = std::make_shared<Material>("Lit");
  shared->SetColor(Color::White());
  auto& a = scene.CreateObject("Keeper").AddComponent<SkinnedMeshRenderer>();
  auto& b = scene.CreateObject("Striker").AddComponent<MeshRenderer>();
  // Both slots hold the same material, so a copy made per material instead of per slot would let
  // the two changes below mix.
  a.sharedMaterials = {shared, shared};
  b.sharedMaterials = {shared};
  EXPECT_EQ(a.drawMaterials()[0], shared);  // no copies until someone asks

  a.materials()[1]->SetFloat("_Fill", 0.25f);
  a.materials()[0]->SetColor(Color::Hex(0x00ff00));
  // Asking again must return the copy made before; a fresh one would be white.
  EXPECT_EQ(a.materials()[0]->color(), Color::Hex(0x00ff00));
  EXPECT_FALSE(a.materials()[0]->HasFloat("_Fill"));  // slots are copied one by one
  EXPECT_EQ(shared->color(), Color::White());
  // The drawn material is read before b.material() is called, because that call is what gives this
  // renderer its own copy.
  EXPECT_EQ(b.drawMaterials()[0]->color(), Color::White());
  EXPECT_EQ(b.material().color(), Color::White());
  EXPECT_NE(&b.material(), a.materials()[0].get());
  // Once copies exist they are what gets drawn, while the shared list still holds the original.
  EXPECT_EQ(a.drawMaterials()[0], a.materials()[0]);
  EXPECT_EQ(a.sharedMaterials[0], shared);
}

}  // namespace
}  // namespace sk
