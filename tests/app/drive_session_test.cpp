// A match played by a script through `spotkick --drive`, the real executable: the stick, the
// pointer on the shoot button and on the goal, the pause button clicked by its path, and the
// ball followed with `object`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_binary.h"

namespace sk {
namespace {

using Json = nlohmann::json;

// Canvas pixels (1920 x 1080, y up) of the HUD's controls in a 16:9 window.
constexpr const char* kShootButton = R"("x":1700,"y":210)";
// Left of the keeper, at mid height, in the keeper's view from behind the goal.
constexpr const char* kGoalLeftOfKeeper = R"("x":600,"y":500)";

// Each test plays one script in one process, and the answers are matched to commands purely by
// position: a[i] belongs to script[i]. Inserting or removing a command shifts every later index,
// so the numbers in the script's comments and in the expectations have to move with it.
class DriveSessionTest : public sk::testing::GameBinaryTest {
 protected:
  /// Runs the commands, one a line, and returns one answer per command (event lines left out).
  std::vector<Json> Drive(const std::vector<std::string>& commands) {
    const std::string input = dir.File("session.jsonl");
    {
      // The inner scope closes the stream, which flushes the script to disk before the game is
      // started to read it.
      std::ofstream f(input);
      for (const std::string& c : commands) f << c << '\n';
    }
    const std::string out =
        Run("--data-dir " + DataDir() + " --seed 3 --drive " + sk::testing::Quote(input)).out;
    std::vector<Json> answers;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
      // With exceptions turned off, a line that is not JSON comes back as discarded and is
      // skipped. Event lines are dropped too, since they appear whenever a shot or result happens
      // and would push the answers out of step with the commands.
      Json j = Json::parse(l, nullptr, false);
      if (j.is_discarded() || j.contains("event")) continue;
      answers.push_back(std::move(j));
    }
    // A fatal assertion cannot be used in a function that returns a value, so this one only
    // records the mismatch and prints the raw output. Callers assert the size again before they
    // index.
    EXPECT_EQ(answers.size(), commands.size()) << out;
    return answers;
  }
};

// The strings are pasted in without escaping, so neither may contain a quote or backslash.
// Get("Offline", "pause") gives {"cmd":"get","target":"Offline","field":"pause"}.
std::string Get(const char* target, const char* field) {
  return std::string(R"({"cmd":"get","target":")") + target + R"(","field":")" + field + "\"}";
}
// The position is a ready-made piece of JSON holding both coordinates, not a string value, which
// is why it goes in without quotes around it.
std::string Pointer(const char* phase, const char* at) {
  return std::string(R"({"cmd":"pointer","phase":")") + phase + "\"," + at + "}";
}

TEST_F(DriveSessionTest, AScriptAimsShootsPausesKeepsGoalAndFollowsTheBall) {
  const std::vector<std::string> script = {
      R"({"cmd":"load","scene":"Offline"})",
      R"({"cmd":"wait","seconds":1})",
      // 2: pause and back, by the buttons' paths.
      R"({"cmd":"click","path":"Canvas/PauseButton"})",
      R"({"cmd":"wait","seconds":0.5})",
      Get("Offline", "pause"),
      R"({"cmd":"click","path":"Canvas/PausePanel/Question/NoButton"})",
      R"({"cmd":"wait","seconds":0.5})",
      Get("Offline", "pause"),
      // 8: aim right and up, then hold the shoot button half a second.
      R"({"cmd":"joystick","x":0.5,"y":0.3})",
      R"({"cmd":"frames","n":2})",
      Get("Offline", "arrowEuler"),
      Pointer("down", kShootButton),
      R"({"cmd":"wait","seconds":0.5})",
      Get("Offline", "setShootPower"),
      Pointer("up", kShootButton),
      R"({"cmd":"frames","n":1})",
      Get("Offline", "status"),
      Get("Offline", "shootSide"),
      // 18: the ball in flight, twice.
      R"({"cmd":"wait","seconds":1.5})",
      R"({"cmd":"object","name":"Ball"})",
      R"({"cmd":"wait","seconds":0.25})",
      R"({"cmd":"object","name":"Ball"})",
      // 22: the keeper's turn: a tap on the goal left of the keeper.
      R"({"cmd":"wait","seconds":9.5})",
      Get("Offline", "isFootballer"),
      Pointer("down", kGoalLeftOfKeeper),
      Pointer("up", kGoalLeftOfKeeper),
      R"({"cmd":"frames","n":2})",
      Get("Offline", "lastSide"),
      Get("GoalKeeper", "used"),
      // 29: objects that do not exist or have no body.
      R"({"cmd":"object","name":"Canvas/PauseButton"})",
      R"({"cmd":"object","name":"NoSuchThing"})",
  };
  std::vector<Json> a = Drive(script);
  ASSERT_EQ(a.size(), script.size());
  // Indexes 0 to 28 must all succeed. The last two commands are left out because the final one is
  // meant to fail; both are checked separately at the end.
  for (size_t i = 0; i < 29; ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << i << ": " << a[i];

  EXPECT_EQ(a[4]["value"], true) << "the pause panel opened";
  EXPECT_EQ(a[7]["value"], false) << "No closed it";
  // The comparison is exact, with no tolerance: the stick at x 0.5, y 0.3 must read back as 6
  // about the first axis and 15 about the second. The two frames between the joystick command and
  // this reading give the game time to apply the stick.
  EXPECT_EQ(a[10]["value"], Json::parse("[6.0, 15.0, 0.0]"));
  EXPECT_EQ(a[13]["value"], true) << "the power bar runs while the pointer holds the button";
  EXPECT_EQ(a[16]["value"], "WAIT");
  EXPECT_EQ(a[17]["value"], "RightMid") << "the aim ray follows the stick";

  const Json& b1 = a[19]["value"];
  const Json& b2 = a[21]["value"];
  // This has to be fatal, because reading a missing key through a const Json reference is
  // undefined. The goal lies towards negative z, so a shot on its way has a negative third
  // velocity component.
  ASSERT_TRUE(b1.contains("velocity")) << b1;
  EXPECT_TRUE(b1["active"].get<bool>());
  EXPECT_LT(b1["velocity"][2].get<double>(), -5) << "flying towards the goal";
  // The two samples are a quarter of a second apart, so covering more than 2 units between them
  // means an average above 8 units per second. A ball already stopped by the keeper or the net
  // would fail here.
  EXPECT_LT(b2["position"][2].get<double>(), b1["position"][2].get<double>() - 2);
  EXPECT_LT(b2["position"][0].get<double>(), b1["position"][0].get<double>())
      << "a shot aimed right drifts to the player's right (world -x)";

  EXPECT_EQ(a[23]["value"], false) << "the bot shoots now";
  // Only the start of the name is compared, so any height on that side passes. The tap at x 600 is
  // left of the canvas middle at 960, yet the side is called Right, so these names do not follow
  // the left and right of the keeper's view.
  EXPECT_TRUE(a[27]["value"].get<std::string>().rfind("Right", 0) == 0) << a[27];
  EXPECT_EQ(a[28]["value"], true) << "the tap made the keeper dive";

  EXPECT_TRUE(a[29]["ok"].get<bool>());
  EXPECT_FALSE(a[29]["value"].contains("velocity"));
  EXPECT_EQ(a[29]["value"]["position"].size(), 3u);
  // Comparing the whole answer pins the error text and also rules out extra fields.
  EXPECT_EQ(a[30], Json::parse(R"({"ok":false,"error":"no object 'NoSuchThing'"})"));
}

// The script tries the controls about three seconds after loading, then waits nine more and reads
// the state again. There is no blanket check for success here, since several of the answers are
// expected to be refusals.
TEST_F(DriveSessionTest, DuringThePenaltyIntroTheControlsRefuseAndNothingIsBooked) {
  const std::vector<std::string> script = {
      R"({"cmd":"load","scene":"Offline 1"})",
      R"({"cmd":"wait","seconds":3})",
      R"({"cmd":"joystick","x":0.8,"y":0.5})",
      Pointer("down", kShootButton),
      R"({"cmd":"wait","seconds":0.5})",
      Pointer("up", kShootButton),
      R"({"cmd":"frames","n":1})",
      Get("Offline", "status"),
      Get("Offline", "running"),
      R"({"cmd":"click","path":"Canvas/PauseButton"})",
      R"({"cmd":"click","path":"Canvas/Screen/ShootControls/ShootButton"})",
      R"({"cmd":"wait","seconds":9})",
      Get("Offline", "status"),
      Get("Offline", "totalShoot"),
      Get("Offline", "myGoal"),
      R"({"cmd":"joystick","x":0.8,"y":0.5})",
      R"({"cmd":"object","name":"Canvas/PauseButton"})",
  };
  std::vector<Json> a = Drive(script);
  ASSERT_EQ(a.size(), script.size());
  EXPECT_EQ(a[2], Json::parse(R"({"ok":false,"error":"the joystick is not interactable"})"));
  EXPECT_EQ(a[7]["value"], "NONE");
  EXPECT_EQ(a[8]["value"], false) << "the striker did not run up to the ball he carries";
  // The two clicks are refused for different reasons: the pause button is inactive during the
  // intro, while the shoot button is found but does not accept input. The exact messages keep the
  // two cases apart.
  EXPECT_EQ(a[9], Json::parse(R"({"ok":false,"error":"Canvas/PauseButton is not active"})"));
  EXPECT_EQ(a[10], Json::parse(R"({"ok":false,"error":"Canvas/Screen/ShootControls/ShootButton)"
                               R"( is not interactable"})"));
  EXPECT_EQ(a[12]["value"], "READY");
  // The shoot button was pressed for half a second during the intro. Both counters still at zero
  // once the turn is ready show that the press was not saved up and played later.
  EXPECT_EQ(a[13]["value"], 0);
  EXPECT_EQ(a[14]["value"], 0);
  EXPECT_EQ(a[15], Json::parse(R"({"ok":true})")) << "the stick answers once the turn is ready";
  EXPECT_TRUE(a[16]["value"]["active"].get<bool>()) << "the pause button is back";
}

// A key press takes two commands, "down" and then "up". Time waited between them is how long the
// key is held, which is how the script builds shooting power with Space.
std::string KeyCmd(const char* key, const char* phase) {
  return std::string(R"({"cmd":"key","key":")") + key + R"(","phase":")" + phase + "\"}";
}

TEST_F(DriveSessionTest, KeysPauseAnswerAndShootAsAWindowsKeyboardWouldAndTheKickIsHeard) {
  const std::vector<std::string> script = {
      R"({"cmd":"load","scene":"Offline"})",
      R"({"cmd":"wait","seconds":1})",
      R"({"cmd":"sounds"})",
      // 3: Escape opens the pause panel, Enter answers its question's focused "No".
      KeyCmd("Escape", "down"),
      KeyCmd("Escape", "up"),
      R"({"cmd":"wait","seconds":0.5})",
      Get("Offline", "pause"),
      KeyCmd("Enter", "down"),
      KeyCmd("Enter", "up"),
      R"({"cmd":"wait","seconds":0.5})",
      Get("Offline", "pause"),
      // 11: aim with the arrow key, hold Space for power, release to shoot.
      KeyCmd("Right", "down"),
      R"({"cmd":"wait","seconds":0.3})",
      KeyCmd("Right", "up"),
      KeyCmd("Space", "down"),
      R"({"cmd":"wait","seconds":0.5})",
      Get("Offline", "setShootPower"),
      KeyCmd("Space", "up"),
      R"({"cmd":"wait","seconds":2})",
      Get("Offline", "shootSide"),
      R"({"cmd":"sounds"})",
      R"({"cmd":"sounds"})",
      // 22: the result screen puts its way back to the menu in focus, so Enter leaves.
      R"({"cmd":"autoplay","on":true})",
      R"({"cmd":"wait","seconds":90})",
      R"({"cmd":"autoplay","on":false})",
      Get("Offline", "status"),
      R"({"cmd":"wait","seconds":3})",
      R"({"cmd":"log"})",
      KeyCmd("Enter", "down"),
      KeyCmd("Enter", "up"),
      R"({"cmd":"frames","n":2})",
      R"({"cmd":"scene"})",
      R"({"cmd":"log"})",
  };
  std::vector<Json> a = Drive(script);
  ASSERT_EQ(a.size(), script.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << i << ": " << a[i];

  bool music = false;
  // The music may be anywhere among the sounds started in the first second, so the whole list is
  // searched.
  for (const Json& play : a[2]["value"]) music = music || play["clip"] == "Music";
  EXPECT_TRUE(music) << "the match opens with its music: " << a[2];
  EXPECT_EQ(a[6]["value"], true) << "Escape pressed the pause button";
  EXPECT_EQ(a[10]["value"], false) << "Enter answered No";
  EXPECT_EQ(a[16]["value"], true) << "the power bar runs while Space is down";
  EXPECT_TRUE(a[19]["value"].get<std::string>().rfind("Right", 0) == 0) << a[19];
  // The sounds request at index 2 already took the opening sounds, so this list covers only what
  // started between it and index 20, the pause and the shot included. Exactly one kick is
  // therefore expected, and the request right after it must come back empty.
  int kicks = 0;
  for (const Json& play : a[20]["value"]) {
    if (play["clip"] != "Kick") continue;
    ++kicks;
    EXPECT_EQ(play["source"], "Ball");
    EXPECT_TRUE(play["audible"].get<bool>());
  }
  EXPECT_EQ(kicks, 1) << a[20];
  EXPECT_EQ(a[21]["value"], Json::array()) << "each play is told once";

  // The match has to be over before Enter is pressed, otherwise the key would not reach the result
  // screen. If the scene is not the menu afterwards, the last log answer is printed to help
  // explain why.
  EXPECT_EQ(a[25]["value"], "FINISH");
  EXPECT_EQ(a[31]["value"], "Menu") << a[32];
}

}  // namespace
}  // namespace sk
