// Screenshots from the real executable: headless, windowed (on the offscreen driver the tests
// run with) and through the automation driver.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_binary.h"

namespace sk {
namespace {

using sk::testing::Quote;

class ScreenshotTest : public sk::testing::GameBinaryTest {
 protected:
  // Runs the game on the gallery; returns the exit code and keeps stdout in `out`.
  int Run(const std::string& args, const std::string& input = "") {
    // Mesa's software rasteriser keeps allocations to the end of the process; in sanitizer
    // builds leak checking of the drawing child would report them, so it is off there.
    sk::testing::RunResult r =
        RunWithPrefix("ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" ",
                      "--scene Gallery --data-dir " + DataDir() + " " + args, input);
    out = r.out;
    return r.exitCode;
  }
  // The PNG's size, or 0 x 0 when there is none.
  static std::array<int, 2> PngSize(const std::string& path) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n)) return {0, 0};
    return {w, h};
  }

  std::string out;
};

TEST_F(ScreenshotTest, CommandLineScreenshotsHeadlessAndWindowed) {
  struct Case {
    const char* name;
    std::string args;
    int exitCode;
    bool written;
    std::string input = "";
  };
  const std::string halfASecond = "{\"cmd\":\"wait\",\"seconds\":0.5}\n";
  const Case cases[] = {
      {"headless", "--headless --at 0.5", 0, true},
      {"headless, run goes on after the shot", "--headless --at 0.2 --seconds 0.5", 0, true},
      {"headless, run ends first", "--headless --at 2 --seconds 0.5", 1, false},
      {"windowed", "--at 0.3", 0, true},
      {"driven, at a time the script's wait passes", "--drive - --at 0.25", 0, true, halfASecond},
      {"driven, the script ends first", "--drive - --at 2", 1, false, halfASecond},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = dir.File("shot" + std::to_string(i++) + ".png");
    EXPECT_EQ(Run("--screenshot " + Quote(file) + " " + c.args, c.input), c.exitCode);
    EXPECT_EQ(PngSize(file),
              (c.written ? std::array<int, 2>{1280, 720} : std::array<int, 2>{0, 0}));
  }
}

TEST_F(ScreenshotTest, DriverScreenshotCommand) {
  std::string file = dir.File("driven.png");
  std::string input =
      "{\"cmd\":\"frames\",\"n\":3}\n"
      "{\"cmd\":\"screenshot\",\"path\":" +
      ("\"" + file + "\"") +
      "}\n"
      "{\"cmd\":\"screenshot\"}\n"
      "{\"cmd\":\"screenshot\",\"path\":\"" +
      dir.File("no/such/dir.png") + "\"}\n";
  EXPECT_EQ(Run("--drive -", input), 0);
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(lines.size(), 4u) << out;
  EXPECT_EQ(lines[1], nlohmann::json({{"ok", true}}));
  EXPECT_EQ(lines[2]["error"], "'path' must be a file name");
  EXPECT_EQ(lines[3]["error"], "cannot write " + dir.File("no/such/dir.png"));
  EXPECT_EQ(PngSize(file), (std::array<int, 2>{1280, 720}));
}

}  // namespace
}  // namespace sk
