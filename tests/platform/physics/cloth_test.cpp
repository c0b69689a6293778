// The goal net as a soft body: it hangs under gravity, holds its pinned edges and reports
// its nodes in the space of its object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/cloth.h"
#include "platform/physics/physics.h"

namespace sk {
namespace {

constexpr float kStep = 0.02f;

struct Net {
  Engine engine;
  explicit Net(EngineDesc e, ClothDesc d = {}) : engine(e) { Build(d, Vec3(90, 180, 0)); }
  GameObject* goal = nullptr;
  Cloth* cloth = nullptr;
  std::vector<Vec3> rest;
  explicit Net(ClothDesc d = {}, Vec3 euler = Vec3(0, 180, 0)) { Build(d, euler); }
  void Build(ClothDesc d, Vec3 euler) {
    goal = &engine.scenes().ActiveScene().CreateObject("GoalNet");
    // Turned to face the other way and placed on the goal line, as the stadium does.
    goal->transform().SetPosition(Vec3(0, 0, -52));
    goal->transform().SetEulerAngles(euler);
    cloth = &goal->AddComponent<Cloth>(d);
    rest = cloth->vertices();
  }
  bool Pinned(int i) const {
    const ClothDesc& d = cloth->desc();
    int x = i % cloth->columns(), y = i / cloth->columns();
    return (d.pinTop && y == cloth->rows() - 1) || (d.pinBottom && y == 0) ||
           (d.pinLeft && x == 0) || (d.pinRight && x == cloth->columns() - 1);
  }
};

// The roof of the net lies flat (the object pitched a quarter turn, so gravity pulls along
// its local +z): held at three edges it sags in the middle and its edges stay put.
TEST(ClothTest, NetSagsUnderGravityAndKeepsItsPins) {
  Net net({}, Vec3(90, 180, 0));
  ASSERT_EQ(net.rest.size(), size_t(24 * 10));
  EXPECT_NEAR(net.rest[0].x, -7.32f / 2, 1e-5f);
  EXPECT_NEAR(net.rest.back().y, 2.44f, 1e-5f);
  net.engine.RunFrames(50, kStep);
  const auto& v = net.cloth->vertices();
  ASSERT_EQ(v.size(), net.rest.size());
  for (size_t i = 0; i < v.size(); ++i) {
    ASSERT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y) && std::isfinite(v[i].z));
    if (net.Pinned(int(i))) {
      EXPECT_NEAR(glm::length(v[i] - net.rest[i]), 0, 1e-4f) << i;
    }
  }
  // The free edge's middle hangs lowest (local +z is world down here).
  size_t middle = size_t(net.cloth->columns() / 2);
  EXPECT_GT(v[middle].z, 0.1f);
  size_t inner = middle + size_t(net.cloth->columns()) * 5;
  EXPECT_GT(v[inner].z, 0.05f);
  EXPECT_NEAR(v[middle].x, net.rest[middle].x, 0.05f);
}

// Hung upright on the goal, the net stays inside the goal frame and keeps its pins.
TEST(ClothTest, UprightNetHangsInPlace) {
  Net net;
  net.engine.RunFrames(50, kStep);
  const auto& v = net.cloth->vertices();
  for (size_t i = 0; i < v.size(); ++i) {
    if (net.Pinned(int(i))) {
      EXPECT_NEAR(glm::length(v[i] - net.rest[i]), 0, 1e-4f) << i;
    }
    EXPECT_LT(glm::length(v[i] - net.rest[i]), 0.05f) << i;
  }
}

