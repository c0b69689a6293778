/*
 * Feeds JSON command lines to a driver bound to a real engine and checks the answers, the engine
 * state and the number of frames stepped. Most tests go through Send, which hands one line to
 * HandleLine and parses what reached the shared output stream; tests about how a session ends call
 * Run on a stream of lines instead. The fixture loads the EngineTest scene first, because its
 * probe object is the target of the get, set and call commands. Time is measured in frames, so
 * expected values can be exact and do not depend on the wall clock.
 */
#include "app/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "app/engine_test_scene.h"
#include "app/scenes.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/exposure.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "platform/ui/input.h"

namespace sk {
namespace {

// GoogleTest builds a new fixture for each test, so engine, store and driver start fresh. The log,
// the input state and the probe's Instance are reached through static names instead, which is why
// SetUp and TearDown have to put some of that state in order.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    Log::SetQuiet(true);
    // Instance is static and would carry over from an earlier test in the same process, so it is
    // cleared before the scene load below creates the probe again.
    EngineTestProbe::Instance.Reset();
    // Registration has to come before LoadSceneNow, which finds its scene by name.
    RegisterScenes(engine);
    RegisterExposures();
    // A second, nearly empty scene gives the load command somewhere to go that has no probe.
    engine.scenes().Register("Other", [](Scene& s) { s.CreateObject("empty"); });
    engine.LoadSceneNow("EngineTest");
  }
  void TearDown() override { Log::SetQuiet(false); }

  // Sends one line and returns every line it produced.
  std::vector<Json> SendAll(const std::string& line) {
    // Emptying the stream first means out holds just the answers to this line afterwards. Some
    // tests rely on that and read the raw text from out.str() after calling SendAll.
    out.str("");
    driver.HandleLine(line);
    std::vector<Json> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l));
    return lines;
  }
  // Sends one line that must answer with exactly one line.
  Json Send(const std::string& line) {
    std::vector<Json> lines = SendAll(line);
    // A non-fatal check is required here, since GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value. The next line therefore has to cope with an empty list: it
    // returns a null Json, because back() on an empty vector is undefined.
    EXPECT_EQ(lines.size(), 1u) << line;
    return lines.empty() ? Json() : lines.back();
  }
  // The cast to a reference throws std::bad_cast if the engine holds another kind of store, so a
  // wrong setup fails at once. Tests need the concrete type for saveCount().
  MemoryStore& Store() { return dynamic_cast<MemoryStore&>(engine.store()); }

  // Declaration order matters: driver is built from engine and out, so both must be constructed
  // before it and destroyed after it.
  Engine engine;
  std::ostringstream out;
  Driver driver{engine, out};
};

TEST_F(DriverTest, TimePassesOnlyInWaitAndFrames) {
  int64_t start = engine.frameCount;
  EXPECT_EQ(Send(R"({"cmd":"frames","n":30})"), Driver::Ok());
  EXPECT_EQ(engine.frameCount - start, 30);
  // Half a second adds 30 frames, which fixes the rate at 60 frames per second: 30 from the first
  // command plus 30 here make 60.
  EXPECT_EQ(Send(R"({"cmd":"wait","seconds":0.5})"), Driver::Ok());
  EXPECT_EQ(engine.frameCount - start, 60);
  EXPECT_EQ(Send(R"({"cmd":"get","target":"EngineTestProbe","field":"updates"})"),
            Driver::Value(60));
  EXPECT_EQ(Send(R"({"cmd":"scene"})"), Driver::Value("EngineTest"));
  // The count is still 60 after a get and a scene command, so queries step no frames.
  EXPECT_EQ(engine.frameCount - start, 60);
}

