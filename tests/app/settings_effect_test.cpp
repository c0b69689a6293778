// Settings reach the running game through the real start-up, not only the parser.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/app.h"
#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

TEST(SettingsEffectTest, TheFontPathSettingChoosesTheUiFont) {
  Log::SetQuiet(true);
  const std::string bold = Font::FindSystemFont("DejaVu Sans", true);
  const std::string regular = Font::FindSystemFont("DejaVu Sans", false);
  if (bold.empty() || bold == regular) GTEST_SKIP() << "no second DejaVu face to choose";
  sk::testing::TempDir dir;
  const std::string missing = dir.File("missing.ttf");
  // The setting, and the face the UI font then comes from (a missing file: the system font).
  const std::pair<const std::string*, const std::string*> cases[] = {
      {&bold, &bold}, {&regular, &regular}, {&missing, &regular}};
  for (auto [setting, loads] : cases) {
    SCOPED_TRACE(*setting);
    {
      std::ofstream settings(dir.File("settings.json"));
      settings << "{\"fontPath\": ";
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
    EXPECT_EQ(Font::OverridePath(), *setting);
    EXPECT_EQ(Font::Get().path(), *loads);
  }
  Font::SetOverridePath("");
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace sk
