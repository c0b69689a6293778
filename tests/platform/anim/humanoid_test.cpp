// The humanoid rig's layout, meshes and clip authoring.
#include <gtest/gtest.h>

#include <set>

#include "platform/anim/animation.h"
#include "platform/anim/humanoid.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk {
namespace {

// Each test gets a new Engine, because the test framework builds a fresh fixture object per test,
// so figures from one test never meet those of another. Figures built within one test share that
// engine's active scene. The quiet flag is set through static calls and outlives the fixture, so
// TearDown has to switch it back.
class HumanoidTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override { Log::SetQuiet(false); }
  GameObject& NewRoot(const char* name) { return engine.scenes().ActiveScene().CreateObject(name); }
  Engine engine;
};

TEST_F(HumanoidTest, ContractPathsHoldEvenWhenTheRootHasChildren) {
  // The contract paths are child indices, so a child the root already had could shift them. The
  // second pass creates Marker before the rig and still expects the body under index 0 and the
  // hips at index 1.
  for (bool withChild : {false, true}) {
    SCOPED_TRACE(withChild ? "root with a child" : "empty root");
    GameObject& root = NewRoot("GoalKeeper");
    if (withChild) engine.scenes().ActiveScene().CreateObject("Marker", &root.transform());
    HumanoidRig rig = BuildHumanoid(root);
    Transform& t = root.transform();

    // Each number picks a child one level further down: {0, 0} is the first child of the root's
    // first child.
    Transform* body = Child(&t, {0, 0});
    ASSERT_NE(body, nullptr);
    auto* smr = body->gameObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(smr, nullptr);
    EXPECT_EQ(smr, rig.body.get());
    EXPECT_GE(smr->sharedMaterials.size(), 8u);
    // This must stop the test, since the loop below indexes submeshes 0 to 7 directly.
    ASSERT_GE(smr->sharedMesh->subMeshCount(), 8);
    for (int s = 0; s < 8; ++s) EXPECT_FALSE(smr->sharedMesh->submeshes[size_t(s)].empty()) << s;

    // The same walk as the name path below, step by step: Hips is 1, Spine 0, Chest 2, Neck 0,
    // Head 1, Hair 0. Reordering siblings anywhere on the way breaks the index path while the name
    // path still works.
    Transform* hair = Child(&t, {1, 0, 2, 0, 1, 0});
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->gameObject().name, "Hair");
    EXPECT_EQ(hair, rig.hair.get());
    EXPECT_EQ(hair->parent()->gameObject().name, "Head");
    EXPECT_EQ(Child(&t, {1})->gameObject().name, "Hips");
    EXPECT_EQ(t.Find("Hips/Spine/Chest/Neck/Head/Hair"), hair);

    // The collision body is there but never draws.
    ASSERT_TRUE(rig.collision);
    EXPECT_FALSE(rig.collision->enabled());
    EXPECT_EQ(rig.collision->bones.size(), rig.body->bones.size());
  }
}

TEST_F(HumanoidTest, MeshesAreLowPolySoundlySkinnedAndWoundOutwards) {
  HumanoidRig rig = BuildHumanoid(NewRoot("Figure"));
  struct Case {
    const char* what;
    const Mesh* mesh;
    size_t minTriangles, maxTriangles;
  };
  const Case cases[] = {{"body", rig.body->sharedMesh.get(), 200, 800},
                        {"collision", rig.collision->sharedMesh.get(), 80, 300}};
  // The body's bone count serves for both meshes, so the collision mesh needs a bind pose for the
  // same number of bones.
  const size_t boneCount = rig.body->bones.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Mesh& m = *c.mesh;
    EXPECT_GE(m.TriangleCount(), c.minTriangles);
    EXPECT_LE(m.TriangleCount(), c.maxTriangles);
    // The size checks are fatal because the loops below index these arrays by vertex number.
    ASSERT_EQ(m.boneWeights.size(), m.vertices.size());
    ASSERT_EQ(m.bindposes.size(), boneCount);
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    for (size_t v = 0; v < m.vertices.size(); ++v) {
      const BoneWeight& w = m.boneWeights[v];
      float sum = 0;
      for (int k = 0; k < 4; ++k) {
        sum += w.weight[size_t(k)];
        // Only a slot with weight needs a real bone; an unused one may hold any index. The sign is
        // checked before the cast to size_t, which would turn -1 into a huge number.
        if (w.weight[size_t(k)] > 0) {
          ASSERT_GE(w.bone[size_t(k)], 0);
          ASSERT_LT(size_t(w.bone[size_t(k)]), boneCount);
        }
      }
      // Skinning blends the bone transforms by these weights, so a sum other than 1 would pull the
      // vertex towards or away from the origin.
      ASSERT_NEAR(sum, 1, 1e-5f) << v;
      ASSERT_GE(m.uv[v].x, 0);
      ASSERT_LE(m.uv[v].x, 1);
      ASSERT_GE(m.uv[v].y, 0);
      ASSERT_LE(m.uv[v].y, 1);
    }
    // Every triangle faces the way its vertex normals say: the renderer culls back faces.
    for (auto& sub : m.submeshes) {
      ASSERT_EQ(sub.size() % 3, 0u);
      for (size_t i = 0; i < sub.size(); i += 3) {
        ASSERT_LT(sub[i + 2], m.vertices.size());
        Vec3 a = m.vertices[sub[i]], b = m.vertices[sub[i + 1]], cc = m.vertices[sub[i + 2]];
        Vec3 face = glm::cross(b - a, cc - a);
        Vec3 n = m.normals[sub[i]] + m.normals[sub[i + 1]] + m.normals[sub[i + 2]];
        // Only the sign matters, so neither vector is normalised. The comparison is strict: a
        // triangle without area has a zero cross product and fails here too.
        ASSERT_GT(glm::dot(face, n), 0) << "triangle " << i / 3;
      }
    }
  }
}