TEST_F(DriverTest, AFrameLimitCutsTheCommandThatPassesItAndEndsTheSession) {
  // The first command uses 30 of the 45 frames. The wait of 1 second needs 60 but gets the
  // remaining 15, and 45 / 60 gives the 0.75 s in the message. The cut command still answers, with
  // its id, while the last scene line gets no answer.
  driver.SetFrameLimit(45);
  int after = 0;
  driver.SetAfterFrame([&] { ++after; });
  std::istringstream in(
      "{\"cmd\":\"frames\",\"n\":30}\n{\"cmd\":\"scene\"}\n"
      "{\"cmd\":\"wait\",\"seconds\":1,\"id\":7}\n{\"cmd\":\"scene\"}\n");
  out.str("");
  int64_t start = engine.frameCount;
  EXPECT_EQ(driver.Run(in), 1);
  EXPECT_EQ(out.str(),
            "{\"ok\":true}\n{\"ok\":true,\"value\":\"EngineTest\"}\n"
            "{\"ok\":false,\"error\":\"stopped at the run's limit of 45 frames (0.75 s); the "
            "session ends\",\"id\":7}\n");
  EXPECT_EQ(engine.frameCount - start, 45);
  EXPECT_EQ(after, 45) << "the hook runs after every frame the driver steps";
  EXPECT_TRUE(driver.limitReached());
}

TEST_F(DriverTest, AQuitEndsTheSessionAtTheNextFrameOrLine) {
  bool quit = false;
  driver.SetStopWhen([&] { return quit; });
  // The hook runs after a frame and the stop condition is read before the next one, so the count
  // still ends in 10 when the session stops. The wait would otherwise run 6000 frames. Or-ing with
  // the old value keeps quit set once it has been raised.
  driver.SetAfterFrame([&] { quit = quit || engine.frameCount % 100 == 10; });
  std::istringstream in(
      "{\"cmd\":\"frames\",\"n\":5}\n{\"cmd\":\"wait\",\"seconds\":100}\n"
      "{\"cmd\":\"scene\"}\n");
  out.str("");
  EXPECT_EQ(driver.Run(in), 1);
  EXPECT_EQ(out.str(),
            "{\"ok\":true}\n"
            "{\"ok\":false,\"error\":\"stopped: the game is quitting; the session ends\"}\n");
  EXPECT_EQ(engine.frameCount % 100, 10);
}

TEST_F(DriverTest, LoadReturnsOnceTheSceneIsActive) {
  EXPECT_EQ(Send(R"({"cmd":"load","scene":"Other"})"), Driver::Ok());
  EXPECT_EQ(Send(R"({"cmd":"scene"})"), Driver::Value("Other"));
  EXPECT_EQ(Send(R"({"cmd":"load","scene":"EngineTest"})"), Driver::Ok());
  // Zero updates shows both that the probe is new and that no update reached it between the load
  // and this query. The second load below repeats this after five frames, so a load that skipped
  // the already active scene would answer 5.
  EXPECT_EQ(Send(R"({"cmd":"get","target":"EngineTestProbe","field":"updates"})"),
            Driver::Value(0));
  // Reloading the active scene builds it afresh.
  Send(R"({"cmd":"frames","n":5})");
  EXPECT_EQ(Send(R"({"cmd":"load","scene":"EngineTest"})"), Driver::Ok());
  EXPECT_EQ(Send(R"({"cmd":"get","target":"EngineTestProbe","field":"updates"})"),
            Driver::Value(0));
}

TEST_F(DriverTest, StoreAndStoreSetGoThroughTheProfile) {
  EXPECT_EQ(Send(R"({"cmd":"store"})"), Driver::Value(Json::object()));
  int saves = Store().saveCount();
  EXPECT_EQ(Send(R"({"cmd":"store_set","key":"money","value":25})"), Driver::Ok());
  EXPECT_EQ(Send(R"({"cmd":"store_set","key":"username","value":"User424242"})"), Driver::Ok());
  // This is the lowest 32-bit integer, so it must pass the range check that refuses 4294967296 in
  // the bad-line table.
  EXPECT_EQ(Send(R"({"cmd":"store_set","key":"bigNegative","value":-2147483648})"), Driver::Ok());
  EXPECT_EQ(Store().saveCount(), saves + 3);  // each saved at once
  EXPECT_EQ(engine.store().GetInt("money"), 25);
  EXPECT_EQ(engine.store().GetString("username"), "User424242");
  EXPECT_EQ(Send(R"({"cmd":"store"})"),
            Driver::Value(
                Json::parse(R"({"bigNegative":-2147483648,"money":25,"username":"User424242"})")));
}

