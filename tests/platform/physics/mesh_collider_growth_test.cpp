// A mesh collider fed poses that reach far beyond its first one (a keeper's full-length dive)
// still stops the ball where the mesh now is, with one shape kept.
#include <gtest/gtest.h>

#include "platform/asset/mesh.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace sk {
namespace {

// A 0.3 m block standing on the ground at `x`, 0.2 m thick.
void BlockAt(Mesh& m, float x, float y) {
  m.vertices.clear();
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back(
        Vec3(x + (i & 1 ? 0.15f : -0.15f), y + (i & 2 ? 0.15f : -0.15f), i & 4 ? 0.1f : -0.1f));
  m.submeshes = {{0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                  2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3}};
}

TEST(MeshColliderGrowth, PosesFarFromTheFirstStillStopTheBall) {
  Engine engine;
  Scene& scene = engine.scenes().ActiveScene();
  GameObject& keeper = scene.CreateObject("GoalKeeper");
  keeper.transform().SetPosition(Vec3(0, 0, -50));
  auto& collider = keeper.AddComponent<MeshCollider>();
  Mesh pose;
  BlockAt(pose, 0, 1);
  collider.SetSharedMesh(&pose);
  engine.Frame(0.02f);
  const void* shape = collider.impl()->shape.get();

  // Out along the line, further each time: 1, 2.5 and 3.4 m (past the first bounds' margin).
  for (float x : {1.f, 2.5f, 3.4f, -3.4f}) {
    SCOPED_TRACE(x);
    BlockAt(pose, x, 1.8f);
    collider.SetSharedMesh(nullptr);
    collider.SetSharedMesh(&pose);
    GameObject& ball = scene.CreateObject("Ball");
    ball.transform().SetPosition(Vec3(x, 1.8f, -46));
    RigidbodyDesc d;
    d.mass = 0.43f;
    d.useGravity = false;
    auto& rb = ball.AddComponent<Rigidbody>(d);
    ball.AddComponent<SphereCollider>(0.11f);
    rb.SetVelocity(Vec3(0, 0, -20));
    for (int i = 0; i < 25; ++i) engine.Frame(0.02f);
    EXPECT_GT(ball.transform().position().z, -50) << "the block stops the ball";
    EXPECT_GT(rb.velocity().z, -1e-3f);
    EXPECT_EQ(collider.impl()->shape.get(), shape) << "one shape for the collider's life";
    Destroy(ball);
    engine.Frame(0.02f);
  }
}

// A scaled keeper's collider re-baked every frame is where the scaled vertices are: a ray meets
// each new pose's front face, as far out and as deep as the scale puts it.
TEST(MeshColliderScale, ReBakedPosesAreWhereTheScalePutsThem) {
  for (Vec3 scale : {Vec3(1), Vec3(2), Vec3(1.5f, 0.5f, 3)}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale.x << " " << scale.y << " " << scale.z);
    Engine engine;
    Scene& scene = engine.scenes().ActiveScene();
    GameObject& keeper = scene.CreateObject("GoalKeeper");
    keeper.transform().SetPosition(Vec3(0, 0, -50));
    keeper.transform().SetLocalScale(scale);
    auto& collider = keeper.AddComponent<MeshCollider>();
    Mesh pose;
    BlockAt(pose, 0, 1);
    collider.SetSharedMesh(&pose);
    engine.Frame(0.02f);
    for (float x : {0.4f, -0.3f, 0.9f}) {
      SCOPED_TRACE(x);
      BlockAt(pose, x, 1 + x);
      collider.SetSharedMesh(nullptr);
      collider.SetSharedMesh(&pose);
      RaycastHit hit;
      const Vec3 at(x * scale.x, (1 + x) * scale.y, -40);
      ASSERT_TRUE(Physics::Raycast(Ray{at, Vec3(0, 0, -1)}, hit, 20.f));
      EXPECT_NEAR(hit.point.z, -50 + 0.1f * scale.z, 0.02f);
      // Just past the block's scaled side the ray goes by.
      const Vec3 beside(at.x + 0.16f * scale.x, at.y, -40);
      EXPECT_FALSE(Physics::Raycast(Ray{beside, Vec3(0, 0, -1)}, hit, 20.f));
      engine.Frame(0.02f);
    }
  }
}

}  // namespace
}  // namespace sk
