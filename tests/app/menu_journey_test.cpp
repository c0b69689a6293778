// A new player's first evening through `spotkick --drive`, the real executable, clicking as a
// player would: the first run, coins given through the store, a shirt and boots bought and
// worn, a penalty match reached through the lobby, the shop and the search, the match played
// by autoplay to its result, and the menu again with the balance the match left.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_binary.h"

namespace sk {
namespace {

using Json = nlohmann::json;

class MenuJourneyTest : public sk::testing::GameBinaryTest {
 protected:
  /// Runs the commands, one a line, and returns one answer per command (event lines left out).
  std::vector<Json> Drive(const std::vector<std::string>& commands) {
    std::string input;
    for (const std::string& c : commands) input += c + "\n";
    const sk::testing::RunResult r =
        Run("--headless --data-dir " + DataDir() + " --seed 1 --drive -", input);
    std::vector<Json> answers;
    for (Json& j : r.JsonLines())
      if (!j.contains("event")) answers.push_back(std::move(j));
    EXPECT_EQ(answers.size(), commands.size()) << r.out;
    return answers;
  }
};

std::string Click(const std::string& path) {
  return R"({"cmd":"click","path":")" + path + "\"}";
}
std::string Get(const char* target, const char* field) {
  return std::string(R"({"cmd":"get","target":")") + target + R"(","field":")" + field + "\"}";
}

/// The entry of a `ui` answer with this path, or null.
Json Element(const Json& ui, const std::string& path) {
  for (const Json& e : ui)
    if (e["path"] == path) return e;
  return nullptr;
}

bool ShowsText(const Json& ui, const std::string& text) {
  for (const Json& e : ui)
    if (e["text"] == text) return true;
  return false;
}

TEST_F(MenuJourneyTest, BuyWearPlayFromTheLobbyAndComeBackWithTheCoinsWon) {
  const std::string home = "Canvas/Screens/Home/Body/";
  const std::string shop = "Canvas/Screens/Shop/";
  const std::vector<std::string> script = {
      // 0: a plain start opens the menu and writes the first run.
      R"({"cmd":"wait","seconds":0.5})",
      R"({"cmd":"scene"})",
      R"({"cmd":"store"})",
      // 3: coins given through the store; the menu shows them when it opens again.
      R"({"cmd":"store_set","key":"money","value":400})",
      R"({"cmd":"load","scene":"Menu"})",
      R"({"cmd":"wait","seconds":0.5})",
      R"({"cmd":"ui"})",
      // 7: the shop, shirt 1: buy and wear.
      Click(home + "ShopButton"),
      R"({"cmd":"wait","seconds":0.3})",
      Click(shop + "Body/RightArrow"),
      R"({"cmd":"frames","n":2})",
      Click(shop + "Body/Pages/Tab0/Page1/BuyButton"),
      R"({"cmd":"frames","n":2})",
      Click(shop + "Body/Pages/Tab0/Page1/WearButton"),
      R"({"cmd":"frames","n":2})",
      // 15: the boots tab opens on pair 1: buy and wear.
      Click(shop + "Body/Tabs/Tab3"),
      R"({"cmd":"frames","n":2})",
      Click(shop + "Body/Pages/Tab3/Page1/BuyButton"),
      R"({"cmd":"frames","n":2})",
      Click(shop + "Body/Pages/Tab3/Page1/WearButton"),
      R"({"cmd":"frames","n":2})",
      R"({"cmd":"ui"})",
      // 22: home, the penalty match's lobby, find match (through the shop), next.
      Click(shop + "Header/HomeButton"),
      R"({"cmd":"wait","seconds":0.3})",
      Click(home + "PenaltyButton"),
      R"({"cmd":"wait","seconds":0.3})",
      Click("Canvas/Screens/Lobby/Body/FindMatchButton"),
      R"({"cmd":"wait","seconds":0.3})",
      R"({"cmd":"ui"})",
      Click(shop + "Body/NextButton"),
      // 30: the search (2 to 5 s) and the reveal, then the match.
      R"({"cmd":"wait","seconds":7.5})",
      R"({"cmd":"scene"})",
      R"({"cmd":"store"})",
      Get("Footballer", "myUniform"),
      Get("Footballer", "myShoes"),
      Get("Offline", "shootPowerMultiplier"),
      R"({"cmd":"object","name":"CurveSlider"})",
      Get("Offline", "opponentNameID"),
      Get("Offline", "opponentAvatarID"),
      Get("Offline", "randomNames"),
      // 40
      Get("Footballer", "botUniform"),
      Get("Footballer", "botShorts"),
      Get("Footballer", "botSocks"),
      Get("Footballer", "botShoes"),
      Get("Footballer", "botHair"),
      R"({"cmd":"ui"})",
      // 46: autoplay to the result.
      R"({"cmd":"autoplay","on":true})",
      R"({"cmd":"wait","seconds":120})",
      Get("Offline", "status"),
      Get("Offline", "myGoal"),
      // 50
      Get("Offline", "botGoal"),
      R"({"cmd":"store"})",
      Click("MatchResult/ResultCanvas/MenuButton"),
      R"({"cmd":"wait","seconds":1})",
      R"({"cmd":"scene"})",
      Get("Menu", "moneyText"),
      R"({"cmd":"ui"})",
  };
  std::vector<Json> a = Drive(script);
  ASSERT_EQ(a.size(), script.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]["ok"].get<bool>()) << i << ": " << a[i];