TEST_F(DriverTest, CallGetAndSetReachTheScriptClass) {
  EXPECT_EQ(Send(R"({"cmd":"call","target":"EngineTestProbe","op":"Ping"})"),
            Driver::Value("pong"));
  // The outer array is the argument list and the inner one is the single argument, a position.
  EXPECT_EQ(Send(R"({"cmd":"call","target":"EngineTestProbe","op":"MoveTo","args":[[1,2,3]]})"),
            Driver::Ok());
  EXPECT_EQ(Send(R"({"cmd":"get","target":"EngineTestProbe","field":"position"})"),
            Driver::Value(Json::parse("[1.0,2.0,3.0]")));
  // With the speed at zero, the ten frames that follow must leave the position exactly where
  // MoveTo put it.
  EXPECT_EQ(Send(R"({"cmd":"set","target":"EngineTestProbe","field":"speed","value":0})"),
            Driver::Ok());
  Send(R"({"cmd":"frames","n":10})");
  EXPECT_EQ(Send(R"({"cmd":"get","target":"EngineTestProbe","field":"position"})"),
            Driver::Value(Json::parse("[1.0,2.0,3.0]")));
}

TEST_F(DriverTest, ObjectAnswersPoseActiveFlagAndBodyVelocity) {
  engine.scenes().Register("Bodies", [](Scene& s) {
    GameObject& ball = s.CreateObject("Ball");
    ball.transform().SetPosition(Vec3(1, 2, 3));
    SphereCollider& c = ball.AddComponent<SphereCollider>();
    c.SetRadius(0.11f);
    RigidbodyDesc d;
    // Without gravity the velocity stays along z, so the expected motion is simple to work out.
    d.useGravity = false;
    ball.AddComponent<Rigidbody>(d).SetVelocity(Vec3(0, 0, -20));
    GameObject& canvas = s.CreateObject("Canvas");
    // Being a child of Canvas is what makes the path Canvas/Sign resolve below.
    GameObject& sign = s.CreateObject("Sign", &canvas.transform());
    sign.transform().SetEulerAngles(Vec3(0, 90, 0));
    sign.SetActive(false);
  });
  ASSERT_EQ(Send(R"({"cmd":"load","scene":"Bodies"})"), Driver::Ok());
  Json ball = Send(R"({"cmd":"object","name":"Ball"})");
  ASSERT_TRUE(ball["ok"].get<bool>()) << ball;
  const Json& v = ball["value"];
  EXPECT_TRUE(v["active"].get<bool>());
  ASSERT_EQ(v["velocity"].size(), 3u);
  EXPECT_NEAR(v["velocity"][2].get<double>(), -20, 1e-3);
  // A frame later the body has carried the ball on, and the answer follows it.
  const double z0 = v["position"][2].get<double>();
  EXPECT_EQ(Send(R"({"cmd":"frames","n":6})"), Driver::Ok());
  // The value is copied, because the answer it belongs to is a temporary that dies at the end of
  // this statement.
  Json later = Send(R"({"cmd":"object","name":"Ball"})")["value"];
  EXPECT_LT(later["position"][2].get<double>(), z0 - 1);

  // By path, inactive, without a body: no velocity.
  Json sign = Send(R"({"cmd":"object","name":"Canvas/Sign"})");
  ASSERT_TRUE(sign["ok"].get<bool>()) << sign;
  EXPECT_FALSE(sign["value"]["active"].get<bool>());
  EXPECT_NEAR(sign["value"]["euler"][1].get<double>(), 90, 1e-3);
  EXPECT_FALSE(sign["value"].contains("velocity"));
}

TEST_F(DriverTest, LogAnswersTheLinesSinceTheLastAsk) {
  // Drains whatever the setup logged, so that the answer holds just the two lines below. They are
  // recorded even though the log is quiet. Error lines gain a prefix, info lines do not.
  Log::TakeRecent();
  Log::Info("kick-off");
  Log::Error("net torn");
  EXPECT_EQ(Send(R"({"cmd":"log"})"), Driver::Value(Json::array({"kick-off", "error: net torn"})));
  EXPECT_EQ(Send(R"({"cmd":"log"})"), Driver::Value(Json::array()));
}

