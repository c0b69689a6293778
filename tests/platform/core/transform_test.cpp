/*
 * Checks the direction conventions of Transform, the range in which angles read back, and the
 * caching of world poses. Each test creates objects in the engine's active scene, sets a pose and
 * compares it with values worked out by hand. The last test drives a root, mid and leaf chain
 * through a series of changes, reading the leaf before and after each one. It also watches
 * worldVersion, which must move exactly when something on the leaf's own chain changes.
 */
#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace sk {
namespace {

class TransformTest : public ::testing::Test {
 protected:
  // The returned reference belongs to an object owned by the active scene, so it is valid only
  // while that object lives.
  Transform& Make(const char* name) {
    return engine.scenes().ActiveScene().CreateObject(name).transform();
  }
  Engine engine;
};

TEST_F(TransformTest, ThePlayersCameraLooksDownThePitchTowardsTheGoal) {
  Transform& cam = Make("cam");
  cam.SetPosition({0, 3.1f, -31.64f});
  // The half turn points forward from +z to -z, and the pitch of 9 dips it: y is -sin 9, about
  // -0.156, and z is -cos 9, about -0.988.
  cam.SetEulerAngles({9, -180, 0});
  Vec3 f = cam.forward();
  EXPECT_NEAR(f.x, 0, 1e-5f);
  EXPECT_NEAR(f.y, -std::sin(9 * kDeg2Rad), 1e-5f);  // slightly down
  EXPECT_NEAR(f.z, -std::cos(9 * kDeg2Rad), 1e-5f);  // along -z, to the goal at z = -52
  EXPECT_NEAR(cam.up().y, std::cos(9 * kDeg2Rad), 1e-5f);
}

TEST_F(TransformTest, APositivePitchLooksDownAlongPlusZ) {
  Transform& cam = Make("cam");
  // Without the half turn forward keeps to +z, while a positive pitch still looks down, so the
  // sign of the pitch does not depend on the yaw.
  cam.SetEulerAngles({20, 0, 0});
  Vec3 f = cam.forward();
  EXPECT_NEAR(f.x, 0, 1e-5f);
  EXPECT_NEAR(f.y, -std::sin(20 * kDeg2Rad), 1e-5f);
  EXPECT_NEAR(f.z, std::cos(20 * kDeg2Rad), 1e-5f);
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 in, out;
  };
  // Whole turns are added or removed until the angle fits: -10 + 360 = 350 and 725 - 720 = 5. A
  // full 360 must read as 0, because the range excludes its upper end.
  const Case cases[] = {
      {{9, -180, 0}, {9, 180, 0}},    {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
      {{30, 45, -15}, {30, 45, 345}}, {{0, 360, 0}, {0, 0, 0}},   {{0, 725, 0}, {0, 5, 0}},
  };
  for (const Case& c : cases) {
    Transform& t = Make("t");
    t.SetEulerAngles(c.in);
    Vec3 e = t.eulerAngles();
    SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f);
      EXPECT_LT(e[i], 360.f);
      EXPECT_NEAR(e[i], c.out[i], 1e-3f);
    }
  }
}

// World poses are cached; every way of changing a pose must reach the descendants that were read
// before the change, however deep.
TEST_F(TransformTest, ChildrenFollowEveryChangeToAnAncestorAfterBeingRead) {
  Transform& root = Make("root");
  Transform& mid = engine.scenes().ActiveScene().CreateObject("mid", &root).transform();
  Transform& leaf = engine.scenes().ActiveScene().CreateObject("leaf", &mid).transform();
  Transform& other = Make("other");
  mid.SetLocalPosition({0, 1, 0});
  // With mid one up and leaf two ahead of it, the leaf starts at (0, 1, 2) in the world.
  leaf.SetLocalPosition({0, 0, 2});
  auto expectNear = [](Vec3 a, Vec3 b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f);
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    Vec3 leafWorld;
  };
  // Steps accumulate. With root at (5, 0, 0), the 90 degree turn swings the leaf's offset (0, 1,
  // 2) to (2, 1, 0), giving (7, 1, 0); scaling by 2 makes the offset (4, 2, 0), giving (9, 2, 0).
  // Under other, with false, mid keeps its local pose and loses root's scale: (0, 0, 3) plus (0,
  // 1, 2) is (0, 1, 5).
  const Step steps[] = {
      {"root moves",
       [&] {
         root.SetPosition({10, 0, 0});
       },
       {10, 1, 2}},
      {"root local move",
       [&] {
         root.SetLocalPosition({5, 0, 0});
       },
       {5, 1, 2}},
      {"root turns",
       [&] {
         root.SetEulerAngles({0, 90, 0});
       },
       {7, 1, 0}},
      {"root scales",
       [&] {
         root.SetLocalScale({2, 2, 2});
       },
       {9, 2, 0}},
      {"mid turns locally",
       [&] {
         mid.SetLocalEulerAngles({0, -90, 0});
       },
       {5, 2, 4}},
      {"mid rotates",
       [&] {
         mid.Rotate({0, 90, 0});
       },
       {9, 2, 0}},
      {"other moves",
       [&] {
         other.SetPosition({0, 0, 3});
       },
       {9, 2, 0}},
      {"mid moves under other", [&] { mid.SetParent(&other, false); }, {0, 1, 5}},
      {"other translates",
       [&] {
         other.Translate({1, 0, 0});
       },
       {1, 1, 5}},
      {"mid back to root keeping world", [&] { mid.SetParent(&root, true); }, {1, 1, 5}},
      {"root moves again",
       [&] {
         root.SetPosition({6, 0, 0});
       },
       {2, 1, 5}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    (void)leaf.position();  // read first, so a stale cache would show
    (void)leaf.rotation();
    // Taken after the reads, so a difference later on can only come from the step itself.
    uint64_t version = leaf.worldVersion();
    s.change();
    expectNear(leaf.position(), s.leafWorld);
    expectNear(leaf.TransformPoint({0, 0, 0}), s.leafWorld);
    expectNear(leaf.forward(), leaf.rotation() * Vec3(0, 0, 1));
    // Rebuilds the leaf's rotation from the top of the chain down, as a check that does not use
    // the leaf's own world rotation. The top is other while mid hangs under it, and root the rest
    // of the time.
    Quat chain = root.rotation();
    if (mid.parent() == &other) chain = other.rotation();
    chain = chain * mid.localRotation() * leaf.localRotation();
    expectNear(leaf.forward(), glm::normalize(chain) * Vec3(0, 0, 1));
    // Only a change on the leaf's own chain counts as a change of its world pose.
    const bool unrelated = std::string_view(s.what) == "other moves";
    // Both sides are booleans: the version must stay the same for "other moves", when other is not
    // yet an ancestor, and must change for every other step. That includes the reparenting that
    // keeps the leaf at (1, 1, 5).
    EXPECT_EQ(unrelated, version == leaf.worldVersion());
  }
}

}  // namespace
}  // namespace sk
