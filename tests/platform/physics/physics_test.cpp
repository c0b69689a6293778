// Rigid bodies, colliders, events and queries on the real engine, stepped at the fixed step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace sk {
namespace {

constexpr float kBallMass = 0.43f;
constexpr float kBallRadius = 0.11f;
constexpr float kStep = 0.02f;

/// Notes every event its object hears.
class Recorder : public Behaviour {
 public:
  struct Contact {
    std::string name, tag;
    Collider* collider;
    Rigidbody* rigidbody;
    Vec3 normal{0};
    Vec3 relativeVelocity{0};
    int step;
  };
  std::vector<std::string> triggers;
  std::vector<Collider*> triggerColliders;
  std::vector<Contact> contacts;
  void OnTriggerEnter(Collider& other) override {
    triggers.push_back(other.name());
    triggerColliders.push_back(&other);
  }
  void OnCollisionEnter(const Collision& c) override {
    Vec3 n = c.contacts.empty() ? Vec3(0) : c.contacts[0].normal;
    contacts.push_back({c.gameObject->name, c.gameObject->tag, c.collider, c.rigidbody, n,
                        c.relativeVelocity, int(Engine::Get().frameCount)});
  }
};

/// A fresh engine with helpers to lay out a scene; one per test case.
struct Sim {
  Engine engine;
  Scene& scene() { return engine.scenes().ActiveScene(); }

