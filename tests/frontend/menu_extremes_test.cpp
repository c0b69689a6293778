// The menu with every stored integer at the ends of its range, and every handler the driver can
// reach called with the ends of the int range: nothing reads outside its lists, nothing wraps,
// and a scene a handler starts still loads (run under the sanitizers in CI).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "frontend/menu_harness.h"
#include "platform/core/exposure.h"
#include "platform/device/device.h"

namespace sk {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Every integer key the menu reads or writes.
const char* const kIntKeys[] = {
    "firstTime",        "language",     "sound",           "music",         "striker",
    "avatar",           "money",        "uniformSelected", "shortSelected", "socksSelected",
    "shoesSelected",    "hairSelected", "botUniform",      "botShort",      "botSocks",
    "botShoes",         "botHair",      "botName",         "botAvatar",     "testLevel",
    "currentTestLevel", "offline",
};

class MenuExtremesTest : public MenuTest {
 protected:
  MenuExtremesTest() {
    RegisterExposures();
    Url::SetOpener([](const std::string&) { return true; });
    App::SetQuitHandler([] {});
  }
  ~MenuExtremesTest() override {
    Url::SetOpener({});
    App::SetQuitHandler({});
  }
  // Back to the menu when a handler left it for a match, or it is not there yet.
  void EnsureMenu() {
    if (engine.scenes().ActiveSceneName() != "Menu" || !Menu::Instance()) Load();
  }
};

TEST_F(MenuExtremesTest, EveryHandlerTakesTheEndsOfTheIntRange) {
  const ExposureTable* table = Exposure::Find("Menu");
  ASSERT_NE(table, nullptr);
  for (int32_t stored : {kMin, -1, kMax}) {
    for (const char* key : kIntKeys) store->SetInt(key, stored);
    for (int i = 0; i < 8; ++i) store->SetInt(Profile::TestLevelUnlockKey(i), stored);
    Load();
    for (const auto& [op, fn] : table->ops) {
      for (int32_t arg : {kMin, -1, 0, kMax}) {
        SCOPED_TRACE("stored " + std::to_string(stored) + ", " + op + "(" + std::to_string(arg) +
                     ")");
        EnsureMenu();
        // Rows and addresses, not numbers: the rows are below, the download has its own tests.
        if (op == "LeaderboardShow" || op == "DownloadUserAvatar") continue;
        // A handler may refuse a number it has no use for, but says why.
        const ExposureReply r = Exposure::Call("Menu", op, Json::array({arg}));
        EXPECT_TRUE(r.ok || !r.error.empty()) << op;
        Frames(3);
      }
    }
    // Fields the driver may set, each at both ends, then the screens that read them.
    for (const auto& [field, f] : table->fields) {
      if (!f.set) continue;
      for (int32_t v : {kMin, kMax}) {
        SCOPED_TRACE("stored " + std::to_string(stored) + ", " + field + " = " + std::to_string(v));
        EnsureMenu();
        Exposure::Set("Menu", field, v);
        for (const char* op : {"CustomizeRightBtn", "CustomizeLeftBtn", "UpdateMenuPlayer",
                               "CheckLanguage", "MainHomeBtn"})
          Exposure::Call("Menu", op, Json::array());
        Frames(3);
      }
    }
    // Leaderboard rows with numbers past every integer type, and of every wrong kind.
    EnsureMenu();
    const Json rows = Json::parse(R"([
      {"count":-2147483648,"username":"a","totalMatch":1e300,"win":-1e300,"lose":9223372036854775807,
       "goal":-9223372036854775808,"concedeGoal":18446744073709551615,"score":"x","average":null},
      {"count":2147483647,"username":7,"totalMatch":-0.5,"win":[],"lose":{}},
      5, null, "row", [1, 2]
    ])");
    EXPECT_TRUE(Exposure::Call("Menu", "LeaderboardShow", Json::array({rows})).ok);
    Frames(3);
    EnsureMenu();
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Menu");
  }
}

}  // namespace
}  // namespace sk
