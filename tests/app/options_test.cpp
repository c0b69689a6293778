/*
 * Checks the command-line parser by handing it argument lists and reading back either the filled
 * options or the error text. The lists hold only what a user would type, because one shared helper
 * puts the program name in front before calling the parser. The tests cover the defaults, the
 * accepted forms, the mistakes and the usage text. A new option belongs in both the accepted forms
 * and the help list.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace sk {
namespace {

// ParseOptions takes an argc and argv pair, so index 0 must hold a program name; Parse({})
// therefore passes a count of 1. The vector is a copy, so the insertion leaves the caller's list
// alone.
OptionsResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "spotkick");
  return ParseOptions(int(args.size()), args.data());
}

TEST(OptionsTest, NoArgumentsMeansTheDefaults) {
  OptionsResult r = Parse({});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.options.headless);
  // Number options are empty until given, which keeps "not given" distinct from an explicit 0.
  EXPECT_FALSE(r.options.seconds);
  EXPECT_FALSE(r.options.seed);
  EXPECT_TRUE(r.options.scene.empty());
}

TEST(OptionsTest, EveryOptionIsUnderstoodInBothForms) {
  OptionsResult r =
      Parse({"--headless", "--seconds", "2.5", "--frames=90", "--seed", "18446744073709551615",
             "--data-dir", "/tmp/sk", "--config=/tmp/s.json", "--scene", "Offline 1", "--drive",
             "-", "--autoplay", "--screenshot", "shot.png", "--at=3"});
  ASSERT_TRUE(r.ok()) << r.error;
  const AppOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_EQ(*o.frames, 90);
  // This is 2^64 - 1, the largest unsigned 64-bit value; parsing through a signed integer or a
  // double would lose it.
  EXPECT_EQ(*o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.dataDir, "/tmp/sk");
  EXPECT_EQ(o.configFile, "/tmp/s.json");
  EXPECT_EQ(o.scene, "Offline 1");
  EXPECT_EQ(o.drive, "-");
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.screenshotPath, "shot.png");
  EXPECT_DOUBLE_EQ(*o.screenshotAt, 3);
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_TRUE(Parse({"--profile-dump"}).options.profileDump);
  EXPECT_TRUE(Parse({"--mute"}).options.mute);
  EXPECT_FALSE(Parse({"--headless"}).options.mute);
}

TEST(OptionsTest, MistakesAreReportedWithoutGuessing) {
  struct Case {
    std::vector<const char*> args;
    const char* error;  // part of the message
  };
  // Each message must name the option at fault, or the missing partner: --at alone has to mention
  // --screenshot. "5x" checks that a number followed by other characters is refused and not cut to
  // 5.
  const std::vector<Case> cases = {
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames", "5x"}, "--frames"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds"}, "needs a value"},
      {{"--seed", "-1"}, "--seed"},
      {{"--data-dir="}, "non-empty"},
      {{"--headless=yes"}, "takes no value"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"-x"}, "unknown option"},
      {{"play"}, "unexpected argument 'play'"},
      {{"--at", "2"}, "--screenshot"},
      {{"--profile-dump", "--drive", "-"}, "cannot be combined"},
  };
  for (const Case& c : cases) {
    OptionsResult r = Parse(c.args);
    SCOPED_TRACE(c.args[0]);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(OptionsTest, HelpNamesEveryOption) {
  std::string help = UsageText();
  for (const char* name :
       {"--help", "--headless", "--seconds", "--frames", "--seed", "--data-dir", "--config",
        "--scene", "--drive", "--autoplay", "--mute", "--screenshot", "--at", "--profile-dump"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace sk
