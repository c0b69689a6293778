// Settings reach the running game through the real start-up, not only the parser.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/ui/font.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

// The application runs inside the test process, so the font override and the quiet log are
// process-wide state that the test has to put back at its end.
TEST(SettingsEffectTest, TheFontPathSettingChoosesTheUiFont) {
  Log::SetQuiet(true);
  const std::string bold = Font::FindSystemFont("DejaVu Sans", true);
  const std::string regular = Font::FindSystemFont("DejaVu Sans", false);
  // With a single face the bold and regular cases would expect the same file, and the test could
  // not tell whether the setting had any effect.
  if (bold.empty() || bold == regular) GTEST_SKIP() << "no second DejaVu face to choose";
  sk::testing::TempDir dir;
  const std::string missing = dir.File("missing.ttf");
  // The setting, and the face the UI font then comes from (a missing file: the system font).
  const std::pair<const std::string*, const std::string*> cases[] = {
      {&bold, &bold}, {&regular, &regular}, {&missing, &regular}};
  for (auto [setting, loads] : cases) {
    SCOPED_TRACE(*setting);
    {
      // The inner braces close the file before RunApp reads it. Each pass overwrites the settings
      // of the one before.
      std::ofstream settings(dir.File("settings.json"));
      settings << "{\"fontPath\": ";
      // Dumping the path as JSON adds the quotes and escapes any character that would break the
      // settings text.
      settings << nlohmann::json(*setting).dump();
      settings << "}";
    }
    AppOptions options;
    options.dataDir = dir.path();
    options.scene = "EngineTest";
    options.drive.assign(1, '-');  // standard input: here the stream below
    std::istringstream in("{\"cmd\":\"frames\",\"n\":2}\n");
    std::ostringstream out;
    ASSERT_EQ(RunApp(options, AppHooks{}, in, out), 0);
    // The setting is kept as written even when its file is missing; only the loaded face, checked
    // next, falls back to the regular system font.
    EXPECT_EQ(Font::OverridePath(), *setting);
    EXPECT_EQ(Font::Get().path(), *loads);
  }
  // The override outlives RunApp, as the checks above show by reading it after the run, so the
  // last case's path must not be left for later tests.
  Font::SetOverridePath("");
  Log::SetQuiet(false);
}

// The temporary stream closes at the end of the statement, so the text is on disk when this
// returns. An earlier settings file is replaced.
void WriteSettings(const sk::testing::TempDir& dir, const std::string& text) {
  std::ofstream(dir.File("settings.json")) << text;
}

// A driven session through the real start-up; every answer line, parsed.
std::vector<nlohmann::json> Drive(const sk::testing::TempDir& dir, const std::string& scene,
                                  const std::string& lines) {
  // The fixed seed keeps random choices the same from run to run. Event lines are not filtered out
  // here, so callers check the number of answers before indexing them, and a line that is not JSON
  // makes the parse throw.
  AppOptions options;
  options.dataDir = dir.path();
  options.scene = scene;
  options.seed = 11;
  options.drive.assign(1, '-');
  std::istringstream in(lines);
  std::ostringstream out;
  EXPECT_EQ(RunApp(options, AppHooks{}, in, out), 0);
  std::vector<nlohmann::json> answers;
  std::istringstream replies(out.str());
  for (std::string l; std::getline(replies, l);) answers.push_back(nlohmann::json::parse(l));
  return answers;
}

TEST(SettingsEffectTest, TheInternetSettingDecidesWhetherTheMenuOpensOnTheConnectionScreen) {
  Log::SetQuiet(true);
  struct Case {
    const char* internet;
    bool connectionScreen;
  };
  for (const Case& c : {Case{"off", true}, Case{"on", false}}) {
    SCOPED_TRACE(c.internet);
    // A new directory for each case keeps a profile written by the first from reaching the second.
    sk::testing::TempDir dir;
    WriteSettings(dir, std::string("{\"internet\": \"") + c.internet + "\"}");
    auto answers = Drive(dir, "Menu", "{\"cmd\":\"frames\",\"n\":3}\n{\"cmd\":\"ui\"}\n");
    ASSERT_EQ(answers.size(), 2u);
    // Gathers over all the elements, so the message may stand anywhere in the list; it has to be a
    // text element with exactly this wording.
    bool shown = false;
    for (const auto& e : answers[1]["value"])
      shown |= e["kind"] == "text" && e["text"] == "Check your internet connection";
    EXPECT_EQ(shown, c.connectionScreen);
  }
  Log::SetQuiet(false);
}

TEST(SettingsEffectTest, TheStoreLinksAreThePagesMoreGamesOpens) {
  Log::SetQuiet(true);
  std::vector<std::string> opened;
  // The opener is process-wide and holds a reference to the local list, so it has to be replaced
  // before the test returns. Returning true reports the page as opened.
  Url::SetOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const std::string android = "https://example.org/android";
  const std::string ios = "https://example.org/ios";
  sk::testing::TempDir dir;
  WriteSettings(dir, "{\"internet\": \"on\", \"storeLinks\": {\"android\": \"" + android +
                         "\", \"ios\": \"" + ios + "\"}}");
  std::string lines = "{\"cmd\":\"frames\",\"n\":3}\n";
  // Sixteen presses leave little room for chance: were the choice an even one, all of them would
  // pick the same page about once in 33,000 seeds.
  for (int i = 0; i < 16; ++i)
    lines += "{\"cmd\":\"call\",\"target\":\"Menu\",\"op\":\"MainMoreGames\",\"args\":[]}\n";
  auto answers = Drive(dir, "Menu", lines);
  // One answer for the frames command and one for each of the sixteen calls.
  ASSERT_EQ(answers.size(), 17u);
  for (const auto& a : answers) EXPECT_EQ(a["ok"], true) << a.dump();
  // Each press opens one of the two pages; over sixteen presses both come up.
  ASSERT_EQ(opened.size(), 16u);
  // As a set, order and repeats drop out, so this fails if either page is never opened or if a
  // third address appears.
  EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()),
            (std::set<std::string>{android, ios}));
  Url::SetOpener({});
  Log::SetQuiet(false);
}

