/*
 * Exercises the registry that lets a caller read fields, set them and run operations on a live
 * object by name, with JSON values. The fixture registers a Keeper target before any Keeper
 * exists, and Spawn then creates one in the engine's active scene, whose Awake makes it the
 * instance that requests reach. The registry and the instance pointer are static and outlive a
 * test, so SetUp and TearDown must reset them.
 */
#include "platform/core/exposure.h"

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace sk {
namespace {

enum class Phase { NONE, READY, WAIT };
std::string_view EnumName(Phase p) {
  switch (p) {
    case Phase::NONE:
      return "NONE";
    case Phase::READY:
      return "READY";
    case Phase::WAIT:
      return "WAIT";
  }
  // Reached only by a value outside the named ones; leaving out a default label lets compilers
  // warn when a new enumerator is not handled.
  return "?";
}

class Keeper : public Behaviour {
 public:
  static Ref<Keeper> Instance;
  void Awake() override {
    // The first Keeper to wake keeps the place; a later one does not replace it while it lives.
    if (!Instance) Instance = this;
  }
  Phase phase = Phase::READY;
  float power = 0.25f;
  int saves = 0;
  Vec3 aim{1, 2, 3};
  std::string zone = "MidMid";
};
Ref<Keeper> Keeper::Instance;

class ExposureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, a reference left by the previous test could stop the new Keeper from taking
    // the place.
    Keeper::Instance.Reset();
    // The instance is looked up through this function when a request arrives, which is why
    // registering before Spawn works. Fields given as member pointers can be set, while those
    // given as functions, such as phase, are read-only.
    ExposureBuilder<Keeper>("Keeper", [] { return Keeper::Instance.get(); })
        .Field("phase", [](Keeper& k) { return k.phase; })
        .Field("power", &Keeper::power)
        .Field("saves", &Keeper::saves)
        .Field("aim", &Keeper::aim)
        .Field("zone", &Keeper::zone)
        .Field("height", [](Keeper& k) { return k.transform().position().y; })
        .Op("Dive",
            [](Keeper& k, const Json& args) -> ExposureReply {
              // The size is tested first so that args[0] exists when its type is checked.
              if (args.size() != 1 || !args[0].is_string())
                return ExposureReply::Fail("Dive takes a zone name");
              k.zone = args[0].get<std::string>();
              ++k.saves;
              // An empty reply counts as success with a null value.
              return {};
            })
        .Op("Saves", [](Keeper& k, const Json&) { return k.saves; })
        .Register();
  }
  // Runs before the engine member is destroyed, so the target is gone while its objects still
  // exist.
  void TearDown() override { Exposure::Unregister("Keeper"); }
  Keeper& Spawn() {
    return engine.scenes().ActiveScene().CreateObject("keeper").AddComponent<Keeper>();
  }
  Engine engine;
};

TEST_F(ExposureTest, FieldsAnswerEnumsByNameAndVectorsAsArrays) {
  Spawn();
  EXPECT_EQ(Exposure::Get("Keeper", "phase").value, "READY");
  EXPECT_EQ(Exposure::Get("Keeper", "aim").value, Json::parse("[1.0, 2.0, 3.0]"));
  EXPECT_EQ(Exposure::Get("Keeper", "zone").value, "MidMid");
  EXPECT_EQ(Exposure::Get("Keeper", "saves").value, 0);
  EXPECT_FLOAT_EQ(Exposure::Get("Keeper", "power").value.get<float>(), 0.25f);
}

TEST_F(ExposureTest, OpsAndSettersReachTheLiveInstance) {
  Keeper& k = Spawn();
  ExposureReply r = Exposure::Call("Keeper", "Dive", Json::array({"LeftUp"}));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.value.is_null());
  EXPECT_EQ(k.zone, "LeftUp");
  // Reads back the counter that Dive raised, showing that the operation ran exactly once.
  EXPECT_EQ(Exposure::Call("Keeper", "Saves", Json::array()).value, 1);
  EXPECT_TRUE(Exposure::Set("Keeper", "power", 0.75).ok);
  EXPECT_FLOAT_EQ(k.power, 0.75f);
  EXPECT_TRUE(Exposure::Set("Keeper", "aim", Json::array({4, 5, 6})).ok);
  EXPECT_EQ(k.aim, Vec3(4, 5, 6));
}

TEST_F(ExposureTest, EveryMistakeIsAnErrorNotACrash) {
  struct Case {
    const char* what;
    // Held as a function so that the request is made inside the loop and not while the table is
    // built.
    std::function<ExposureReply()> run;
    const char* error;
  };
  // Has to run before Spawn, since afterwards the same request would succeed.
  const Case beforeSpawn[] = {
      {"no live instance", [] { return Exposure::Get("Keeper", "phase"); }, "no live 'Keeper'"},
  };
  for (const Case& c : beforeSpawn) {
    SCOPED_TRACE(c.what);
    ExposureReply r = c.run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
  Spawn();
  // Each request has one mistake and is otherwise valid, so the message shows which check caught
  // it. Setting saves to 1.5 must be refused, not cut to 1, and aim needs exactly three numbers.
  const Case cases[] = {
      {"unknown target", [] { return Exposure::Call("Goalie", "Dive", Json::array()); },
       "unknown target 'Goalie'"},
      {"unknown op", [] { return Exposure::Call("Keeper", "Fly", Json::array()); },
       "unknown op 'Fly' on 'Keeper'"},
      {"unknown field", [] { return Exposure::Get("Keeper", "wings"); },
       "unknown field 'wings' on 'Keeper'"},
      {"args not an array", [] { return Exposure::Call("Keeper", "Dive", Json("LeftUp")); },
       "'args' must be an array"},
      {"bad args", [] { return Exposure::Call("Keeper", "Dive", Json::array({3})); },
       "Dive takes a zone name"},
      {"read-only field", [] { return Exposure::Set("Keeper", "phase", "WAIT"); },
       "field 'phase' on 'Keeper' is read-only"},
      {"wrong value type", [] { return Exposure::Set("Keeper", "saves", 1.5); },
       "value has the wrong type"},
      {"vector of two",
       [] {
         return Exposure::Set("Keeper", "aim", Json::array({1, 2}));
       },
       "value has the wrong type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExposureReply r = c.run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST_F(ExposureTest, ADestroyedInstanceIsNoLongerReached) {
  Keeper& k = Spawn();
  ASSERT_TRUE(Exposure::Get("Keeper", "phase").ok);
  sk::Destroy(k.gameObject());
  // A frame passes before the check, and k must not be used from here on. The lookup then finds
  // nothing and answers just as it did before any Keeper was spawned.
  engine.Frame(1 / 60.f);
  EXPECT_EQ(Exposure::Get("Keeper", "phase").error, "no live 'Keeper'");
}

}  // namespace
}  // namespace sk
