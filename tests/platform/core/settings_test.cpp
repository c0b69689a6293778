/*
 * Checks how settings text becomes a Settings value and how problems are reported. ParseSettings
 * takes text and a source name and returns the settings together with an error string, while
 * LoadSettings takes a path, returns only the settings and reports through Log. The rule behind
 * most cases is that a bad field falls back to its default without spoiling the good ones, and
 * that each bad input gives a single line. Log is shared by the whole process, so tests that count
 * its lines clear it first and switch quiet mode back off at the end.
 */
#include "platform/core/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

TEST(SettingsTest, AFullFileIsReadWhole) {
  SettingsResult r = ParseSettings(R"({
    "adverts": {"rewardedUnitId": "rw-1", "appOpenUnitId": "ao-1", "fillRate": 0.5,
                "failureRate": 0.25, "latencySeconds": 2},
    "storeLinks": {"android": "https://example.org/a", "ios": "https://example.org/i"},
    "window": {"width": 1920, "height": 1080, "fullscreen": true, "maxFps": 144,
               "renderScale": 0.75},
    "audio": {"mute": true, "volume": 0.25},
    "internet": "off",
    "fontPath": "/usr/share/fonts/x.ttf",
    "replays": "off"
  })",
                                   "test");
  // An empty error means no key was unknown and no value was refused.
  EXPECT_EQ(r.error, "");
  const Settings& s = r.settings;
  EXPECT_EQ(s.rewardedUnitId, "rw-1");
  EXPECT_EQ(s.appOpenUnitId, "ao-1");
  EXPECT_FLOAT_EQ(s.advertFillRate, 0.5f);
  EXPECT_FLOAT_EQ(s.advertFailureRate, 0.25f);
  EXPECT_FLOAT_EQ(s.advertLatencySeconds, 2.f);
  EXPECT_EQ(s.androidStoreLink, "https://example.org/a");
  EXPECT_EQ(s.iosStoreLink, "https://example.org/i");
  EXPECT_EQ(s.windowWidth, 1920);
  EXPECT_EQ(s.windowHeight, 1080);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.maxFps, 144);
  EXPECT_FLOAT_EQ(s.renderScale, 0.75f);
  EXPECT_TRUE(s.audioMute);
  EXPECT_FLOAT_EQ(s.audioVolume, 0.25f);
  EXPECT_EQ(s.internet, Reachability::Off);
  EXPECT_EQ(s.fontPath, "/usr/share/fonts/x.ttf");
  EXPECT_EQ(s.replays, Settings::Replays::Off);
  // The default is Auto, so the Off read above must have come from the text.
  EXPECT_EQ(Settings().replays, Settings::Replays::Auto);
}

TEST(SettingsTest, MalformedTextGivesEveryDefault) {
  const Settings defaults;
  // Only the first and the empty text are broken JSON. The others are valid JSON whose top level
  // is not an object, and they are treated the same way.
  for (const char* text : {"{ \"window\": { \"width\": 800 ", "[1, 2]", "", "null", "\"on\""}) {
    SCOPED_TRACE(text);
    SettingsResult r = ParseSettings(text, "bad.json");
    // The second argument of ParseSettings names the source, and the error has to repeat it.
    EXPECT_NE(r.error.find("bad.json"), std::string::npos);
    EXPECT_EQ(r.settings.windowWidth, defaults.windowWidth);
    EXPECT_EQ(r.settings.rewardedUnitId, defaults.rewardedUnitId);
  }
}

