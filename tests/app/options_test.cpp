#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace sk {
namespace {

OptionsResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "spotkick");
  return ParseOptions(int(args.size()), args.data());
}

TEST(OptionsTest, NoArgumentsMeansTheDefaults) {
  OptionsResult r = Parse({});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.options.headless);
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
      // A value that is missing because the next option took its place.
      {{"--data-dir", "--headless"}, "--data-dir needs a value (got option '--headless'"},
      {{"--config", "--seed", "3"}, "--config needs a value"},
      {{"--drive", "-x"}, "--drive needs a value"},
      {{"--seconds", "--frames", "2"}, "--seconds needs a value"},
      // Every number in plain decimal, the same for all of them.
      {{"--seconds", "0x10"}, "--seconds"},
      {{"--seed", "0x10"}, "--seed"},
      {{"--frames", "0x10"}, "--frames"},
      {{"--seconds", "1e3"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", " 2"}, "--seconds"},
      {{"--seconds", "+2"}, "--seconds"},
      {{"--seed", "+2"}, "--seed"},
      {{"--at=1.2.3", "--screenshot", "a.png"}, "--at"},
      {{"--seconds", "."}, "--seconds"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      // Found by the fuzzer: an argument with a newline must not make the message two lines.
      {{"--profile-dat\nF"}, "unknown option '--profile-dat?F'"},
      {{"--seed", "1\n2"}, "not '1?2'"},
  };
  for (const Case& c : cases) {
    OptionsResult r = Parse(c.args);
    SCOPED_TRACE(c.args[0]);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(OptionsTest, AValueStartingWithADashIsTakenOnlyAfterEquals) {
  OptionsResult r = Parse({"--data-dir=--odd", "--drive", "-", "--seconds", ".5", "--at", "2."});
  EXPECT_FALSE(r.ok());  // --at without --screenshot
  r = Parse({"--data-dir=--odd", "--drive", "-", "--seconds", ".5"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.dataDir, "--odd");
  EXPECT_EQ(r.options.drive, "-");
  EXPECT_DOUBLE_EQ(*r.options.seconds, 0.5);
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
