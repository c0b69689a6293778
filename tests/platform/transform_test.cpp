/*
 * Pins down how Transform treats Euler angles: a positive x angle tips the forward vector down, a
 * half turn about y points it along -z, and angles read back wrapped into one turn. The fixture's
 * engine supplies the active scene in which the tests create their objects.
 */
#include "platform/transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace sk {
namespace {

class TransformTest : public ::testing::Test {
 protected:
  Transform& Make(const char* name) {
    return engine.scenes().ActiveScene().CreateObject(name).transform();
  }
  Engine engine;
};

TEST_F(TransformTest, ThePlayersCameraLooksDownThePitchTowardsTheGoal) {
  Transform& cam = Make("cam");
  cam.SetPosition({0, 3.1f, -31.64f});
  cam.SetEulerAngles({9, -180, 0});
  Vec3 f = cam.forward();
  EXPECT_NEAR(f.x, 0, 1e-5f);
  EXPECT_NEAR(f.y, -std::sin(9 * kDeg2Rad), 1e-5f);  // slightly down
  EXPECT_NEAR(f.z, -std::cos(9 * kDeg2Rad), 1e-5f);  // along -z, to the goal at z = -52
  EXPECT_NEAR(cam.up().y, std::cos(9 * kDeg2Rad), 1e-5f);
}

TEST_F(TransformTest, APositivePitchLooksDownAlongPlusZ) {
  Transform& cam = Make("cam");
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
  const Case cases[] = {
      {{9, -180, 0}, {9, 180, 0}},    {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
      {{30, 45, -15}, {30, 45, 345}}, {{0, 360, 0}, {0, 0, 0}},   {{0, 725, 0}, {0, 5, 0}},
  };
  for (const Case& c : cases) {
    // A new object for each case, so no rotation carries over from the one before.
    Transform& t = Make("t");
    t.SetEulerAngles(c.in);
    Vec3 e = t.eulerAngles();
    SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f);
      // Exact bounds next to a tolerant comparison: -0.0001 would pass EXPECT_NEAR against 0 but
      // fails the range check. A yaw of 725 loses two turns and reads 5.
      EXPECT_LT(e[i], 360.f);
      EXPECT_NEAR(e[i], c.out[i], 1e-3f);
    }
  }
}

}  // namespace
}  // namespace sk