TEST_F(DriverTest, EveryBadLineGetsAnErrorAndTheRunGoesOn) {
  struct Case {
    const char* line;
    const char* error;
  };
  // The cases share one driver and one engine, so a rejected line must leave nothing behind that
  // changes a later answer. Some show the order of checks: a joystick command without y complains
  // about y, and only a complete one reports that no joystick is active. The limit of 16666
  // seconds is 999960 frames at 60 per second, just inside the 1000000 allowed for frames. The
  // value 4294967296 is 2^32, which would become 0 if it were cut to 32 bits before the range
  // check.
  const Case cases[] = {
      {"not json at all", "malformed JSON line"},
      {R"({"cmd":"frames","n":)", "malformed JSON line"},
      {"[1,2]", "a command must be a JSON object"},
      {R"({"n":3})", "missing 'cmd' text"},
      {R"({"cmd":7})", "missing 'cmd' text"},
      {R"({"cmd":"dance"})", "unknown command 'dance'"},
      {R"({"cmd":"frames","n":-1})", "'n' must be from 0 to 1000000"},
      {R"({"cmd":"frames","n":2.5})", "'n' must be a whole number"},
      {R"({"cmd":"frames","n":99999999999})", "'n' must be from 0 to 1000000"},
      {R"({"cmd":"wait"})", "'seconds' must be a number"},
      {R"({"cmd":"wait","seconds":-2})", "'seconds' must be from 0 to 16666"},
      {R"({"cmd":"wait","seconds":1e300})", "'seconds' must be from 0 to 16666"},
      {R"({"cmd":"load","scene":"Narnia"})", "unknown scene 'Narnia'"},
      {R"({"cmd":"load"})", "'scene' must be a non-empty text"},
      {R"({"cmd":"store_set","value":1})", "'key' must be a non-empty text"},
      {R"({"cmd":"store_set","key":"money"})", "'value' is missing"},
      {R"({"cmd":"store_set","key":"money","value":1.5})",
       "'value' must be a whole number or a text"},
      {R"({"cmd":"store_set","key":"money","value":true})",
       "'value' must be a whole number or a text"},
      {R"({"cmd":"store_set","key":"money","value":4294967296})",
       "'value' is outside the 32-bit integer range"},
      {R"({"cmd":"call","target":"NoSuchScript","op":"ShootBtnDown"})",
       "unknown target 'NoSuchScript'"},
      {R"({"cmd":"call","target":"EngineTestProbe","op":"Fly"})",
       "unknown op 'Fly' on 'EngineTestProbe'"},
      {R"({"cmd":"call","target":"EngineTestProbe","op":"Ping","args":{}})",
       "'args' must be an array"},
      {R"({"cmd":"call","target":"EngineTestProbe","op":"MoveTo","args":[1]})",
       "MoveTo takes one [x, y, z]"},
      {R"({"cmd":"get","target":"EngineTestProbe","field":"mood"})",
       "unknown field 'mood' on 'EngineTestProbe'"},
      {R"({"cmd":"get","target":"EngineTestProbe"})", "'field' must be a non-empty text"},
      {R"({"cmd":"set","target":"EngineTestProbe","field":"position","value":[0,0,0]})",
       "field 'position' on 'EngineTestProbe' is read-only"},
      {R"({"cmd":"joystick","x":0.5,"y":0})", "no active joystick"},
      {R"({"cmd":"joystick","x":0.5})", "'y' must be a number"},
      {R"({"cmd":"joystick","x":"left","y":0})", "'x' must be a number"},
      {R"({"cmd":"pointer","phase":"press","x":1,"y":1})",
       "pointer phase must be down, up or move"},
      {R"({"cmd":"pointer","x":1,"y":1})", "'phase' must be a non-empty text"},
      {R"({"cmd":"pointer","phase":"down","x":1e300,"y":1})", "'x' must be a number"},
      {R"({"cmd":"click","path":"Canvas/Play"})", "Canvas/Play not found"},
      {R"({"cmd":"click"})", "'path' must be a non-empty text"},
      {R"({"cmd":"object","name":"Nobody"})", "no object 'Nobody'"},
      {R"({"cmd":"object"})", "'name' must be a non-empty text"},
      {R"({"cmd":"key","key":"Tab","phase":"down"})",
       "unknown key 'Tab' (keys: Space, Escape, Enter, Left, Right, Up, Down, W, A, S, D, F11)"},
      {R"({"cmd":"key","key":"space","phase":"down"})",
       "unknown key 'space' (keys: Space, Escape, Enter, Left, Right, Up, Down, W, A, S, D, F11)"},
      {R"({"cmd":"key","key":"Space"})", "'phase' must be a non-empty text"},
      {R"({"cmd":"key","phase":"down"})", "'key' must be a non-empty text"},
      {R"({"cmd":"key","key":"Space","phase":"held"})", "'phase' must be \"down\" or \"up\""},
      {R"({"cmd":"screenshot","path":"a.png"})", "'screenshot' is not served in this session"},
      {R"({"cmd":"autoplay"})", "'autoplay' is not served in this session"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Send(c.line), Driver::Error(c.error));
  }
  // None of the refused store_set lines may have written a value, and the failed load must leave
  // the scene as it was.
  EXPECT_TRUE(engine.store().Snapshot().empty());
  EXPECT_EQ(Send(R"({"cmd":"scene"})"), Driver::Value("EngineTest"));
}