TEST(SettingsEffectTest, TheAdvertSettingsReachTheAdvertsTheMenuLoads) {
  Log::SetQuiet(true);
  struct Case {
    // Kept as text because it is pasted unquoted into the JSON, where it becomes a number.
    const char* fillRate;
    bool loaded;
  };
  for (const Case& c : {Case{"0", false}, Case{"1", true}}) {
    SCOPED_TRACE(c.fillRate);
    sk::testing::TempDir dir;
    WriteSettings(dir, std::string("{\"internet\": \"on\", \"adverts\": {\"fillRate\": ") +
                           c.fillRate +
                           ", \"latencySeconds\": 0.5, \"rewardedUnitId\": \"house-a\"}}");
    // The 3 s wait is well beyond the 0.5 s latency set above, so a load that is going to succeed
    // has had time to finish.
    auto answers =
        Drive(dir, "Menu",
              "{\"cmd\":\"wait\",\"seconds\":3}\n"
              "{\"cmd\":\"get\",\"target\":\"AdsManager\",\"field\":\"rewardedLoaded\"}\n"
              "{\"cmd\":\"get\",\"target\":\"AdsManager\",\"field\":\"rewardedIds\"}\n");
    ASSERT_EQ(answers.size(), 3u);
    ASSERT_TRUE(answers[1]["value"].is_array()) << answers[1].dump();
    // The loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(answers[1]["value"].empty());
    for (const auto& loaded : answers[1]["value"]) EXPECT_EQ(loaded, c.loaded);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix:
    // "house-a/1" gives 0, while "x/house-a/1" gives npos.
    for (const auto& id : answers[2]["value"])
      EXPECT_EQ(id.get<std::string>().rfind("house-a/", 0), 0u) << id;
  }
  Log::SetQuiet(false);
}

TEST(SettingsEffectTest, TheAudioSettingsSetTheMasterVolumeAndMute) {
  Log::SetQuiet(true);
  struct Case {
    const char* settings;
    float volume;
    bool mute;
  };
  // The last case sets both values, to show that muting leaves the volume at 0.5 and does not turn
  // it to 0.
  const Case cases[] = {
      {"{}", 1.f, false},
      {"{\"audio\": {\"volume\": 0.25}}", 0.25f, false},
      {"{\"audio\": {\"mute\": true, \"volume\": 0.5}}", 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    sk::testing::TempDir dir;
    WriteSettings(dir, c.settings);
    AppOptions options;
    options.dataDir = dir.path();
    options.scene = "EngineTest";
    // A windowed start whose window loop only looks at the engine it was given.
    AppHooks hooks;
    // Reports a usable display whatever the machine has, so the run reaches the window loop below.
    hooks.displayUsable = [](std::string*) { return true; };
    // A volume of -1 matches no case, so a hook that never ran fails the test. The device starts
    // as open so that the muted case has to see it change.
    float volume = -1;
    bool mute = false, deviceOpen = true;
    // The values are copied out while the run is still going, because the engine is reached
    // through the context handed to the hook.
    hooks.runWindowed = [&](AppContext& context) {
      volume = context.engine.audio().masterVolume();
      mute = context.engine.audio().masterMute();
      deviceOpen = context.engine.audio().deviceOpen();
      return 0;
    };
    std::istringstream in;
    std::ostringstream out;
    ASSERT_EQ(RunApp(options, hooks, in, out), 0);
    EXPECT_FLOAT_EQ(volume, c.volume);
    EXPECT_EQ(mute, c.mute);
    // Nothing is asked of the device in the other cases, since a test machine may have no sound
    // output.
    if (c.mute) {
      EXPECT_FALSE(deviceOpen);  // a muted run opens no sound device at all
    }
  }
  Log::SetQuiet(false);
}

// The window's size, as the real executable opens it and a windowed screenshot shows it.
TEST(SettingsEffectTest, TheWindowSettingsSizeTheWindow) {
  const char* binary = std::getenv("SPOTKICK_BINARY");
  if (!binary || !*binary) GTEST_SKIP() << "SPOTKICK_BINARY is not set (ctest sets it)";
  sk::testing::TempDir dir;
  struct Case {
    const char* settings;
    int width, height;
  };
  const Case cases[] = {
      {"{}", 1280, 720},
      {"{\"window\": {\"width\": 640, \"height\": 360}}", 640, 360},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteSettings(dir, c.settings);
    // The directory is shared by both cases, so each shot gets its own name; otherwise the second
    // could pass on the image left by the first.
    const std::string shot = dir.File("shot" + std::to_string(i++) + ".png");
    // Mesa keeps allocations to the end of the process; leak checks of this child are off.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" '" +
                                std::string(binary) + "' --scene Gallery --data-dir '" +
                                dir.path() + "' --screenshot '" + shot +
                                "' --at 0.2 >/dev/null 2>&1";
    // std::system returns a wait status and not the exit code, so a normal exit is checked first
    // and the code taken out after it.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    int w = 0, h = 0, n = 0;
    // Reads the size from the image's header without decoding the pixels.
    ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &n));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

}  // namespace
}  // namespace sk
