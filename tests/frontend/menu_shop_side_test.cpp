// The outfit shop and the side screens, pressed as a player would.
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "frontend/menu_harness.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"

namespace sk {
namespace {

using namespace ProfileKeys;

// Walks the whole route by presses alone: home, shop, arrow, buy, wear, home again. Only the coins
// are put in from outside, written straight to the store while the shop is open, so the buy
// handler has to read the balance at the press and not one remembered from loading.
TEST_F(MenuTest, TheShopSellsForCoinsAndWearingShowsOnThePreview) {
  Load();
  Press(ButtonReading("Outfit shop"));
  ASSERT_TRUE(Shown(2));
  EXPECT_FALSE(menu().customizeNextBtn->activeSelf()) << "no way on from the home screen";
  EXPECT_EQ(menu().activeTabID, 0);
  EXPECT_EQ(menu().activeTabChildID, 0);

  Press(kShop + "RightArrow");
  EXPECT_EQ(menu().activeTabChildID, 1);
  // Without coins the buy button only clicks.
  Press(PagePath(0, 1, "BuyButton"));
  // An owned list ends each id with a comma. The refused press leaves "0,", and the paid one below
  // appends "1," to give "0,1,".
  EXPECT_EQ(profile().Get(kUniforms), "0,");
  store->SetInt("money", 7);
  Press(PagePath(0, 1, "BuyButton"));
  EXPECT_EQ(profile().Get(kUniforms), "0,1,");
  // Shirt 1 costs 5, so 7 coins leave 2.
  EXPECT_EQ(profile().Get(kMoney), 2);
  EXPECT_EQ(menu().moneyText->text, "2");
  // Child 3 of a page is its wear button and child 2 is hidden once the item is owned, so the two
  // swap on purchase.
  EXPECT_TRUE(ScreenChild(2, {1, 1, 0, 1, 3})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(2, {1, 1, 0, 1, 2})->gameObject().activeSelf());
  Press(PagePath(0, 1, "WearButton"));
  EXPECT_EQ(profile().Get(kUniformSelected), 1);
  // The preview's body is one renderer with a material per garment; slot 1 carries the shirt.
  auto* r = Child(&menu().playerModel->transform(), {0, 0})->GetComponent<Renderer>();
  EXPECT_EQ(r->materials()[1]->mainTexture(), menu().uniform[1]);

  // The shoes tab opens on pair 1 while none is chosen; its left arrow goes no further.
  Press(kShop + "Tabs/Tab3");
  EXPECT_EQ(menu().activeTabID, 3);
  EXPECT_EQ(menu().activeTabChildID, 1);
  Press(kShop + "LeftArrow");
  EXPECT_EQ(menu().activeTabChildID, 1);
  EXPECT_EQ(ScreenChild(2, {1, 0, 3})->GetComponent<Image>()->sprite, menu().customizeButtonActive);
  // Home re-dresses the home figure with what was chosen.
  Press("Canvas/Screens/Shop/Header/HomeButton");
  // The home figure is a separate model from the shop's preview, so dressing one does not prove
  // the other was dressed.
  auto* home = Child(&menu().playerModelMenu->transform(), {0, 0})->GetComponent<Renderer>();
  EXPECT_EQ(home->materials()[1]->mainTexture(), menu().uniform[1]);
}

TEST_F(MenuTest, TheDailyWheelSpinsOnceAndRestsWhereTheDrawSays) {
  Load();
  Press(ButtonReading("Daily spin"));
  ASSERT_TRUE(Shown(4));
  const std::string spin = "Canvas/Screens/DailySpin/Body/SpinButton";
  Press(spin);
  Button* b = GameObject::Find(spin)->GetComponent<Button>();
  EXPECT_FALSE(b->interactable);
  // 300 frames give the wheel time to come to rest before its angle is read.
  Frames(60 * 5);
  float z = std::fmod(ScreenChild(4, {1, 0})->localEulerAngles().z, 360.f);
  // The rest angle is -a for a whole a: a whole number of degrees.
  EXPECT_NEAR(z, std::round(z), 0.05f);
  // Click hands back a value when the press is refused, so here a value is the success.
  EXPECT_TRUE(UiDriver::Click(spin).has_value()) << "a second spin is refused";
  EXPECT_EQ(profile().Get(kMoney), 0);
}

TEST_F(MenuTest, TheLeaderboardShowsSuppliedRowsAndHidesTheRest) {
  Load();
  Press(ButtonReading("Leaderboard"));
  ASSERT_TRUE(Shown(6));
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < 3; ++i)
    rows.push_back({{"username", std::string(1, char('A' + i))},
                    {"totalMatch", 10},
                    {"win", 6},
                    {"lose", 4},
                    {"goal", 20},
                    {"concedeGoal", 12},
                    {"score", 18},
                    {"average", 2.5}});
  // A row's own "count" replaces its position as the rank: the third row reads "17. C" where it
  // would otherwise read "3. C".
  rows[2]["count"] = 17;
  menu().LeaderboardShow(rows);
  Transform* content = ScreenChild(6, {1, 2, 0, 0});
  EXPECT_EQ(content->GetChild(0)->GetChild(1)->GetComponent<Text>()->text, "1. A");
  EXPECT_EQ(content->GetChild(2)->GetChild(1)->GetComponent<Text>()->text, "17. C");
  // The last column holds the average, and 2.5 shows as "2": it is not rounded up to 3.
  EXPECT_EQ(content->GetChild(0)->GetChild(8)->GetComponent<Text>()->text, "2");
  for (int i = 3; i < content->childCount(); ++i)
    EXPECT_FALSE(content->GetChild(i)->gameObject().activeSelf()) << i;
  EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->rectSize().y, 243);
  // An empty list must also hide rows that the earlier call filled, or old names would stay on
  // screen.
  menu().LeaderboardShow(nlohmann::json::array());
  EXPECT_FALSE(content->GetChild(0)->gameObject().activeSelf());
}

TEST_F(MenuTest, InviteOpensOnItsFirstPartAndMoreGamesOpensAStorePage) {
  Load();
  Press(ButtonReading("Invite a friend"));
  ASSERT_TRUE(Shown(7));
  EXPECT_TRUE(ScreenChild(7, {1, 3})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(7, {1, 4})->gameObject().activeSelf());
  Press("Canvas/Screens/Invite/Body/SendPanel/SendButton");
  EXPECT_TRUE(ScreenChild(7, {1, 4})->gameObject().activeSelf());
  Press("Canvas/Screens/Invite/Header/HomeButton");

  std::map<std::string, int> opened;
  // Counts each address instead of opening it. The lambda holds a reference to the local map, so
  // it must be taken out before the test returns.
  Url::SetOpener([&](const std::string& url) {
    ++opened[url];
    return true;
  });
  const std::string moreGames = ButtonReading("More games");
  for (int i = 0; i < 400; ++i) Press(moreGames);
  Url::SetOpener({});
  // Both store pages, each about half the time (400 fair draws: 200 +- 50 is 5 sigma).
  ASSERT_EQ(opened.size(), 2u);
  // One draw has a deviation of half a press, so 400 have sqrt(400) / 2 = 10, and the margin of 50
  // is five of those.
  for (auto& [url, n] : opened) EXPECT_NEAR(n, 200, 50) << url;
}

}  // namespace
}  // namespace sk
