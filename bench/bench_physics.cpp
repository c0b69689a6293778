// Physics costs per fixed step: a match-sized rigid world, the goal net, and the keeper's
// per-frame mesh refit.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/cloth.h"
#include "platform/physics/mesh_shape.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace sk {
namespace {

// Fifty steps make one second, so the step counts below read as game time: 75 steps are 1.5 s, 100
// are 2 s and 60 are 1.2 s. A different step changes how often bodies are kicked or shot and so
// what the timings cover.
constexpr float kStep = 0.02f;

// The position is the box's centre and the size its full edge lengths: a pole 2.44 high centred at
// y 1.22 stands on y 0.
GameObject& StaticBox(Scene& s, const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
  GameObject& g = s.CreateObject(name);
  g.transform().SetPosition(pos);
  g.AddComponent<BoxCollider>(size).SetTrigger(trigger);
  return g;
}

/// A pitch with a goal frame, nine goal-zone triggers, the net and out triggers.
void Goal(Scene& s) {
  // One unit thick and centred at -0.5, so the playing surface is y 0, the height the poles and
  // the balls are placed against.
  StaticBox(s, "Ground", Vec3(0, -0.5f, -30), Vec3(80, 1, 80));
  StaticBox(s, "pole0", Vec3(-3.66f, 1.22f, -52), Vec3(0.12f, 2.44f, 0.12f));
  StaticBox(s, "pole0", Vec3(3.66f, 1.22f, -52), Vec3(0.12f, 2.44f, 0.12f));
  StaticBox(s, "Bar", Vec3(0, 2.44f, -52), Vec3(7.44f, 0.12f, 0.12f));
  // A 3 by 3 grid that fills the goal mouth: centres at x -2.44, 0 and 2.44 with width 2.44 reach
  // from -3.66 to 3.66, the pole centres, and the rows at y 0.41, 1.22 and 2.03 reach from 0.005
  // to 2.435, just under the bar's centre.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      StaticBox(s, "Zone", Vec3(-2.44f + 2.44f * float(x), 0.41f + 0.81f * float(y), -52.1f),
                Vec3(2.44f, 0.81f, 0.2f), true);
  StaticBox(s, "GoalNet", Vec3(0, 1.2f, -53.2f), Vec3(7.3f, 2.4f, 1), true);
  StaticBox(s, "NetBack", Vec3(0, 1.2f, -54), Vec3(7.5f, 2.6f, 0.1f));
  StaticBox(s, "Out", Vec3(-10, 1.5f, -52), Vec3(10, 3, 0.5f), true);
  StaticBox(s, "Out", Vec3(10, 1.5f, -52), Vec3(10, 3, 0.5f), true);
}

void BM_PhysicsStep(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.scenes().ActiveScene();
  Goal(s);
  // The ball and 39 more bodies (thrown bottles, cans, cushions) in flight over the box.
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 40; ++i) {
    GameObject& g = s.CreateObject(i == 0 ? "Ball" : "Thrown");
    // Eight columns and five rows, all at z -45: body 0 starts at (-4, 0.5) and body 39 at (3,
    // 1.7).
    g.transform().SetPosition(Vec3(float(i % 8) - 4, 0.5f + 0.3f * float(i / 8), -45));
    RigidbodyDesc d;
    d.mass = i == 0 ? 0.43f : 0.3f;
    auto& rb = g.AddComponent<Rigidbody>(d);
    if (i % 2)
      g.AddComponent<SphereCollider>(0.11f).SetMaterial({0.6f, 0.5f, 0});
    else
      g.AddComponent<BoxCollider>(Vec3(0.1f, 0.25f, 0.1f)).SetMaterial({0.3f, 0.5f, 0});
    bodies.push_back(&rb);
  }
  // Sets velocities only, so each kick starts from wherever the bodies have got to. The z speed
  // stays between -14 and -2, always towards the goal; body 0 in round 0 gets (0, 4, -14). Adding
  // the round to the angle gives every kick a different spread.
  auto kick = [&](int round) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      float a = float(i) * 0.7f + float(round);
      bodies[i]->SetVelocity(Vec3(3 * std::sin(a), 4 + float(i % 3), -8 - 6 * std::cos(a)));
    }
  };
  PhysicsWorld& world = engine.physics();
  int n = 0;
  for (auto _ : state) {
    // Step 0 already kicks, so the first timed step has the bodies moving. The kick itself runs
    // inside the timed loop.
    if (n % 75 == 0) kick(n / 75);  // keep everything moving and crossing the triggers
    world.Step(kStep);
    world.DeliverEvents();
    ++n;
  }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_ClothStep(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.scenes().ActiveScene();
  Goal(s);
  GameObject& net = s.CreateObject("Net");
  net.transform().SetPosition(Vec3(0, 0, -52.3f));
  net.AddComponent<Cloth>(ClothDesc{});  // 7.32 x 2.44 m, 24 x 10 nodes
  GameObject& ball = s.CreateObject("Ball");
  RigidbodyDesc d;
  d.mass = 0.43f;
  auto& rb = ball.AddComponent<Rigidbody>(d);
  ball.AddComponent<SphereCollider>(0.11f);
  PhysicsWorld& world = engine.physics();
  int n = 0;
  for (auto _ : state) {
    // The ball is put back before it is shot. From z -45 at 20 m/s it covers the 7.3 m to the net
    // in about 18 steps, leaving the rest of the 100 for the cloth's response.
    if (n % 100 == 0) {  // a shot into the net every two seconds
      ball.transform().SetPosition(Vec3(0, 1, -45));
      rb.SetVelocity(Vec3(0, 0, -20));
    }
    world.Step(kStep);
    world.DeliverEvents();
    ++n;
  }
}
BENCHMARK(BM_ClothStep)->Unit(benchmark::kMicrosecond);

