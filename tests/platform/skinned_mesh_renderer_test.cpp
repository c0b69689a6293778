// Skinning, baking and per-renderer material copies.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/humanoid.h"
#include "platform/log.h"
#include "platform/skinned_mesh_renderer.h"
#include "platform/transform.h"

namespace sk {
namespace {

// Bakes a posed figure into plain meshes and checks the resulting vertices, normals and topology,
// then checks that a renderer copies its materials only when asked for them. The fixture builds
// one humanoid with two clips that differ only in the turn of the left upper arm, so a test picks
// a pose by playing a clip, running a frame and then baking. Engine, figure and renderers are
// built anew for each test. The material test at the end needs no figure and compares two
// renderers that start from one shared material.
class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    GameObject& fig = engine.scenes().ActiveScene().CreateObject("Footballer");
    // The figure stands away from the origin and turned by 172 degrees, so a bake that let world
    // space into its vertices would not match the shared mesh.
    fig.transform().SetPosition({3, 0, -41.6f});
    fig.transform().SetEulerAngles({0, 172, 0});
    rig = BuildHumanoid(fig);
    auto controller = std::make_shared<AnimatorController>();
    controller->Add("Idle-0", ClipBuilder(rig).Rotate("LeftUpperArm", 0, {0, 0, 0}).Build());
    controller->Add("Raise", ClipBuilder(rig).Rotate("LeftUpperArm", 0, {0, 0, -170}).Build());
    rig.animator->controller = controller;
  }
  void TearDown() override { Log::SetQuiet(false); }

  // Vertices skinned only to bones of one arm, by index list.
  std::vector<size_t> VerticesOf(std::initializer_list<int> boneIndices) {
    const Mesh& m = *rig.body->sharedMesh;
    std::vector<size_t> out;
    for (size_t v = 0; v < m.boneWeights.size(); ++v) {
      const BoneWeight& w = m.boneWeights[v];
      bool all = true;
      for (int k = 0; k < 4; ++k) {
        // A slot without weight has no say in the vertex, so its bone index is ignored. With bones
        // {5, 6}, weights of 0.7 on 5 and 0.3 on 6 keep the vertex, while 0.9 on 5 and 0.1 on 4
        // drop it.
        if (w.weight[size_t(k)] <= 0) continue;
        bool in = false;
        for (int b : boneIndices) in = in || w.bone[size_t(k)] == b;
        all = all && in;
      }
      if (all) out.push_back(v);
    }
    return out;
  }
  // Bone weights refer to positions in the renderer's bone list, so the bone is looked up there by
  // transform. Returns -1 when the list does not hold it.
  int BoneIndex(const char* name) {
    Transform* t = rig.Bone(name);
    for (size_t i = 0; i < rig.body->bones.size(); ++i)
      if (rig.body->bones[i].get() == t) return int(i);
    return -1;
  }

  // Members are destroyed in reverse order, so the rig goes before the engine whose scene holds
  // the figure.
  Engine engine;
  HumanoidRig rig;
};

TEST_F(SkinTest, BindPoseBakesBackTheSharedMesh) {
  Mesh baked;
  // No clip has played and no bone has moved yet, so each bone's pose should cancel its bind pose
  // and give the source vertex back.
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
  std::vector<size_t> forearm = VerticesOf({lower, hand});
  std::vector<size_t> otherHand = VerticesOf({rightHand});
  // With an empty list the loops below would pass without checking a single vertex.
  ASSERT_FALSE(forearm.empty());
  ASSERT_FALSE(otherHand.empty());

  rig.animator->Play("Idle-0");
  // The frame has to run between Play and BakeMesh, because the bake reads the bones as the
  // animator left them.
  engine.RunFrames(1);
  Mesh down;
  rig.body->BakeMesh(down);

  rig.animator->Play("Raise");
  engine.RunFrames(1);
  Mesh up;
  rig.body->BakeMesh(up);  // the same pose feeds a collider and the renderer
  Transform& figure = rig.root->transform();
  // The pivot is brought into the figure's space because the baked vertices are compared there. A
  // point 0.5 straight below the shoulder should end about 0.49 above it, as the cosine of -170
  // degrees is about -0.985.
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
    // A normal is a direction, so it takes the rotation alone, without the shoulder as a pivot.
    EXPECT_LT(glm::length(up.normals[v] - raise * down.normals[v]), 1e-4f) << v;
  }
  for (size_t v : otherHand) EXPECT_LT(glm::length(up.vertices[v] - down.vertices[v]), 1e-5f);
}