  GameObject& Object(const std::string& name, Vec3 pos, Transform* parent = nullptr) {
    GameObject& g = scene().CreateObject(name, parent);
    g.transform().SetPosition(pos);
    return g;
  }
  GameObject& Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false,
                  float bounciness = 0) {
    GameObject& g = Object(name, pos);
    auto& c = g.AddComponent<BoxCollider>(size);
    c.SetTrigger(trigger);
    c.SetMaterial({bounciness, 0.5f, 0});
    return g;
  }
  GameObject& Ground() { return Box("Ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100)); }

  struct BallParts {
    GameObject* object;
    Rigidbody* body;
    SphereCollider* collider;
  };
  BallParts Ball(Vec3 pos, Vec3 velocity, bool gravity = true, float bounciness = 0,
                 float radius = kBallRadius) {
    GameObject& g = Object("Ball", pos);
    g.tag = "Ball";
    RigidbodyDesc d;
    d.mass = kBallMass;
    d.useGravity = gravity;
    d.angularDrag = 0;
    auto& rb = g.AddComponent<Rigidbody>(d);
    auto& sc = g.AddComponent<SphereCollider>(radius);
    sc.SetMaterial({bounciness, 0.5f, 0});
    rb.SetVelocity(velocity);
    return {&g, &rb, &sc};
  }
  /// Fixed steps through the whole frame, as the game runs them.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kStep);
  }
};

// A ball fired at a post comes back at the speed the two bouncinesses predict, whatever the
// phase of the substeps when it arrives.
TEST(PhysicsTest, BallReboundsOffPostAtTheSpeedItsRestitutionPredicts) {
  struct Case {
    float speed, bounciness;
  };
  // Up to 4 m/s the ball runs at the coarse substep rate, from 5 m/s at the full one; the
  // slowest once stopped dead on the post.
  for (Case c :
       {Case{0.5f, 0.8f}, Case{1, 0.8f}, Case{2, 0.5f}, Case{2, 0.8f}, Case{3, 0.5f}, Case{4, 0.8f},
        Case{5, 0.f}, Case{10, 0.5f}, Case{27, 0.5f}, Case{27, 0.8f}, Case{15, 1.f}}) {
    for (int k = 0; k < 8; ++k) {
      float offset = c.speed * kStep * float(k) / 8.3f;
      SCOPED_TRACE("speed " + std::to_string(c.speed) + " bounciness " +
                   std::to_string(c.bounciness) + " offset " + std::to_string(offset));
      Sim w;
      w.Box("pole0", Vec3(0, 1.22f, 0), Vec3(0.05f, 2.44f, 0.05f), false, c.bounciness);
      // It meets the post after 0.4 s and a bit, and has 0.4 s to come back.
      const float start = -0.025f - kBallRadius - 0.4f * c.speed - offset;
      auto ball = w.Ball(Vec3(start, 1.2f, 0), Vec3(c.speed, 0, 0), false, c.bounciness);
      w.Steps(40);
      Vec3 v = ball.body->velocity();
      EXPECT_NEAR(v.x, -c.bounciness * c.speed, 0.02f * c.speed + 0.02f);
      EXPECT_NEAR(v.y, 0, 0.05f);
      EXPECT_LT(ball.object->transform().position().x, -0.025f - kBallRadius + 0.005f);
    }
  }
}

// Whatever the phase of the substeps at the moment of impact, a 27 m/s ball (and a pellet
// small enough to cross a post within one substep) neither passes through a 5 cm post nor
// skips a 1 cm trigger.
TEST(PhysicsTest, NoTunnellingAt27MetresPerSecondWhateverTheStartingOffset) {
  struct Body {
    const char* what;
    float radius, speed;
  };
  const Body bodies[] = {{"ball", kBallRadius, 27}, {"pellet", 0.02f, 27}, {"pellet", 0.02f, 60}};
  std::vector<float> offsets;
  for (int i = 0; i < 12; ++i) offsets.push_back(0.0485f * float(i));  // across one 0.54 m step
  offsets.push_back(0.0001f);
  offsets.push_back(0.0338f);  // half a substep at 27 m/s
  for (const Body& b : bodies) {
    for (float offset : offsets) {
      SCOPED_TRACE(std::string(b.what) + " at " + std::to_string(b.speed) + " m/s, offset " +
                   std::to_string(offset));
      {
        Sim w;
        GameObject& post = w.Object("pole0", Vec3(0, 1.22f, 0));
        post.AddComponent<CapsuleCollider>(0.025f, 2.44f);
        auto ball = w.Ball(Vec3(-3 - offset, 1.2f, 0), Vec3(b.speed, 0, 0), false, 0.5f, b.radius);
        auto& seen = ball.object->AddComponent<Recorder>();
        float furthest = -10;
        w.engine.afterFixedStep = [&] {
          furthest = std::max(furthest, ball.object->transform().position().x);
        };
        w.Steps(30);
        EXPECT_LT(furthest, -0.025f - 0.5f * b.radius) << "went deep into the post";
        EXPECT_LT(ball.body->velocity().x, 0) << "did not rebound";
        EXPECT_EQ(seen.contacts.size(), 1u);
      }
      {
        Sim w;
        auto& line = w.Box("LeftDown", Vec3(0, 1.2f, 0), Vec3(0.01f, 3, 3), true);
        line.tag = "Goalfield";
        auto ball = w.Ball(Vec3(-3 - offset, 1.2f, 0), Vec3(b.speed, 0, 0), false, 0, b.radius);
        auto& seen = ball.object->AddComponent<Recorder>();
        auto& lineSeen = line.AddComponent<Recorder>();
        w.Steps(30);
        EXPECT_GT(ball.object->transform().position().x, 1) << "a trigger must not stop the ball";
        EXPECT_EQ(seen.triggers, std::vector<std::string>{"LeftDown"});
        EXPECT_EQ(lineSeen.triggers, std::vector<std::string>{"Ball"});
      }
    }
  }
}

// The world runs the full substep rate exactly while a body that asks for continuous collision
// moves fast or a kinematic body moves, and the coarse rate otherwise: a fast prop without
// continuous collision does not buy precision, nor does it fall through the ground.
TEST(PhysicsTest, FullSubstepRateOnlyWhileAPreciseBodyMovesFast) {
  struct Case {
    const char* what;
    Vec3 ballVelocity;
    bool ballContinuous;
    bool kinematicMoves;
    int substeps;
  };
  const Case cases[] = {
      {"ball at rest", Vec3(0), true, false, PhysicsWorld::kCoarseSubsteps},
      {"ball rolling at 3 m/s", Vec3(3, 0, 0), true, false, PhysicsWorld::kCoarseSubsteps},
      {"ball flying at 20 m/s", Vec3(0, 2, 20), true, false, PhysicsWorld::kSubsteps},
      {"prop flying at 60 m/s", Vec3(60, -5, 0), false, false, PhysicsWorld::kCoarseSubsteps},
      {"ball at rest, kinematic moving", Vec3(0), true, true, PhysicsWorld::kSubsteps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sim w;
    w.Ground();
    auto ball = w.Ball(Vec3(0, kBallRadius + 0.3f, 0), c.ballVelocity, true, 0);
    ball.body->SetContinuousCollision(c.ballContinuous);
    GameObject& mover = w.Object("Mover", Vec3(20, 1, 0));
    RigidbodyDesc kd;
    kd.isKinematic = true;
    mover.AddComponent<Rigidbody>(kd);
    mover.AddComponent<BoxCollider>(Vec3(1));
    std::vector<int> seen;
    w.engine.afterFixedStep = [&] {
      if (c.kinematicMoves)
        mover.transform().SetPosition(mover.transform().position() + Vec3(0, 0, 0.05f));
    };
    for (int i = 0; i < 40; ++i) {
      w.Steps(1);
      if (i >= 20) seen.push_back(Engine::Get().physics().SubstepsFor(kStep));
    }
    for (int n : seen) EXPECT_EQ(n, c.substeps);
    EXPECT_GT(ball.object->transform().position().y, kBallRadius * 0.5f) << "fell through";
  }
}

// Enter fires on each entry, not while inside, and again only after leaving.
TEST(PhysicsTest, TriggerEnterFiresOncePerEntry) {
  Sim w;
  auto& zone = w.Box("GoalNet", Vec3(0, 1, 0), Vec3(1, 1, 1), true);
  zone.tag = "GoalNet";
  auto& zoneSeen = zone.AddComponent<Recorder>();
  auto ball = w.Ball(Vec3(-1.5f, 1, 0), Vec3(2, 0, 0), false);
  auto& seen = ball.object->AddComponent<Recorder>();
  w.Steps(25);  // half a second: well inside
  EXPECT_EQ(seen.triggers.size(), 1u);
  w.Steps(50);  // out the far side
  ASSERT_GT(ball.object->transform().position().x, 0.5f + kBallRadius + 0.05f);
  EXPECT_EQ(seen.triggers.size(), 1u);
  ball.body->SetVelocity(Vec3(-2, 0, 0));  // and back in
  w.Steps(40);
  EXPECT_EQ(seen.triggers, (std::vector<std::string>{"GoalNet", "GoalNet"}));
  EXPECT_EQ(zoneSeen.triggers, (std::vector<std::string>{"Ball", "Ball"}));
  EXPECT_EQ(zoneSeen.triggerColliders.back(), ball.collider);
}

// A ball dropped on the ground bounces and comes to rest: one contact per bounce, and a
// resting contact does not fire again and again.
TEST(PhysicsTest, RestingContactFiresOnce) {
  Sim w;
  w.Ground();
  auto ball = w.Ball(Vec3(0, 1, 0), Vec3(0), true, 0);
  auto& seen = ball.object->AddComponent<Recorder>();
  w.Steps(150);
  EXPECT_NEAR(ball.object->transform().position().y, kBallRadius, 0.01f);
  ASSERT_EQ(seen.contacts.size(), 1u);
  EXPECT_EQ(seen.contacts[0].name, "Ground");
}

// A ball landing on a box's edge is pushed off along the edge's normal, to the side its
// centre hangs over, and one landing on the face rests on it: the sphere and box contact
// points the right way at faces, edges and corners.
TEST(PhysicsTest, BallOnABoxEdgeRollsOffToTheSideItHangsOver) {
  struct Case {
    Vec3 start;
    float expectX, expectZ;  // sign of the horizontal velocity after landing, 0 for none
  };
  const Case cases[] = {{Vec3(0.55f, 1.5f, 0), 1, 0},
                        {Vec3(-0.55f, 1.5f, 0), -1, 0},
                        {Vec3(0, 1.5f, 0.55f), 0, 1},
                        {Vec3(0.55f, 1.5f, 0.55f), 1, 1},
                        {Vec3(0.2f, 1.5f, 0.1f), 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start.x) + ", " + std::to_string(c.start.z));
    Sim w;
    w.Box("Block", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    auto ball = w.Ball(c.start, Vec3(0), true, 0);
    w.Steps(30);
    Vec3 p = ball.object->transform().position();
    Vec3 v = ball.body->velocity();
    if (c.expectX == 0 && c.expectZ == 0) {
      EXPECT_NEAR(p.y, 1 + kBallRadius, 0.01f);
      EXPECT_LT(glm::length(v), 0.05f);
      continue;
    }
    EXPECT_LT(p.y, 1 + kBallRadius) << "the ball stayed on the edge";
    for (auto [got, want] : {std::pair{v.x, c.expectX}, std::pair{v.z, c.expectZ}}) {
      if (want != 0) {
        EXPECT_GT(got * want, 0.05f);
      } else {
        EXPECT_NEAR(got, 0, 0.05f);
      }
    }
  }
}

// Both sides of a contact hear of it, each with the other's collider, name and tag.
TEST(PhysicsTest, ContactEnterCarriesTheOtherObjectsNameAndTag) {
  Sim w;
  auto& post = w.Box("pole0", Vec3(0, 1.22f, 0), Vec3(0.05f, 2.44f, 0.05f), false, 0.5f);
  post.tag = "Post";
  auto& postSeen = post.AddComponent<Recorder>();
  auto ball = w.Ball(Vec3(-2, 1.2f, 0), Vec3(20, 0, 0), false, 0.5f);
  auto& seen = ball.object->AddComponent<Recorder>();
  w.Steps(20);
  ASSERT_EQ(seen.contacts.size(), 1u);
  const Recorder::Contact& c = seen.contacts[0];
  EXPECT_EQ(c.name, "pole0");
  EXPECT_EQ(c.tag, "Post");
  EXPECT_EQ(c.collider, post.GetComponent<Collider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_NEAR(c.normal.x, -1, 1e-3f);  // from the post towards the ball
  EXPECT_NEAR(c.relativeVelocity.x, 20, 0.1f);
  ASSERT_EQ(postSeen.contacts.size(), 1u);
  EXPECT_EQ(postSeen.contacts[0].name, "Ball");
  EXPECT_EQ(postSeen.contacts[0].tag, "Ball");
  EXPECT_EQ(postSeen.contacts[0].rigidbody, ball.body);
  EXPECT_NEAR(postSeen.contacts[0].normal.x, 1, 1e-3f);
  EXPECT_EQ(postSeen.contacts[0].step, c.step);
}

// Rays see triggers unless told not to, keep to their layer mask, and see objects a script
// moved this frame.
TEST(PhysicsTest, RaycastHitsTriggersAndRespectsTheLayerMask) {
  Sim w;
  Layers::Define(8, "Goalfield");
  const int goalfield = Layers::NameToLayer("Goalfield");
  ASSERT_EQ(goalfield, 8);
  auto& zone = w.Box("RightUp", Vec3(0, 0, 10), Vec3(2, 2, 0.5f), true);
  zone.SetLayer(goalfield);
  w.Box("Back", Vec3(0, 0, 12), Vec3(2, 2, 1));
  auto& hidden = w.Box("Hidden", Vec3(0, 0, 5), Vec3(2, 2, 0.2f));
  hidden.SetLayer(Physics::kIgnoreRaycastLayer);
  Ray ray{Vec3(0, 0, 0), Vec3(0, 0, 2)};  // need not be unit length

  struct Case {
    const char* what;
    int mask;
    bool triggers;
    const char* expect;  // null: no hit
    float distance;
  };
  const Case cases[] = {
      {"default", Physics::kDefaultRaycastLayers, true, "RightUp", 9.75f},
      {"no triggers", Physics::kDefaultRaycastLayers, false, "Back", 11.5f},
      {"default layer only", Layers::Mask({"Default"}), true, "Back", 11.5f},
      {"goal zones only", Layers::Mask({"Goalfield"}), true, "RightUp", 9.75f},
      {"goal zones, no triggers", Layers::Mask({"Goalfield"}), false, nullptr, 0},
      {"every layer", Physics::kAllLayers, true, "Hidden", 4.9f},
      {"nothing", 0, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = Physics::Raycast(ray, hit, 1e6f, c.mask, c.triggers);
    ASSERT_EQ(got, c.expect != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  }
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(ray, hit, 9.5f));  // too short

  // Moved by a script, seen by the very next ray without a physics step.
  zone.transform().SetPosition(Vec3(0, 0, 3));
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider->name(), "RightUp");
  EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);
  Layers::Define(8, "");
}

// The force modes give the velocities their definitions predict, over exactly one step.
TEST(PhysicsTest, ForceModesGiveTheVelocitiesTheirDefinitionsPredict) {
  struct Case {
    ForceMode mode;
    Vec3 input;
    Vec3 expect;  // velocity after one step, for a 2 kg body at rest without gravity
  };
  const float m = 2;
  const Case cases[] = {
      {ForceMode::Force, Vec3(10, 0, -4), Vec3(10, 0, -4) * kStep / m},
      {ForceMode::Impulse, Vec3(3, 1, 0), Vec3(3, 1, 0) / m},
      {ForceMode::VelocityChange, Vec3(0, 0, 27), Vec3(0, 0, 27)},
      {ForceMode::Acceleration, Vec3(5, 0, 0), Vec3(5, 0, 0) * kStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Sim w;
    RigidbodyDesc d;
    d.mass = m;
    d.useGravity = false;
    d.angularDrag = 0;
    GameObject& g = w.Object("Can", Vec3(0, 5, 0));
    auto& rb = g.AddComponent<Rigidbody>(d);
    g.AddComponent<BoxCollider>(Vec3(0.1f, 0.2f, 0.1f));
    w.Steps(1);
    rb.AddForce(c.input, c.mode);
    w.Steps(1);
    EXPECT_NEAR(glm::length(rb.velocity() - c.expect), 0, 1e-5f);
    w.Steps(1);  // and nothing more the step after
    EXPECT_NEAR(glm::length(rb.velocity() - c.expect), 0, 1e-5f);
  }
  // Gravity over one step.
  Sim w;
  auto ball = w.Ball(Vec3(0, 10, 0), Vec3(0), true);
  w.Steps(1);
  EXPECT_NEAR(ball.body->velocity().y, -9.81f * kStep, 1e-5f);
}

/// Sets the ball's velocity every physics step, as the shot's steering does.
class Steer : public Behaviour {
 public:
  Rigidbody* body = nullptr;
  Vec3 velocity{0};
  void FixedUpdate() override { body->SetVelocity(velocity); }
};

TEST(PhysicsTest, VelocitySetEveryStepSteersTheBallAndTheTransformFollows) {
  Sim w;
  auto ball = w.Ball(Vec3(0, 1, 0), Vec3(0), true);
  auto& steer = ball.object->AddComponent<Steer>();
  steer.body = ball.body;
  steer.velocity = Vec3(0, 0, -27);
  w.Steps(10);
  Vec3 p = ball.object->transform().position();
  EXPECT_NEAR(p.z, -27 * 10 * kStep, 1e-3f);
  EXPECT_NEAR(p.x, 0, 1e-6f);
  // Gravity still acts inside each step, a little.
  EXPECT_LT(p.y, 1);
  EXPECT_GT(p.y, 0.95f);
}

/// A flat slab, 12 triangles, standing in for the keeper's arm: 1 m wide in x, `thick` deep in
/// z, spanning heights lo..hi.
void ArmMesh(Mesh& m, float lo, float hi, float thick = 0.1f) {
  m.vertices.clear();
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back(
        Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? hi : lo, i & 4 ? thick / 2 : -thick / 2));
  m.submeshes = {{0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                  2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3}};
}

// The keeper's baked pose each frame: the mesh collider follows the new vertices, stopping a
// ball where the arm now is and letting it pass where the arm has gone, with one shape kept.
TEST(PhysicsTest, MeshColliderFedNewVerticesStopsOrPassesTheBall) {
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic body" : "static collider");
    Sim w;
    GameObject& keeper = w.Object("GoalKeeper", Vec3(0, 0, -50));
    keeper.tag = "Goalkeeper";
    if (kinematic) {
      RigidbodyDesc d;
      d.isKinematic = true;
      keeper.AddComponent<Rigidbody>(d);
    }
    auto& collider = keeper.AddComponent<MeshCollider>();
    Mesh pose;
    ArmMesh(pose, 1.5f, 2.0f);  // raised
    collider.SetSharedMesh(&pose);
    w.Steps(1);
    const btCollisionShape* shape = collider.impl()->shape.get();

    auto shoot = [&] {
      auto ball = w.Ball(Vec3(0, 1.75f, -45), Vec3(0, 0, -20), false, 0.3f);
      auto& seen = ball.object->AddComponent<Recorder>();
      w.Steps(25);
      Vec3 p = ball.object->transform().position();
      Vec3 v = ball.body->velocity();
      size_t contacts = seen.contacts.size();
      Destroy(*ball.object);
      w.Steps(1);
      return std::tuple{p, v, contacts};
    };
    auto [p1, v1, contacts1] = shoot();
    EXPECT_GT(p1.z, -50) << "the raised arm must stop the ball";
    EXPECT_GT(v1.z, 0) << "and send it back";
    EXPECT_EQ(contacts1, 1u);

    // The arm is lowered: the same mesh is baked again and handed over the keeper's way.
    ArmMesh(pose, 0.2f, 0.7f);
    collider.SetSharedMesh(nullptr);
    collider.SetSharedMesh(&pose);
    auto [p2, v2, contacts2] = shoot();
    EXPECT_LT(p2.z, -50.5f) << "the ball passes where the arm was";
    EXPECT_EQ(contacts2, 0u);
    EXPECT_EQ(collider.impl()->shape.get(), shape) << "one shape for the collider's life";

    // Raised again.
    ArmMesh(pose, 1.5f, 2.0f);
    collider.SetSharedMesh(nullptr);
    collider.SetSharedMesh(&pose);
    auto [p3, v3, contacts3] = shoot();
    EXPECT_GT(p3.z, -50);
    EXPECT_EQ(contacts3, 1u);
    EXPECT_EQ(collider.impl()->shape.get(), shape);

    // Left without a mesh, it stops nothing.
    collider.SetSharedMesh(nullptr);
    auto [p4, v4, contacts4] = shoot();
    EXPECT_LT(p4.z, -50.5f);
  }
}

// The keeper re-bakes its mesh every frame while the ball is still far off, then the ball
// arrives: it must meet the pose of the frame it arrives in, not one from before. A ray cast
// right after a re-bake sees the new pose too, with nothing near the mesh.
TEST(PhysicsTest, AMeshReBakedEveryFrameIsCurrentWhenTheBallArrivesAndForRays) {
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic body" : "static collider");
    Sim w;
    GameObject& keeper = w.Object("GoalKeeper", Vec3(0, 0, -50));
    if (kinematic) {
      RigidbodyDesc d;
      d.isKinematic = true;
      keeper.AddComponent<Rigidbody>(d);
    }
    auto& collider = keeper.AddComponent<MeshCollider>();
    Mesh pose;
    ArmMesh(pose, 0.2f, 0.7f);
    collider.SetSharedMesh(&pose);
    w.Steps(1);
    auto rebake = [&](float lo, float hi) {
      ArmMesh(pose, lo, hi);
      collider.SetSharedMesh(nullptr);
      collider.SetSharedMesh(&pose);
    };

    for (int i = 0; i < 5; ++i) {
      const bool raised = i % 2 == 1;
      rebake(raised ? 1.5f : 0.2f, raised ? 2.0f : 0.7f);
      RaycastHit hit;
      const bool got = Physics::Raycast(Ray{Vec3(0, 1.75f, -40), Vec3(0, 0, -1)}, hit, 20.f);
      EXPECT_EQ(got, raised) << i;
      if (got) {
        EXPECT_NEAR(hit.point.z, -49.95f, 1e-3f);
      }
      w.Steps(1);
    }

    // A ball on its way at head height; the arm is lowered for the first frames and raised
    // only in the frame before the ball gets there.
    auto ball = w.Ball(Vec3(0, 1.75f, -40), Vec3(0, 0, -20), false, 0.3f);
    for (int frame = 0; frame < 40; ++frame) {
      const float z = ball.object->transform().position().z;
      const bool raise = z < -48.5f;
      rebake(raise ? 1.5f : 0.2f, raise ? 2.0f : 0.7f);
      w.Steps(1);
    }
    EXPECT_GT(ball.object->transform().position().z, -50) << "the raised arm stops the ball";
    EXPECT_GT(ball.body->velocity().z, 0);
  }
}