// A net that settles stops moving: its vertices and its count of moves stand still. In a run
// nothing is drawn for, the net never steps at all.
TEST(ClothTest, ASettledNetAndAnUnseenNetDoNotMove) {
  Net net({}, Vec3(90, 180, 0));
  net.engine.RunFrames(1, kStep);
  EXPECT_GE(net.cloth->moves(), 1u);
  net.engine.RunFrames(400, kStep);
  const uint64_t settled = net.cloth->moves();
  const std::vector<Vec3> hanging = net.cloth->vertices();
  net.engine.RunFrames(50, kStep);
  EXPECT_EQ(net.cloth->moves(), settled) << "a net at rest with nothing near is not stepped";
  EXPECT_EQ(net.cloth->vertices(), hanging);

  EngineDesc unseen;
  unseen.unseen = true;
  Net still(unseen);
  still.engine.RunFrames(1, kStep);  // the soft body is made, as laid out
  const std::vector<Vec3> start = still.cloth->vertices();
  still.engine.RunFrames(50, kStep);
  EXPECT_EQ(still.cloth->moves(), 0u);
  EXPECT_EQ(still.cloth->vertices(), start);
}

TEST(ClothTest, TrianglesCoverTheGrid) {
  ClothDesc d;
  d.resolutionX = 3;
  d.resolutionY = 2;
  Net net(d);
  EXPECT_EQ(net.cloth->triangles(), (std::vector<uint32_t>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}));
  // Out-of-range resolutions are clamped rather than trusted.
  d.resolutionX = 0;
  d.resolutionY = 100000;
  Net clamped(d);
  EXPECT_EQ(clamped.cloth->columns(), 2);
  EXPECT_EQ(clamped.cloth->rows(), 128);
  EXPECT_EQ(clamped.cloth->vertices().size(), size_t(2 * 128));
}

// A ball driven into the net pushes it back: the cloth meets solid bodies by its nodes.
TEST(ClothTest, BallPushesTheNet) {
  ClothDesc d;
  d.resolutionX = 16;
  d.resolutionY = 8;
  Net net(d);
  GameObject& ball = net.engine.scenes().ActiveScene().CreateObject("Ball");
  ball.transform().SetPosition(Vec3(0, 1.2f, -50));
  RigidbodyDesc rd;
  rd.mass = 0.43f;
  rd.useGravity = false;
  auto& rb = ball.AddComponent<Rigidbody>(rd);
  ball.AddComponent<SphereCollider>(0.3f);
  rb.SetVelocity(Vec3(0, 0, -6));
  net.engine.RunFrames(30, kStep);
  float deepest = 0;
  for (const Vec3& p : net.cloth->vertices())
    deepest = std::max(deepest, p.z);  // local +z is world -z
  EXPECT_GT(deepest, 0.05f);
}

// A shot crosses the net's plane within one step and is stopped behind it by a solid wall:
// the nodes it passed through are dragged back to the ball, not left where they hung.
TEST(ClothTest, FastBallDragsTheNetItCrossesInOneStep) {
  ClothDesc d;
  d.resolutionX = 40;
  d.resolutionY = 14;
  Net net(d);
  Scene& scene = net.engine.scenes().ActiveScene();
  GameObject& wall = scene.CreateObject("Wall");
  wall.transform().SetPosition(Vec3(0, 1.2f, -52.55f));  // front face 0.45 m behind the net
  wall.AddComponent<BoxCollider>(Vec3(10, 4, 0.2f));
  GameObject& ball = scene.CreateObject("Ball");
  ball.transform().SetPosition(Vec3(0.3f, 1.3f, -49));
  RigidbodyDesc rd;
  rd.mass = 0.43f;
  rd.useGravity = false;
  auto& rb = ball.AddComponent<Rigidbody>(rd);
  ball.AddComponent<SphereCollider>(0.11f);
  rb.SetVelocity(Vec3(0, 0, -26));  // 0.52 m a step
  float deepest = 0;
  for (int i = 0; i < 12; ++i) {
    net.engine.Frame(kStep);
    for (const Vec3& p : net.cloth->vertices()) deepest = std::max(deepest, p.z);
  }
  EXPECT_LT(ball.transform().position().z, -52.2f) << "the wall, not the net, stops the ball";
  EXPECT_GT(deepest, 0.3f);
}

}  // namespace
}  // namespace sk