TEST_F(SkinTest, BakeIsInTheRenderersOwnSpace) {
  Mesh here, there;
  rig.body->BakeMesh(here);
  // The root carries bones and body object along together, so their relation to each other, and
  // with it the bake, stays the same.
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
  // Position and version are copied out, since an equal pointer alone could not show whether the
  // mesh behind it was filled again.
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
  // The figure is turned only about the vertical axis, so the hips' local rise of 0.5 shows up as
  // the same 0.5 in the baked y.
  EXPECT_NEAR(next->vertices[0].y - before.y, 0.5f, 1e-4f);
}

TEST_F(SkinTest, AReusedBakeTargetStaysCorrectWhenTheSourceChanges) {
  Mesh target;
  rig.body->BakeMesh(target);
  // The buffer addresses are kept to show that later bakes of the same source do not reallocate.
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
  // Going back to the first source catches a target that remembers having received a topology but
  // not which one.
  rig.body->BakeMesh(target);
  EXPECT_EQ(target.submeshes, rig.body->sharedMesh->submeshes);
}

TEST_F(SkinTest, ALostBoneLeavesItsPartInBindPoseAndLogsOnce) {
  Log::Clear();
  sk::Destroy(rig.Bone("RightHand")->gameObject());
  engine.RunFrames(1);
  Mesh a, b;
  rig.body->BakeMesh(a);
  // The second bake meets the same missing bone, so a report made at each bake would leave two
  // lines.
  rig.body->BakeMesh(b);
  EXPECT_EQ(a.vertices.size(), rig.body->sharedMesh->vertices.size());
  int lines = 0;
  for (auto& l : Log::All())
    if (l.find("lost bone") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

TEST(RendererMaterialsTest, MaterialsAreThisRenderersOwnCopies) {
  Engine engine;
  Scene& scene = engine.scenes().ActiveScene();
  auto shared = std::make_shared<Material>("Lit");
  shared->SetColor(Color::White());
  auto& a = scene.CreateObject("Keeper").AddComponent<SkinnedMeshRenderer>();
  auto& b = scene.CreateObject("Striker").AddComponent<MeshRenderer>();
  // One material fills both slots, which lets the test tell a copy per slot from a copy per
  // material.
  a.sharedMaterials = {shared, shared};
  b.sharedMaterials = {shared};
  EXPECT_EQ(a.drawMaterials()[0], shared);  // no copies until someone asks

  a.materials()[1]->SetFloat("_Fill", 0.25f);
  a.materials()[0]->SetColor(Color::Hex(0x00ff00));
  EXPECT_EQ(a.materials()[0]->color(), Color::Hex(0x00ff00));
  EXPECT_FALSE(a.materials()[0]->HasFloat("_Fill"));  // slots are copied one by one
  EXPECT_EQ(shared->color(), Color::White());
  EXPECT_EQ(b.drawMaterials()[0]->color(), Color::White());
  EXPECT_EQ(b.material().color(), Color::White());
  EXPECT_NE(&b.material(), a.materials()[0].get());
  // Once copies exist they are what is drawn, while sharedMaterials still points to the original.
  EXPECT_EQ(a.drawMaterials()[0], a.materials()[0]);
  EXPECT_EQ(a.sharedMaterials[0], shared);
}

}  // namespace
}  // namespace sk