TEST_F(DriverTest, KeysArriveAsAWindowsKeyboardWouldGiveThem) {
  struct Case {
    const char* name;
    Key key;
  };
  const Case cases[] = {{"Space", Key::Space}, {"Escape", Key::Escape}, {"Enter", Key::Enter},
                        {"Left", Key::Left},   {"Up", Key::Up},         {"W", Key::W},
                        {"D", Key::D},         {"F11", Key::F11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is left open after the phase key, so the same prefix serves for both down and up.
    const std::string key = std::string(R"({"cmd":"key","key":")") + c.name + R"(","phase":")";
    EXPECT_EQ(Send(key + R"(down"})"), Driver::Ok());
    // The press is visible as soon as the command has answered, before a frame is stepped. After
    // three frames the edge is gone while the key still counts as held.
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    Send(R"({"cmd":"frames","n":3})");
    EXPECT_TRUE(Input::GetKey(c.key)) << "held across frames until it goes up";
    EXPECT_FALSE(Input::GetKeyDown(c.key));
    EXPECT_EQ(Send(key + R"(up"})"), Driver::Ok());
    EXPECT_TRUE(Input::GetKeyUp(c.key));
    EXPECT_FALSE(Input::GetKey(c.key));
    // Steps past the release edge before the next key is tried.
    Send(R"({"cmd":"frames","n":1})");
  }
}

TEST_F(DriverTest, SoundsAnswerThePlaysSinceTheLastAsk) {
  auto clip = [](const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(4800, 0.1f);
    return c;
  };
  GameObject& g = engine.scenes().ActiveScene().CreateObject("Stand");
  AudioSource& stand = g.AddComponent<AudioSource>();
  stand.clip = clip("Chant");
  EXPECT_EQ(Send(R"({"cmd":"sounds"})"), Driver::Value(Json::array()));

  stand.Play();
  // A frame between the two plays gives them different times, which the strict comparison below
  // needs.
  Send(R"({"cmd":"frames","n":1})");
  // Muting comes after the first play and before the ask, so the first must still be reported as
  // audible: the flag does not follow the source's state at the time of asking.
  stand.mute = true;
  stand.PlayOneShot(clip("Kick"));
  Json plays = Send(R"({"cmd":"sounds"})");
  ASSERT_EQ(plays["value"].size(), 2u) << plays;
  const Json& first = plays["value"][0];
  EXPECT_EQ(first["source"], "Stand");
  EXPECT_EQ(first["clip"], "Chant");
  EXPECT_EQ(first["oneShot"], false);
  EXPECT_EQ(first["audible"], true);
  const Json& second = plays["value"][1];
  EXPECT_EQ(second["clip"], "Kick");
  EXPECT_EQ(second["oneShot"], true);
  EXPECT_EQ(second["audible"], false) << "a muted source plays unheard";
  EXPECT_GT(second["time"].get<double>(), first["time"].get<double>());
  EXPECT_EQ(Send(R"({"cmd":"sounds"})"), Driver::Value(Json::array())) << "each play once";

  // More plays than the record keeps: the most recent ones, oldest first.
  stand.mute = false;
  // Only the final clip is named Last. Finding it at the back of a list shorter than 10000 shows
  // that a full record drops old plays and not new ones.
  for (int i = 0; i < 10000; ++i) stand.PlayOneShot(clip(i == 9999 ? "Last" : "Bounce"));
  plays = Send(R"({"cmd":"sounds"})")["value"];
  EXPECT_EQ(plays.size(), engine.audio().records().size());
  EXPECT_LT(plays.size(), 10000u);
  EXPECT_EQ(plays.back()["clip"], "Last");
}

TEST_F(DriverTest, ClassesNameTheScriptClassesCallGetAndSetReach) {
  Json names = Send(R"({"cmd":"classes"})");
  EXPECT_EQ(names, Driver::Value(Exposure::ClassNames()));
  // Guards against the comparison above passing with two empty lists.
  EXPECT_NE(std::find(names["value"].begin(), names["value"].end(), "EngineTestProbe"),
            names["value"].end());
}

TEST_F(DriverTest, AnswersPutOkFirstAndEchoTheId) {
  // The raw text is compared because the order of keys is the point here. The id comes back with
  // its own type, a text as a text and a number as a number.
  SendAll(R"({"cmd":"nope","id":"q1"})");
  EXPECT_EQ(out.str(), "{\"ok\":false,\"error\":\"unknown command 'nope'\",\"id\":\"q1\"}\n");
  SendAll(R"({"cmd":"scene","id":2})");
  EXPECT_EQ(out.str(), "{\"ok\":true,\"value\":\"EngineTest\",\"id\":2}\n");
}

TEST_F(DriverTest, AddedCommandsReplaceTheirPlaceholdersAndCanEmitEvents) {
  driver.AddCommand("autoplay", [](Driver& d, const Json& c) {
    // The handler puts "ok" into the event on purpose. Emit removes it, so a reader can tell an
    // event from the answer by that key.
    d.Emit({{"event", "shot"}, {"ok", true}, {"power", c.value("power", 0)}});
    d.StepFrames(2);
    return Driver::Ok();
  });
  int64_t start = engine.frameCount;
  // SendAll is needed since this command produces two lines, the event first and then the answer.
  std::vector<Json> lines = SendAll(R"({"cmd":"autoplay","power":3})");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], Json::parse(R"({"event":"shot","power":3})"));  // never "ok"
  EXPECT_EQ(lines[1], Driver::Ok());
  EXPECT_EQ(engine.frameCount - start, 2);

  // A handler must return an object like those from Ok, Value or Error; a bare text is replaced by
  // an error answer.
  driver.AddCommand("broken", [](Driver&, const Json&) { return Json("no envelope"); });
  EXPECT_EQ(Send(R"({"cmd":"broken"})"), Driver::Error("command 'broken' gave no answer"));
  // at() throws for a missing key, and the driver turns the exception into an error answer instead
  // of letting it end the session. The wording comes from the exception, so only the flag is
  // checked.
  driver.AddCommand("throws",
                    [](Driver&, const Json& c) { return Driver::Value(c.at("missing")); });
  EXPECT_FALSE(Send(R"({"cmd":"throws"})")["ok"].get<bool>());
}

