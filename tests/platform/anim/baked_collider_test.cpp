// A figure's animated pose, baked into its mesh collider after animation every frame, is what
// the ball meets: the whole path from clip to pose to skin to collider, in real engine frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/humanoid.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk {
namespace {

// The keeper's after-animation step: bake the collision body, then hand the collider none
// and the mesh again so it refits from the new pose.
class BakeIntoCollider : public Behaviour {
 public:
  Ref<SkinnedMeshRenderer> source;
  Mesh colliderMesh;  // made once, filled again every frame
  void LateUpdate() override {
    auto* collider = GetComponent<MeshCollider>();
    source->BakeMesh(colliderMesh);
    collider->SetSharedMesh(nullptr);
    collider->SetSharedMesh(&colliderMesh);
  }
};

class ContactRecorder : public Behaviour {
 public:
  std::vector<std::string> touched;
  void OnCollisionEnter(const Collision& c) override { touched.push_back(c.gameObject->name); }
};

class BakedColliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    GameObject& keeper = engine.scenes().ActiveScene().CreateObject("GoalKeeper");
    keeper.tag = "Goalkeeper";
    keeper.transform().SetPosition({0, 0, -50});  // facing +z, towards the shots
    rig = BuildHumanoid(keeper);
    auto controller = std::make_shared<AnimatorController>();
    controller->Add("Idle-0", ClipBuilder(rig).Rotate("LeftUpperArm", 0, {0, 0, 0}).Build());
    // The left arm straight out to the side at shoulder height.
    controller->Add("LeftMid", ClipBuilder(rig).Rotate("LeftUpperArm", 0, {0, 0, -90}).Build());
    rig.animator->controller = controller;
    RigidbodyDesc body;
    body.isKinematic = true;
    keeper.AddComponent<Rigidbody>(body);
    keeper.AddComponent<MeshCollider>();
    keeper.AddComponent<BakeIntoCollider>().source = rig.collision;
  }
  void TearDown() override { Log::SetQuiet(false); }

  struct Shot {
    Vec3 position, velocity;
    std::vector<std::string> touched;
  };
  // Fires a ball along -z at the keeper from 5 m out, in the line (x, y), until it would be
  // 3 m past the keeper.
  Shot Fire(float x, float y, float speed) {
    GameObject& ball = engine.scenes().ActiveScene().CreateObject("Ball");
    ball.tag = "Ball";
    ball.transform().SetPosition({x, y, -45});
    RigidbodyDesc d;
    d.mass = 0.43f;
    d.useGravity = false;
    d.continuousCollision = true;
    auto& rb = ball.AddComponent<Rigidbody>(d);
    ball.AddComponent<SphereCollider>(0.11f).SetMaterial({0.5f, 0.5f, 0});
    auto& seen = ball.AddComponent<ContactRecorder>();
    rb.SetVelocity({0, 0, -speed});
    engine.RunFrames(int(60 * 8 / speed) + 1);
    Shot s{ball.transform().position(), rb.velocity(), seen.touched};
    sk::Destroy(ball);
    engine.RunFrames(1);
    return s;
  }

  Engine engine;
  HumanoidRig rig;
};

TEST_F(BakedColliderTest, ABallIsStoppedByARaisedArmAndPassesOnceItIsLowered) {
  // Where the raised arm lies: upper arm, forearm and hand, at a shot's pace and a slow one.
  struct Case {
    const char* what;
    float x, speed;
  };
  const Case cases[] = {
      {"upper arm, hard shot", -0.45f, 27},
      {"forearm, hard shot", -0.6f, 27},
      {"hand, hard shot", -0.85f, 27},
      {"forearm, soft shot", -0.6f, 8},
  };
  const float shoulderY = rig.Bone("LeftUpperArm")->position().y;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.animator->Play("LeftMid");
    engine.RunFrames(2);  // posed, baked and refitted
    Shot raised = Fire(c.x, shoulderY, c.speed);
    EXPECT_GT(raised.position.z, -50) << "the raised arm stops the ball";
    EXPECT_GT(raised.velocity.z, 0) << "and sends it back";
    EXPECT_EQ(raised.touched, std::vector<std::string>{"GoalKeeper"});

    rig.animator->Play("Idle-0");
    engine.RunFrames(2);
    Shot lowered = Fire(c.x, shoulderY, c.speed);
    EXPECT_LT(lowered.position.z, -51) << "with the arm down the ball flies on";
    EXPECT_TRUE(lowered.touched.empty());
  }
}

}  // namespace
}  // namespace sk