TEST(SettingsTest, AWrongFieldKeepsItsDefaultAndTheRestIsUsed) {
  const Settings defaults;
  struct Case {
    const char* text;
    const char* named;  // what the error line must mention
  };
  // Each text pairs one bad field with a good height of 600. The width fails by type ("wide"), by
  // value (12) and by not being whole (1.5); renderScale is refused both at 0.2 and at 2. The last
  // two cases hold unknown keys, one at the top level and one inside a section.
  const Case cases[] = {
      {R"({"window": {"width": "wide", "height": 600}})", "window.width"},
      {R"({"window": {"width": 12, "height": 600}})", "window.width"},
      {R"({"window": {"width": 1.5, "height": 600}})", "window.width"},
      {R"({"window": {"fullscreen": 1, "height": 600}})", "window.fullscreen"},
      {R"({"window": {"maxFps": -5, "height": 600}})", "window.maxFps"},
      {R"({"window": {"renderScale": 0.2, "height": 600}})", "window.renderScale"},
      {R"({"window": {"renderScale": 2, "height": 600}})", "window.renderScale"},
      {R"({"internet": "maybe", "window": {"height": 600}})", "internet"},
      {R"({"replays": true, "window": {"height": 600}})", "replays"},
      {R"({"adverts": {"fillRate": 3}, "window": {"height": 600}})", "adverts.fillRate"},
      {R"({"storeLinks": {"android": "file:///etc/passwd"}, "window": {"height": 600}})",
       "storeLinks.android"},
      {R"({"audio": {"volume": 1.5}, "window": {"height": 600}})", "audio.volume"},
      {R"({"audio": {"mute": "yes"}, "window": {"height": 600}})", "audio.mute"},
      {R"({"colour": "red", "window": {"height": 600}})", "colour"},
      {R"({"window": {"height": 600, "depth": 3}})", "window.depth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SettingsResult r = ParseSettings(c.text, "s.json");
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    EXPECT_EQ(r.settings.windowHeight, 600);  // the good field is still read
    // No case supplies an acceptable width, so the default is right for all of them, whichever
    // field was the bad one.
    EXPECT_EQ(r.settings.windowWidth, defaults.windowWidth);
    EXPECT_EQ(r.settings.androidStoreLink, defaults.androidStoreLink);
    EXPECT_FLOAT_EQ(r.settings.advertFillRate, defaults.advertFillRate);
    EXPECT_EQ(r.error.find('\n'), std::string::npos);  // one line
  }
}

TEST(SettingsTest, LoadingLogsOneLineForABadFileAndNothingForAMissingOne) {
  Log::Clear();
  Log::SetQuiet(true);
  sk::testing::TempDir dir;
  // With false, a missing file is normal and stays silent; with true, the same situation is worth
  // a line.
  LoadSettings(dir.File("settings.json"), false);
  EXPECT_TRUE(Log::All().empty());

  LoadSettings(dir.File("named.json"), true);  // named on the command line but missing
  EXPECT_EQ(Log::All().size(), 1u);

  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // loaded. It has two bad fields, yet they must share one log line.
  std::ofstream(dir.File("settings.json")) << R"({"window": {"width": "x"}, "internet": 3})";
  Log::Clear();
  Settings s = LoadSettings(dir.File("settings.json"), false);
  EXPECT_EQ(Log::All().size(), 1u);
  EXPECT_EQ(s.windowWidth, Settings{}.windowWidth);
  // Log outlives this test, so quiet mode would otherwise carry over to the tests after it.
  Log::SetQuiet(false);
}

TEST(SettingsTest, HostileFilesGiveOneLineAndTheDefaults) {
  Log::Clear();
  Log::SetQuiet(true);
  sk::testing::TempDir dir;
  struct Case {
    std::string path;
    const char* says;
  };
  std::string deep = dir.File("deep.json"), huge = dir.File("huge.json");
  // About 10 KB, well under the size limit, so the refusal must come from the depth. The brackets
  // are never closed, and the depth is still what gets reported.
  std::ofstream(deep) << "{\"window\":" << std::string(10'000, '[');
  // The value alone fills the limit; the key, quotes and braces around it add 15 bytes and push
  // the file over.
  std::ofstream(huge) << "{\"fontPath\":\"" << std::string(kMaxSettingsBytes, 'a') << "\"}";
  // /dev/zero has no end, so that case finishes only if reading stops at the limit.
  const Case cases[] = {
      {deep, "nested deeper than 8 levels"},
      {huge, "larger than 65536 bytes"},
      {"/dev/zero", "larger than 65536 bytes"},
      {dir.path(), "is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Log::Clear();
    Settings s = LoadSettings(c.path, true);
    // Has to hold before the first entry is read below.
    ASSERT_EQ(Log::All().size(), 1u);
    EXPECT_NE(Log::All()[0].find(c.says), std::string::npos) << Log::All()[0];
    // The oversized file sets fontPath, so an empty value shows that nothing of it was used.
    EXPECT_EQ(s.fontPath, "");
    EXPECT_EQ(s.windowWidth, Settings{}.windowWidth);
  }
  Log::SetQuiet(false);
}

TEST(SettingsTest, KeysQuotedInTheErrorKeepItOneLine) {
  // Found by the settings fuzzer: an unknown key with an escaped newline in it.
  SettingsResult r = ParseSettings(R"({"store\nLinks": 1, "window": {"w\r\nidth": 2}})", "x");
  EXPECT_EQ(r.error.find_first_of("\r\n"), std::string::npos) << r.error;
  // In the raw string \n is a JSON escape, which the parser turns into a real line break. The
  // message shows it as a question mark.
  EXPECT_NE(r.error.find("unknown setting 'store?Links'"), std::string::npos) << r.error;
  Log::Clear();
  Log::SetQuiet(true);
  Log::Error("two\nlines");
  // The log makes the same replacement itself, so a message that did not come from the settings
  // parser also stays on one line.
  EXPECT_EQ(Log::All().back(), "error: two?lines");
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace sk