TEST_F(HumanoidTest, OptionsShapeTheFigureAndTheSeedRepeats) {
  HumanoidOptions tall;
  tall.height = 2.0f;
  HumanoidRig a = BuildHumanoid(NewRoot("A"), tall);
  Vec3 mn, mx;
  a.body->sharedMesh->GetBounds(mn, mx);
  // The top of the mesh may miss the requested height by up to 3 cm, so 1.97 to 2.03 passes.
  EXPECT_NEAR(mx.y, 2.0f, 0.03f);
  EXPECT_NEAR(mn.y, 0.0f, 1e-4f);  // the soles stand on the root's origin

  HumanoidOptions broad = tall;
  broad.build = 1.2f;
  HumanoidRig b = BuildHumanoid(NewRoot("B"), broad);
  Vec3 bmn, bmx;
  b.body->sharedMesh->GetBounds(bmn, bmx);
  // A build of 1.2 must widen the figure by more than a tenth, not by the full fifth, and must
  // leave the height alone.
  EXPECT_GT(bmx.x - bmn.x, (mx.x - mn.x) * 1.1f);
  EXPECT_NEAR(bmx.y, mx.y, 1e-4f);

  HumanoidRig again = BuildHumanoid(NewRoot("C"), tall);
  // The vertices are compared exactly, without tolerance: equal options, seed included, must give
  // the same figure.
  EXPECT_EQ(again.body->sharedMesh->vertices, a.body->sharedMesh->vertices);
  HumanoidOptions other = tall;
  other.seed = 99;
  HumanoidRig c = BuildHumanoid(NewRoot("D"), other);
  EXPECT_NE(c.body->sharedMesh->vertices, a.body->sharedMesh->vertices);

  HumanoidOptions colours;
  colours.shorts = Color::Hex(0x123456);
  HumanoidRig d = BuildHumanoid(NewRoot("E"), colours);
  EXPECT_EQ(d.body->sharedMaterials[size_t(HumanoidSlot::Shorts)]->color(), Color::Hex(0x123456));
}

TEST_F(HumanoidTest, ClipBuilderKeysBonesByName) {
  HumanoidRig rig = BuildHumanoid(NewRoot("Striker"));
  Log::Clear();
  // The 0.4 s key is added before the 0 s key, and Tail is no bone of the rig, to exercise sorting
  // and skipping.
  AnimationClipPtr clip = ClipBuilder(rig, "LRun")
                              .Rotate("RightUpperLeg", 0.4f, {-60, 0, 0}, Ease::OutQuad)
                              .Rotate("RightUpperLeg", 0.0f, {0, 0, 0})
                              .Offset("Hips", 0.2f, {0, -0.05f, 0})
                              .Rotate("Tail", 0.1f, {0, 0, 0})
                              .Event(0.4f, "ShootBall")
                              .Build();
  EXPECT_EQ(clip->name, "LRun");
  // No length was set, so it comes from the content: the last key and the event both lie at 0.4 s.
  EXPECT_FLOAT_EQ(clip->length, 0.4f);
  ASSERT_EQ(clip->curves.size(), 2u);  // the unknown bone is skipped
  // Curves stand in the order their bones were first named, and both leg keys share one curve.
  const BoneCurve& leg = clip->curves[0];
  EXPECT_EQ(leg.path, "Hips/RightUpperLeg");
  ASSERT_EQ(leg.rotation.size(), 2u);
  EXPECT_FLOAT_EQ(leg.rotation[0].time, 0);  // keys sort by time
  // The ease moves with its key: the one added first, at 0.4 s, ends up second.
  EXPECT_EQ(leg.rotation[1].ease, Ease::OutQuad);
  const BoneCurve& hips = clip->curves[1];
  EXPECT_EQ(hips.path, "Hips");
  // An offset is added to the bone's rest position, so the key holds the hips' local height less
  // 0.05, not -0.05 itself.
  EXPECT_NEAR(hips.position[0].value.y, rig.hips->localPosition().y - 0.05f, 1e-6f);
  ASSERT_EQ(clip->events.size(), 1u);
  int lines = 0;
  for (auto& l : Log::All())
    if (l.find("Tail") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);

  AnimationClipPtr longer =
      ClipBuilder(rig).Rotate("Head", 0.5f, {0, 30, 0}).Length(2).Loop().Build();
  // The explicit length wins over the last key at 0.5 s.
  EXPECT_FLOAT_EQ(longer->length, 2);
  EXPECT_TRUE(longer->loop);

  // A played clip swings the kicking leg forward: its foot goes to +z.
  auto controller = std::make_shared<AnimatorController>();
  controller->Add("LRun", clip);
  rig.animator->controller = controller;
  rig.animator->Play("LRun");
  engine.RunFrames(30);
  // Measured in the root's own space, so where the figure stands doesn't matter. The clip was
  // built without Loop.
  Vec3 foot = rig.root->transform().InverseTransformPoint(rig.Bone("RightFoot")->position());
  EXPECT_GT(foot.z, 0.3f);
}

}  // namespace
}  // namespace sk
