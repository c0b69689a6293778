// Match recordings through the real executable: a driven match recorded with --record (and
// saved by the driver's record command) plays again with --replay in another process to the
// same shot and result lines and the same stored profile, in every match scene; damaged,
// foreign and cut-off recordings are refused with one line, exit status 2 and no profile write.
#include <gtest/gtest.h>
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
#include "support/temp_dir.h"

namespace sk {
namespace {

using Json = nlohmann::json;

using sk::testing::Quote;
using sk::testing::RunResult;

// Binary mode keeps the bytes as they were written. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A last line without a newline still counts, and the newlines themselves are dropped: "a\nb"
// gives two lines, "\n" gives one empty line and "" gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The lines a match reports on its own: its shots and its result.
std::string EventLines(const std::string& out) {
  // A driven run prints command answers and events on the same stream, while a replay prints the
  // events alone. Filtering the driven output this way makes the two comparable as whole strings,
  // so each kept line gets its newline back.
  std::string events;
  for (const std::string& l : Lines(out))
    if (l.find("\"event\"") != std::string::npos) events += l + '\n';
  return events;
}

class RecordingTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests can rely on binary_ being set.
  void SetUp() override {
    const char* binary = std::getenv("SPOTKICK_BINARY");
    if (!binary || !*binary) GTEST_SKIP() << "SPOTKICK_BINARY is not set (ctest sets it)";
    binary_ = binary;
  }
  // The arguments go to the shell as they stand, so callers must pass every path through Quote.
  RunResult Run(const std::string& args) {
    return sk::testing::RunShellKeepingErrors(Quote(binary_) + " " + args, dir.File("stderr.txt"));
  }
  // Makes the directory as well as naming it; a second call with the same name returns the same
  // directory with its contents kept. Use dir.File alone where the directory must not exist yet.
  std::string Data(const std::string& name) {
    std::filesystem::create_directories(dir.File(name));
    return dir.File(name);
  }
  // Reads the stored profile through the executable, so two profiles are compared by their dumped
  // text and not by the bytes of their database files.
  std::string Dump(const std::string& dataDir) {
    return Run("--profile-dump --data-dir " + Quote(dataDir)).out;
  }

  /// A match played as a player would: aim with the stick, hold and release the shoot button,
  /// tap the goal as keeper, pause and resume once; then the driver saves its recording.
  std::string Script(const std::string& scene, const std::string& saveTo) {
    // Round k uses aims[k] for the shot and taps[k] for the save. The loop runs over aims and
    // indexes both, so the two lists must keep the same length.
    const std::vector<std::array<double, 2>> aims = {{0.5, 0.3},  {-0.6, 0.5}, {0.1, 0.8},
                                                     {-0.2, 0.2}, {0.7, 0.6},  {-0.8, 0.4}};
    const std::vector<std::array<int, 2>> taps = {{600, 500}, {1300, 500}, {960, 650},
                                                  {700, 300}, {1200, 700}, {960, 400}};
    std::vector<Json> l = {{{"cmd", "load"}, {"scene", scene}}, {{"cmd", "wait"}, {"seconds", 1}}};
    auto pointer = [&](const char* phase, int x, int y) {
      l.push_back({{"cmd", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}});
    };
    for (size_t k = 0; k < aims.size(); ++k) {
      l.push_back({{"cmd", "joystick"}, {"x", aims[k][0]}, {"y", aims[k][1]}});
      l.push_back({{"cmd", "frames"}, {"n", 2}});
      // Only the second round is paused, before its shot, so the recording holds one pause and one
      // resume with more play after them.
      if (k == 1) {
        l.push_back({{"cmd", "click"}, {"path", "Canvas/PauseButton"}});
        l.push_back({{"cmd", "wait"}, {"seconds", 0.7}});
        l.push_back({{"cmd", "click"}, {"path", "Canvas/PausePanel/Question/NoButton"}});
        l.push_back({{"cmd", "wait"}, {"seconds", 0.5}});
      }
      pointer("down", 1700, 210);
      // The hold grows by 0.1 s a round, from 0.3 s at k = 0 to 0.8 s at k = 5, so the six shots
      // are not all alike.
      l.push_back({{"cmd", "wait"}, {"seconds", 0.3 + 0.1 * double(k)}});
      pointer("up", 1700, 210);
      l.push_back({{"cmd", "wait"}, {"seconds", 9.5}});
      l.push_back({{"cmd", "get"}, {"target", "Offline"}, {"field", "isFootballer"}});
      // The tap comes a little later each round, from 1.2 s to 1.45 s after the query above, so
      // the keeper inputs vary in time as well as in place.
      l.push_back({{"cmd", "wait"}, {"seconds", 1.2 + 0.05 * double(k)}});
      pointer("down", taps[k][0], taps[k][1]);
      pointer("up", taps[k][0], taps[k][1]);
      l.push_back({{"cmd", "wait"}, {"seconds", 8}});
    }
    l.push_back({{"cmd", "wait"}, {"seconds", 5}});
    // The record command must stay last: the saved file can only cover what was played before it.
    l.push_back({{"cmd", "record"}, {"path", saveTo}});
    // The counter gives each script its own file. The scene test also reads it, before calling
    // here, to name its other files.
    const std::string path = dir.File("script-" + std::to_string(scripts_++) + ".jsonl");
    std::ofstream f(path);
    for (const Json& j : l) f << j.dump() << '\n';
    return path;
  }