  // The first run.
  EXPECT_EQ(a[1]["value"], "Menu");
  const Json& first = a[2]["value"];
  EXPECT_EQ(first["firstTime"], 1);
  EXPECT_EQ(first["uniforms"], "0,");
  EXPECT_EQ(first["shoes"], "0,");
  EXPECT_FALSE(first.contains("money"));
  const Json shopButton = Element(a[6]["value"], home + "ShopButton");
  ASSERT_TRUE(shopButton.is_object());
  EXPECT_EQ(shopButton["text"], "Outfit shop");
  EXPECT_TRUE(shopButton["interactable"].get<bool>());
  EXPECT_TRUE(ShowsText(a[6]["value"], "400")) << "the top bar shows the coins";

  // After the shop: 400 - 5 - 200, and the balance on screen at once.
  EXPECT_TRUE(ShowsText(a[21]["value"], "195"));
  const Json next = Element(a[28]["value"], shop + "Body/NextButton");
  ASSERT_TRUE(next.is_object()) << "the shop shows \"next\" on the way to a match";
  EXPECT_EQ(next["text"], "Next");

  // In the match: the player in shirt 1 and boots 1, whose curve slider is hidden and whose
  // power bar tops out at 0.3; the opponent as the lobby drew it.
  EXPECT_EQ(a[31]["value"], "Offline 1");
  const Json& before = a[32]["value"];
  EXPECT_EQ(before["money"], 195);
  EXPECT_EQ(before["uniforms"], "0,1,");
  EXPECT_EQ(before["shoes"], "0,1,");
  EXPECT_EQ(before["uniformSelected"], 1);
  EXPECT_EQ(before["shoesSelected"], 1);
  EXPECT_EQ(a[33]["value"], 1);
  EXPECT_EQ(a[34]["value"], 1);
  EXPECT_NEAR(a[35]["value"].get<double>(), 0.3, 1e-6);
  EXPECT_EQ(a[36]["value"]["active"], false) << "boots 1 give no curve slider";
  EXPECT_EQ(a[37]["value"], before["botName"]);
  EXPECT_EQ(a[38]["value"], before["botAvatar"]);
  const std::string handle = a[39]["value"][before["botName"].get<size_t>()];
  EXPECT_TRUE(ShowsText(a[45]["value"], handle)) << "the strip names " << handle;
  EXPECT_EQ(a[40]["value"], before["botUniform"]);
  EXPECT_EQ(a[41]["value"], before["botShort"]);
  EXPECT_EQ(a[42]["value"], before["botSocks"]);
  EXPECT_EQ(a[43]["value"], before["botShoes"]);
  EXPECT_EQ(a[44]["value"], before["botHair"]);

  // The result, and the menu's balance with the coins won (5 for a win).
  EXPECT_EQ(a[48]["value"], "FINISH");
  const bool won = a[49]["value"].get<int>() > a[50]["value"].get<int>();
  const int money = a[51]["value"]["money"];
  EXPECT_EQ(money, 195 + (won ? 5 : 0));
  EXPECT_EQ(a[54]["value"], "Menu");
  EXPECT_EQ(a[55]["value"], std::to_string(money));
  EXPECT_TRUE(ShowsText(a[56]["value"], std::to_string(money)));
}

}  // namespace
}  // namespace sk
