// The single-instance pattern of the game's controllers: the first published instance wins,
// and a destroyed one counts as none, so the next scene publishes its own.
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace sk {
namespace {

class Controller : public Behaviour {
 public:
  static Ref<Controller> Instance;
  explicit Controller(int n) : number(n) {}
  int number;
  void Awake() override {
    if (!Instance) Instance = this;
  }
};
Ref<Controller> Controller::Instance;

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Controller::Instance.Reset();
    engine.scenes().Register("A", [](Scene& s) {
      s.CreateObject("first").AddComponent<Controller>(1);
      s.CreateObject("second").AddComponent<Controller>(2);
    });
    engine.scenes().Register("B",
                             [](Scene& s) { s.CreateObject("third").AddComponent<Controller>(3); });
  }
  Engine engine;
};

TEST_F(InstanceTest, TheFirstPublishedInstanceWins) {
  engine.LoadSceneNow("A");
  ASSERT_TRUE(Controller::Instance);
  EXPECT_EQ(Controller::Instance->number, 1);
}

TEST_F(InstanceTest, ADestroyedInstanceCountsAsNone) {
  engine.LoadSceneNow("A");
  sk::Destroy(Controller::Instance->gameObject());
  EXPECT_TRUE(Controller::Instance);  // until the end of the frame
  engine.Frame(1 / 60.f);
  EXPECT_FALSE(Controller::Instance);
  EXPECT_EQ(Controller::Instance.get(), nullptr);
  // The second controller had lost; a new one coming alive now takes the place.
  engine.scenes().ActiveScene().CreateObject("late").AddComponent<Controller>(4);
  ASSERT_TRUE(Controller::Instance);
  EXPECT_EQ(Controller::Instance->number, 4);
}

TEST_F(InstanceTest, EachNewScenePublishesItsOwn) {
  engine.LoadSceneNow("A");
  engine.scenes().LoadScene("B");
  engine.Frame(1 / 60.f);
  ASSERT_TRUE(Controller::Instance);
  EXPECT_EQ(Controller::Instance->number, 3);
}

}  // namespace
}  // namespace sk