  /// A short recorded autoplay match to damage.
  std::string Recorded() {
    // Other tests depend on these choices: the profile left in "whole" is compared with a
    // replay's, and seed 2 is searched for in the header text.
    const std::string rec = dir.File("whole.jsonl");
    RunResult r = Run("--headless --autoplay --seed 2 --scene Offline --data-dir " +
                      Quote(Data("whole")) + " --record " + Quote(rec));
    EXPECT_EQ(r.exitCode, 0);
    return rec;
  }

  sk::testing::TempDir dir;
  std::string binary_;
  int scripts_ = 0;
};

TEST_F(RecordingTest, ADrivenMatchReplaysExactlyInAnotherProcessInEveryScene) {
  for (const char* scene : {"Offline", "Offline 1", "Freekick", "Test yourself"}) {
    SCOPED_TRACE(scene);
    // The tag is read before Script() raises the counter, so the four scenes get the tags 0 to 3
    // and share no data directory or recording.
    const std::string s(scene), tag = std::to_string(scripts_);
    const std::string rec = dir.File("rec-" + tag + ".jsonl");
    const std::string saved = dir.File("saved-" + tag + ".jsonl");
    const std::string played = Data("played-" + tag);
    RunResult original = Run("--seed 9 --data-dir " + Quote(played) + " --record " + Quote(rec) +
                             " --drive " + Quote(Script(s, saved)));
    ASSERT_EQ(original.exitCode, 0) << original.err;
    const std::string events = EventLines(original.out);
    // Without this check a match with no shots would pass, since two empty event texts are equal.
    ASSERT_NE(events.find("\"event\":\"shot\""), std::string::npos) << original.out;
    if (s != "Test yourself") {
      EXPECT_NE(events.find("\"shooter\":\"bot\""), std::string::npos) << "keeper turns too";
    }
    const std::string stored = Dump(played);

    // The file --record wrote and the one the driver saved both play the same match again.
    for (const std::string& file : {rec, saved}) {
      // Each replay starts from its own empty data directory, as the original run did. Replaying
      // into a used one would mix an earlier match into the profile being compared.
      const std::string again = Data("again-" + tag + "-" + std::string(file == saved ? "s" : "r"));
      RunResult replay = Run("--headless --replay " + Quote(file) + " --data-dir " + Quote(again));
      ASSERT_EQ(replay.exitCode, 0) << replay.err;
      // The whole output is compared, so an extra line from the replay fails here just as a
      // missing one does.
      EXPECT_EQ(replay.out, events) << file;
      EXPECT_EQ(Dump(again), stored) << file;
    }
  }
}

TEST_F(RecordingTest, KeysAimAndShootInTheRecordingAsTheyDidInTheMatch) {
  // Aimed with an arrow key and shot with Space, then the built-in player plays the rest.
  const std::string script = dir.File("keys.jsonl"), rec = dir.File("keys-rec.jsonl");
  {
    // The braces close the stream, and so put the script on disk, before the executable reads it.
    std::ofstream f(script);
    f << R"({"cmd":"load","scene":"Offline"})" << '\n' << R"({"cmd":"wait","seconds":4})" << '\n';
    // Each key is held for 20 frames and then released, the arrow first, so the aim is set before
    // the shot.
    for (const char* key : {"Right", "Space"})
      f << R"({"cmd":"key","key":")" << key << R"(","phase":"down"})" << '\n'
        << R"({"cmd":"frames","n":20})" << '\n'
        << R"({"cmd":"key","key":")" << key << R"(","phase":"up"})" << '\n';
    f << R"({"cmd":"wait","seconds":6})" << '\n';
  }
  RunResult original = Run("--seed 9 --data-dir " + Quote(Data("keys")) + " --record " +
                           Quote(rec) + " --drive " + Quote(script));
  ASSERT_EQ(original.exitCode, 0) << original.err;
  // The key press itself must be in the recording; equal results alone would not show that the
  // keyboard input was stored.
  ASSERT_NE(ReadAll(rec).find("\"key\":\"Space\""), std::string::npos);
  RunResult replay =
      Run("--headless --replay " + Quote(rec) + " --data-dir " + Quote(Data("keys-again")));
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(replay.out, EventLines(original.out));
  EXPECT_EQ(Dump(dir.File("keys-again")), Dump(dir.File("keys")));
}

TEST_F(RecordingTest, AnAutoplayMatchReplaysToTheSameLinesAndProfile) {
  const std::string rec = Recorded();
  // The same match played without --record. Matching its output shows both that the replay is
  // exact and that recording did not alter the match.
  RunResult first =
      Run("--headless --autoplay --seed 2 --scene Offline --data-dir " + Quote(Data("first")));
  RunResult replay = Run("--headless --replay " + Quote(rec) + " --data-dir " + Quote(Data("r")));
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(replay.out, first.out);
  EXPECT_EQ(Dump(dir.File("r")), Dump(dir.File("whole")));
}

TEST_F(RecordingTest, UnplayableRecordingsAreRefusedWithOneLineAndNoProfileWrite) {
  // The raw text serves for cutting at a character. The split lines are copied for the other
  // variants, each of which changes one thing in an otherwise good recording.
  const std::string whole = ReadAll(Recorded());
  std::vector<std::string> lines = Lines(whole);
  // The header and the closing line are the least the edits below need.
  ASSERT_GE(lines.size(), 2u);
  auto join = [](const std::vector<std::string>& ls) {
    std::string t;
    for (const std::string& l : ls) t += l + '\n';
    return t;
  };
  std::vector<std::string> foreign = lines;
  const size_t v = foreign[0].find("\"version\":\"");
  ASSERT_NE(v, std::string::npos);
  // The searched text is 11 characters long, so the insertion lands just inside the opening quote:
  // a version "1.0" would become "9.1.0".
  foreign[0].insert(v + 11, "9.");
  std::vector<std::string> damaged = lines;
  const size_t seed = damaged[0].find("\"seed\":2");
  ASSERT_NE(seed, std::string::npos);
  damaged[0].replace(seed, 8, "\"seed\":3");  // still JSON, no longer the recorded match
  std::vector<std::string> garbled = lines;
  // Well-formed JSON with an impossible pointer phase, placed right after the header, so it is the
  // content of the line that has to be refused.
  garbled.insert(garbled.begin() + 1, R"({"f":3,"pointer":"sideways","x":1,"y":2})");
  std::vector<std::string> noClose(lines.begin(), lines.end() - 1);
  // Nesting far past any recording's, in the header and in a driver command.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::vector<std::string> deepHeader = lines;
  // Position 1 is just behind the header's opening brace, so the nested value becomes its first
  // field and the rest stays valid.
  deepHeader[0].insert(1, "\"deep\":" + deep + ",");
  std::vector<std::string> deepInput = lines;
  // Inserted after the header, this becomes the second line of the file, which is the line number
  // the expected message names.
  deepInput.insert(deepInput.begin() + 1, R"({"f":3,"drive":{"cmd":"joystick","x":)" + deep + "}}");

  struct Case {
    const char* name;
    std::string text;  // none: the file does not exist
    const char* says;
  };
  // An empty text stands for a missing file, so the "empty" case holds a single newline. The "cut
  // mid-line" case drops the last 10 characters, which leaves the closing line present but
  // incomplete.
  const std::vector<Case> cases = {
      {"missing", "", "no such file"},
      {"foreign", join(foreign), "another version"},
      {"damaged", join(damaged), "damaged"},
      {"garbled", join(garbled), "damaged"},
      {"no closing line", join(noClose), "truncated"},
      {"cut mid-line", whole.substr(0, whole.size() - 10), "truncated"},
      {"empty", std::string("\n"), "not a Spot Kick recording"},
      {"not a recording", std::string("{\"cmd\":\"wait\"}\n"), "not a Spot Kick recording"},
      // Found by the recording fuzzer: a field of the wrong type once threw out of the check.
      {"magic of the wrong type", std::string("{\"recording\":5}\n{\"end\":0}\n"),
       "not a Spot Kick recording"},
      {"format of the wrong type",
       [&] {
         // Swaps the number 1 for the text "1", so only the type is wrong. The lambda is called on
         // the spot because the table needs a finished string.
         std::vector<std::string> l = lines;
         const size_t f = l[0].find("\"format\":1");
         l[0].replace(f, 10, "\"format\":\"1\"");
         return join(l);
       }(),
       "unknown format"},
      {"nested header", join(deepHeader), "line 1 is refused (nested deeper than 33 levels)"},
      {"nested input", join(deepInput), "line 2 is damaged (nested deeper than 33 levels)"},
  };
  // A profile that must stay as it is.
  const std::string profile = Data("profile");
  ASSERT_EQ(Run("--data-dir " + Quote(profile) + " --drive " +
                [&] {
                  std::string p = dir.File("set.jsonl");
                  std::ofstream(p) << R"({"cmd":"store_set","key":"money","value":77})" << '\n';
                  return Quote(p);
                }())
                .exitCode,
            0);
  const std::string before = Dump(profile);
  // Makes sure the dump really shows the stored value, so that the equality check at the end has
  // something to protect.
  ASSERT_NE(before.find("77"), std::string::npos);
  // The time stamp catches a write that puts back the same contents, which comparing dumps would
  // miss.
  const auto stamp = std::filesystem::last_write_time(dir.File("profile/profile.db"));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File(std::string("bad-") + c.name + ".jsonl");
    if (!c.text.empty()) std::ofstream(file, std::ios::binary) << c.text;
    // Only a path, not made through Data(), because the check after the inner loop is that the
    // refused run did not create it.
    const std::string fresh = dir.File(std::string("fresh-") + c.name);
    // Every bad recording is tried twice, once where no data directory exists and once on the
    // prepared profile.
    for (const std::string& data : {fresh, profile}) {
      RunResult r = Run("--headless --replay " + Quote(file) + " --data-dir " + Quote(data));
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "nothing made in the data dir";
  }
  EXPECT_EQ(Dump(profile), before);
  EXPECT_EQ(std::filesystem::last_write_time(dir.File("profile/profile.db")), stamp);
}

TEST_F(RecordingTest, TheDriversRecordCommandAnswersPlainly) {
  const std::string script = dir.File("rec.jsonl");
  // Four commands in a fixed order: no path, an empty path, a directory that does not exist, and a
  // usable path. The answers below are matched by position.
  std::ofstream(script) << R"({"cmd":"record"})" << '\n'
                        << R"({"cmd":"record","path":""})" << '\n'
                        << R"({"cmd":"record","path":"/no/such/dir/r.jsonl"})" << '\n'
                        << R"({"cmd":"record","path":")" << dir.File("ok.jsonl") << "\"}\n";
  RunResult r = Run("--seed 1 --data-dir " + Quote(Data("d")) + " --drive " + Quote(script));
  std::vector<std::string> a = Lines(r.out);
  ASSERT_EQ(a.size(), 4u) << r.out;
  EXPECT_NE(a[0].find("'path' must be a non-empty text"), std::string::npos) << a[0];
  EXPECT_NE(a[1].find("'path' must be a non-empty text"), std::string::npos) << a[1];
  EXPECT_NE(a[2].find("could not be written"), std::string::npos) << a[2];
  EXPECT_EQ(a[3], R"({"ok":true})");
  // The script loads no scene and plays nothing, yet the file it saves must still be accepted for
  // replay.
  EXPECT_EQ(
      Run("--headless --replay " + Quote(dir.File("ok.jsonl")) + " --data-dir " + Quote(Data("e")))
          .exitCode,
      0);
}

}  // namespace
}  // namespace sk