// Disabling, deactivating, destroying or filtering out the ground lets a ball resting on it
// fall, even one that has gone to sleep.
TEST(PhysicsTest, GroundThatLeavesTheWorldLetsTheBallFall) {
  Layers::Define(9, "Pitch");
  struct Case {
    const char* what;
    void (*act)(GameObject& ground, GameObject& ball);
    bool falls;
  };
  const Case cases[] = {
      {"nothing", [](GameObject&, GameObject&) {}, false},
      {"collider disabled",
       [](GameObject& g, GameObject&) { g.GetComponent<Collider>()->SetEnabled(false); }, true},
      {"object inactive", [](GameObject& g, GameObject&) { g.SetActive(false); }, true},
      {"collider destroyed",
       [](GameObject& g, GameObject&) { Engine::Get().Destroy(*g.GetComponent<Collider>()); },
       true},
      {"layers ignore each other",
       [](GameObject& g, GameObject&) {
         g.SetLayer(9);
         Physics::IgnoreLayerCollision(0, 9);
       },
       true},
      {"layer changed, layers collide", [](GameObject& g, GameObject&) { g.SetLayer(9); }, false},
      {"ball made kinematic",
       [](GameObject& g, GameObject& b) {
         b.GetComponent<Rigidbody>()->SetKinematic(true);
         g.GetComponent<Collider>()->SetEnabled(false);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sim w;
    GameObject& ground = w.Ground();
    auto ball = w.Ball(Vec3(0, 0.5f, 0), Vec3(0), true);
    w.Steps(200);  // long enough to fall asleep: leaving must wake it
    ASSERT_NEAR(ball.object->transform().position().y, kBallRadius, 0.01f);
    ASSERT_TRUE(ball.body->IsSleeping());
    c.act(ground, *ball.object);
    w.Steps(30);
    float y = ball.object->transform().position().y;
    if (c.falls)
      EXPECT_LT(y, -0.5f);
    else
      EXPECT_NEAR(y, kBallRadius, 0.01f);
  }
  Layers::Define(9, "");
}

// Colliders without a body follow their object every step, so moving a parent carries its
// child trigger over a ball at rest, and disabling a body turns its collider static.
TEST(PhysicsTest, StaticCollidersFollowTheirObjects) {
  Sim w;
  GameObject& keeper = w.Object("GoalKeeper", Vec3(5, 1, 0));
  GameObject& hands = w.Object("Hands", Vec3(5, 1, 0), &keeper.transform());
  hands.AddComponent<SphereCollider>(0.3f).SetTrigger(true);
  hands.tag = "Goalkeeper";
  auto ball = w.Ball(Vec3(0, 1, 0), Vec3(0), false);
  auto& seen = ball.object->AddComponent<Recorder>();
  w.Steps(5);
  EXPECT_TRUE(seen.triggers.empty());
  keeper.transform().SetPosition(Vec3(0.2f, 1, 0));
  w.Steps(2);
  EXPECT_EQ(seen.triggers, std::vector<std::string>{"Hands"});

  // A script's teleport of a dynamic body keeps its velocity.
  ball.body->SetVelocity(Vec3(0, 0, 1));
  ball.object->transform().SetPosition(Vec3(0, 3, 0));
  w.Steps(1);
  EXPECT_NEAR(ball.object->transform().position().y, 3, 1e-5f);
  EXPECT_NEAR(ball.object->transform().position().z, kStep, 1e-4f);
}

// A body's colliders form one shape about the object's origin, each at its center; contacts
// and rays name the very collider that was met.
TEST(PhysicsTest, BodyWithSeveralCollidersActsAsOneShape) {
  Sim w;
  auto& ground = w.Ground();
  auto& groundSeen = ground.AddComponent<Recorder>();
  GameObject& g = w.Object("Figure", Vec3(0, 2, 0));
  RigidbodyDesc d;
  d.mass = 70;
  d.angularDrag = 5;
  auto& rb = g.AddComponent<Rigidbody>(d);
  auto& feet = g.AddComponent<BoxCollider>(Vec3(1, 0.2f, 1));
  feet.SetCenter(Vec3(0, -1, 0));
  auto& head = g.AddComponent<SphereCollider>(0.2f);
  head.SetCenter(Vec3(0, 0.8f, 0));
  auto& seen = g.AddComponent<Recorder>();
  w.Steps(100);
  EXPECT_NEAR(g.transform().position().y, 1.1f, 0.01f);
  ASSERT_EQ(seen.contacts.size(), 1u);
  EXPECT_EQ(seen.contacts[0].name, "Ground");
  ASSERT_EQ(groundSeen.contacts.size(), 1u);
  EXPECT_EQ(groundSeen.contacts[0].collider, &feet);
  EXPECT_EQ(groundSeen.contacts[0].rigidbody, &rb);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({Vec3(0, 5, 0), Vec3(0, -1, 0)}, hit));
  EXPECT_EQ(hit.collider, &head);
  EXPECT_NEAR(hit.point.y, 1.1f + 0.8f + 0.2f, 0.01f);
  ASSERT_TRUE(Physics::Raycast({Vec3(0.45f, 5, 0), Vec3(0, -1, 0)}, hit));
  EXPECT_EQ(hit.collider, &feet);
}

// Shapes take the object's lossy scale, and follow it when it changes.
TEST(PhysicsTest, ShapesFollowTheObjectsScale) {
  Sim w;
  w.Ground();
  GameObject& holder = w.Object("Holder", Vec3(0));
  holder.transform().SetLocalScale(Vec3(2));
  auto ball = w.Ball(Vec3(0, 1, 0), Vec3(0), true);
  ball.object->transform().SetParent(&holder.transform(), false);  // local scale 1: lossy 2
  ball.object->transform().SetPosition(Vec3(0, 1, 0));
  w.Steps(60);
  EXPECT_NEAR(ball.object->transform().position().y, 2 * kBallRadius, 0.01f);
  holder.transform().SetLocalScale(Vec3(3));
  ball.object->transform().SetPosition(Vec3(0, 1, 0));
  w.Steps(60);
  EXPECT_NEAR(ball.object->transform().position().y, 3 * kBallRadius, 0.01f);
  // A static box scaled flat no longer reaches the ray.
  auto& wall = w.Box("Wall", Vec3(0, 1, 5), Vec3(1, 1, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({Vec3(0, 1.4f, 0), Vec3(0, 0, 1)}, hit));
  EXPECT_EQ(hit.collider->name(), "Wall");
  wall.transform().SetLocalScale(Vec3(1, 0.5f, 1));
  EXPECT_FALSE(Physics::Raycast({Vec3(0, 1.4f, 0), Vec3(0, 0, 1)}, hit));
}

// A trigger carried on a moving body fires as its body carries it into another collider.
TEST(PhysicsTest, TriggerOnAMovingBodyFiresAgainstStaticColliders) {
  Sim w;
  auto& wall = w.Box("Wall", Vec3(0, 1, 0), Vec3(0.2f, 2, 2));
  wall.tag = "Wall";
  auto ball = w.Ball(Vec3(-3, 1, 0), Vec3(5, 0, 0), false, 0.5f);
  auto& sensor = ball.object->AddComponent<SphereCollider>(0.5f);
  sensor.SetTrigger(true);
  auto& seen = ball.object->AddComponent<Recorder>();
  w.Steps(40);
  EXPECT_EQ(seen.triggers, std::vector<std::string>{"Wall"});
  ASSERT_EQ(seen.contacts.size(), 1u);
  EXPECT_EQ(seen.contacts[0].name, "Wall");
}

// Components on objects made inside a build come alive together and are in the world at the
// first step; an object destroyed mid-contact leaves no event behind.
TEST(PhysicsTest, DestroyedBodiesLeaveCleanly) {
  Sim w;
  w.Ground();
  std::vector<Ref<GameObject>> balls;
  for (int i = 0; i < 10; ++i)
    balls.push_back(
        Ref<GameObject>(*w.Ball(Vec3(float(i), 0.5f + 0.1f * float(i), 0), Vec3(0)).object));
  w.Steps(20);
  for (size_t i = 0; i < balls.size(); i += 2) Destroy(*balls[i]);
  w.Steps(40);
  for (size_t i = 1; i < balls.size(); i += 2) {
    ASSERT_TRUE(balls[i]);
    EXPECT_NEAR(balls[i]->transform().position().y, kBallRadius, 0.01f);
  }
}

// A kinematic body moved by its Transform sweeps through its substeps and pushes what is in
// its way with its own speed; MovePosition lands it on the target after the step.
TEST(PhysicsTest, KinematicBodiesPushWhatTheyMeet) {
  Sim w;
  w.Ground();
  GameObject& paddle = w.Object("Keeper", Vec3(-1, 0.5f, 0));
  RigidbodyDesc d;
  d.isKinematic = true;
  auto& rb = paddle.AddComponent<Rigidbody>(d);
  paddle.AddComponent<BoxCollider>(Vec3(0.2f, 1, 1));
  auto ball = w.Ball(Vec3(0, kBallRadius, 0), Vec3(0), true, 0);
  w.Steps(150);
  ASSERT_TRUE(ball.body->IsSleeping());
  for (int i = 0; i < 30; ++i) {
    paddle.transform().SetPosition(paddle.transform().position() + Vec3(3 * kStep, 0, 0));
    w.Steps(1);
  }
  EXPECT_GT(ball.body->velocity().x, 2.5f);
  EXPECT_GT(ball.object->transform().position().x, paddle.transform().position().x + 0.1f);

  rb.MovePosition(Vec3(5, 0.5f, 5));
  EXPECT_NEAR(paddle.transform().position().x, -1 + 30 * 3 * kStep, 1e-4f);  // not yet
  w.Steps(1);
  EXPECT_NEAR(glm::length(paddle.transform().position() - Vec3(5, 0.5f, 5)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(rb.position() - Vec3(5, 0.5f, 5)), 0, 1e-5f);
}

// A glove on an animated hand is drawn where its Transform is when the step begins. A ball
// that crosses that spot early in the step meets a leading body, which stands there and sweeps
// on by its last step's motion; a trailing one is still on its way there and lets it pass.
TEST(PhysicsTest, ALeadingKinematicBodyIsWhereItIsDrawnWhenTheStepBegins) {
  for (bool leads : {true, false}) {
    SCOPED_TRACE(leads ? "leading" : "trailing");
    Sim w;
    constexpr float kMove = 0.4f;  // the glove's swing per step, along +x
    GameObject& glove = w.Object("Glove", Vec3(-4 * kMove, 1, 0));
    RigidbodyDesc d;
    d.isKinematic = true;
    d.useGravity = false;
    d.leadsPose = leads;
    glove.AddComponent<Rigidbody>(d);
    glove.AddComponent<BoxCollider>(Vec3(0.1f));
    w.Steps(1);
    // At 40 m/s the ball is level with the glove for the first half of the fourth step, at
    // the x where the glove is drawn when that step begins.
    auto ball = w.Ball(Vec3(0, 1, 0.2f + 3 * 0.8f), Vec3(0, 0, -40), false, 0.5f);
    auto& seen = ball.object->AddComponent<Recorder>();
    for (int i = 0; i < 6; ++i) {
      glove.transform().SetPosition(Vec3(float(i - 3) * kMove, 1, 0));
      w.Steps(1);
    }
    if (leads) {
      ASSERT_EQ(seen.contacts.size(), 1u);
      EXPECT_EQ(seen.contacts[0].name, "Glove");
      EXPECT_GT(ball.body->velocity().z, -30.f) << "the glove takes the ball's pace";
    } else {
      EXPECT_TRUE(seen.contacts.empty());
      EXPECT_NEAR(ball.body->velocity().z, -40.f, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace sk