TEST_F(DriverTest, RunAnswersEveryLineAndSkipsBlankOnes) {
  std::istringstream in("{\"cmd\":\"scene\"}\n\n   \nbad\n{\"cmd\":\"frames\",\"n\":1}\n");
  out.str("");
  // The result is 1 although the last command succeeded, so it does not simply reflect the final
  // line.
  EXPECT_EQ(driver.Run(in), 1);
  std::istringstream answers(out.str());
  std::vector<std::string> lines;
  for (std::string l; std::getline(answers, l);) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"ok":true,"value":"EngineTest"})",
                                             R"({"ok":false,"error":"malformed JSON line"})",
                                             R"({"ok":true})"}));
}

TEST_F(DriverTest, TextsThatAreNotUtf8DoNotBreakTheAnswer) {
  // The length of 6 covers the four letters and two bytes that cannot occur in UTF-8. The JSON
  // library's default dump throws on such bytes, and its parser would reject them in SendAll, so
  // the answer has to carry a cleaned text. Its exact form is left open.
  engine.store().SetString("username", std::string("User\xff\xfe", 6));
  Json reply = Send(R"({"cmd":"store"})");
  EXPECT_TRUE(reply["ok"].get<bool>());
  EXPECT_TRUE(reply["value"]["username"].is_string());
}

}  // namespace
}  // namespace sk