/// A closed tube of 1000 triangles (a keeper-sized collision body), bent by `bend`.
void Tube(Mesh& m, float bend) {
  // 21 rings of 25 vertices give 525 vertices, and 20 bands of 25 quads with two triangles each
  // give the 1000 triangles. The counts and indices do not depend on the bend, which is what lets
  // two poses share one topology in the refits.
  const int around = 25, along = 21;
  m.vertices.clear();
  for (int j = 0; j < along; ++j) {
    float y = 1.8f * float(j) / float(along - 1);
    for (int i = 0; i < around; ++i) {
      float a = 6.2831853f * float(i) / float(around);
      // The shift grows with the square of the height: the foot stays put, and with a bend of 0.3
      // the top at 1.8 moves 0.972 along x.
      m.vertices.push_back(Vec3(0.25f * std::cos(a) + bend * y * y, y, 0.2f * std::sin(a)));
    }
  }
  std::vector<uint32_t> idx;
  for (int j = 0; j + 1 < along; ++j)
    for (int i = 0; i < around; ++i) {
      // The modulo joins the last vertex of a ring to its first, so no seam vertex is needed: for
      // j 0 and i 24, a is 24, b is 0, c is 49 and e is 25. Both triangles wind the same way,
      // facing outwards by the right-hand rule.
      uint32_t a = uint32_t(j * around + i), b = uint32_t(j * around + (i + 1) % around);
      uint32_t c = a + around, e = b + around;
      idx.insert(idx.end(), {a, c, b, b, c, e});
    }
  m.submeshes = {idx};
}

void BM_MeshColliderRefit(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.scenes().ActiveScene();
  GameObject& keeper = s.CreateObject("GoalKeeper");
  keeper.transform().SetPosition(Vec3(0, 0, -51.5f));
  RigidbodyDesc d;
  d.isKinematic = true;
  keeper.AddComponent<Rigidbody>(d);
  auto& collider = keeper.AddComponent<MeshCollider>();
  Mesh poses[2];
  Tube(poses[0], 0);
  Tube(poses[1], 0.3f);
  collider.SetSharedMesh(&poses[0]);
  // One step with the first pose in place before timing starts, so work done only for a new
  // collider stays out of the loop.
  engine.physics().Step(kStep);
  state.counters["triangles"] = double(poses[0].TriangleCount());
  int n = 0;
  for (auto _ : state) {
    // The keeper's way each frame: none, then the freshly baked mesh.
    collider.SetSharedMesh(nullptr);
    // The increment comes first, so the first timed call sets the bent pose, not the straight one
    // already in place, and each later call changes the shape again.
    collider.SetSharedMesh(&poses[++n & 1]);
  }
}
BENCHMARK(BM_MeshColliderRefit)->Unit(benchmark::kMicrosecond);

