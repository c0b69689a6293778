// Lines from outside that once crashed or exhausted the driver: nesting, length, extreme values.
#include <gtest/gtest.h>

#include <sstream>

#include "app/driver.h"
#include "app/engine_test_scene.h"
#include "app/scenes.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sk {
namespace {

// Feeds hostile text straight to a Driver in this process, without starting the executable, and
// checks that each bad line costs one error answer and nothing more. Setup registers the scenes
// before loading the test scene, whose name then serves as proof that the driver still answers.
// Engine, output and driver live for one test.
class DriverLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    Log::SetQuiet(true);
    EngineTestProbe::Instance.Reset();
    RegisterScenes(engine);
    RegisterExposures();
    engine.LoadSceneNow("EngineTest");
  }
  void TearDown() override { Log::SetQuiet(false); }

  std::vector<Json> RunLines(const std::string& text) {
    // The driver keeps writing to this same stream, so without clearing it a second call in one
    // test would return the earlier answers again.
    out.str("");
    std::istringstream in(text);
    driver.Run(in);
    std::vector<Json> lines;
    std::istringstream answers(out.str());
    for (std::string l; std::getline(answers, l);) lines.push_back(Json::parse(l));
    return lines;
  }

  Engine engine;
  std::ostringstream out;
  // Declared last because it is built on the engine and the stream above, and so is destroyed
  // before them.
  Driver driver{engine, out};
};

// Nested(3) gives [[[]]].
std::string Nested(int levels) {
  return std::string(size_t(levels), '[') + std::string(size_t(levels), ']');
}

TEST_F(DriverLimitsTest, DeepNestingIsAnsweredWithAnErrorNotACrash) {
  const std::string deep = Nested(100'000);
  const std::string lines[] = {
      R"({"cmd":"scene","id":)" + deep + "}",
      R"({"cmd":"call","target":"EngineTestProbe","op":"Ping","args":)" + deep + "}",
      R"({"cmd":"set","target":"EngineTestProbe","field":"updates","value":)" + deep + "}",
      // Unclosed: the parser must stop at the depth, not at the end of the text.
      R"({"cmd":"scene","id":)" + std::string(100'000, '['),
  };
  for (const std::string& line : lines) {
    std::vector<Json> answers = RunLines(line + "\n");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Driver::Error("line refused: nested deeper than 32 levels"));
  }
  // Nesting within the limit is echoed whole.
  const Json id = Json::parse(Nested(30));
  // The 30 arrays sit inside the command's own object, which makes 31 levels, just within the
  // limit of 32.
  std::vector<Json> answers = RunLines(R"({"cmd":"scene","id":)" + id.dump() + "}\n");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]["id"], id);
}

TEST_F(DriverLimitsTest, AnOverlongLineIsSkippedToItsEndAndTheSessionGoesOn) {
  // The padding alone fills the limit, and the 24 characters around it push the line over.
  std::string longLine =
      R"({"cmd":"scene","pad":")" + std::string(size_t(Driver::kMaxLineBytes), 'x') + "\"}";
  std::vector<Json> answers = RunLines(longLine + "\n{\"cmd\":\"scene\"}\n");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], Driver::Error("line refused: longer than 1048576 bytes"));
  EXPECT_EQ(answers[1], Driver::Value("EngineTest"));
  // The last line may lack its newline.
  answers = RunLines("{\"cmd\":\"scene\"}");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], Driver::Value("EngineTest"));
}

}  // namespace
}  // namespace sk