/// The triangle tree refit alone, for the 1000-triangle tube bending between two poses: Arg 0
/// is Bullet's own refit (btGImpactMeshShape), 1 the mesh collider's (MeshShape).
void BM_MeshTreeRefit(benchmark::State& state) {
  Mesh poses[2];
  Tube(poses[0], 0);
  Tube(poses[1], 0.3f);
  // Both poses are flattened to three floats per vertex beforehand, which matches the stride given
  // to Bullet and keeps the conversion out of the timing.
  std::vector<float> vertices[2];
  for (int p = 0; p < 2; ++p)
    for (Vec3 v : poses[p].vertices) vertices[p].insert(vertices[p].end(), {v.x, v.y, v.z});
  std::vector<int> indices(poses[0].submeshes[0].begin(), poses[0].submeshes[0].end());
  // Bullet reads the vertices through a raw pointer into this buffer and does not copy them. It
  // must therefore keep its size and address while the shape lives; the same holds for the
  // indices.
  std::vector<float> live = vertices[0];
  btTriangleIndexVertexArray arrays;
  btIndexedMesh part;
  part.m_numTriangles = int(indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(live.size() / 3);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(live.data());
  part.m_vertexStride = 3 * sizeof(float);
  // The part description is copied here, so its fields must be filled in first.
  arrays.addIndexedMesh(part, PHY_INTEGER);
  // Declared after the arrays it points to, so it is destroyed before them. The base type lets
  // both variants run through the same loop.
  std::unique_ptr<btGImpactMeshShape> shape;
  if (state.range(0) == 0)
    shape = std::make_unique<btGImpactMeshShape>(&arrays);
  else
    shape = std::make_unique<MeshShape>(&arrays);
  shape->setMargin(0.01f);
  // The first call builds the triangle tree, leaving only refits to the timed loop.
  shape->updateBound();
  int n = 0;
  for (auto _ : state) {
    const std::vector<float>& next = vertices[++n & 1];
    // Overwrites the vertices in place, keeping the pointer Bullet holds valid.
    std::copy(next.begin(), next.end(), live.begin());
    // Marks the shape as changed; without it Bullet's updateBound returns early and no refit would
    // be measured.
    shape->postUpdate();
    shape->updateBound();
    benchmark::DoNotOptimize(shape->getLocalBox());
  }
  state.counters["triangles"] = double(part.m_numTriangles);
}
BENCHMARK(BM_MeshTreeRefit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// One step of a penalty in flight: the goal with its triggers, the keeper's 1000-triangle
/// collider refit as every frame does, and the ball at 27 m/s, shot again every 1.2 s.
void BM_PhysicsStepPenalty(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.scenes().ActiveScene();
  Goal(s);
  GameObject& keeper = s.CreateObject("GoalKeeper");
  keeper.transform().SetPosition(Vec3(0, 0, -51.5f));
  auto& collider = keeper.AddComponent<MeshCollider>();
  Mesh poses[2];
  Tube(poses[0], 0);
  Tube(poses[1], 0.3f);
  collider.SetSharedMesh(&poses[0]);
  GameObject& ball = s.CreateObject("Ball");
  RigidbodyDesc d;
  d.mass = 0.43f;
  auto& rb = ball.AddComponent<Rigidbody>(d);
  ball.AddComponent<SphereCollider>(0.11f).SetMaterial({0.6f, 0.5f, 0});
  PhysicsWorld& world = engine.physics();
  int n = 0;
  for (auto _ : state) {
    if (n % 60 == 0) {
      // The shot number varies the aim: n is a multiple of 60 here, so n % 7 runs 0, 4, 1, 5, 2,
      // 6, 3 and x runs 0, 0.8, 0.2, 1.0, 0.4, 1.2, 0.6 before repeating. A height of 0.11 is the
      // ball's radius, so it starts resting on the ground.
      ball.transform().SetPosition(Vec3(0.2f * float(n % 7), 0.11f, -41));
      rb.SetVelocity(Vec3(0.5f, 1.5f, -27));
    }
    collider.SetSharedMesh(nullptr);
    // The pose is swapped before the step, so the ball is tested against this step's keeper.
    collider.SetSharedMesh(&poses[n & 1]);
    world.Step(kStep);
    world.DeliverEvents();
    ++n;
  }
}
BENCHMARK(BM_PhysicsStepPenalty)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sk
