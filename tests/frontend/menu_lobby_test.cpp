// The ways from the menu into a match: the lobby's search, the training button and the test
// levels, pressed as a player would.
#include "content/handles.h"
#include "frontend/menu_harness.h"
#include "match/offline.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"

namespace sk {
namespace {

using namespace ProfileKeys;

const std::string kLobby = "Canvas/Screens/Lobby/Body/";

TEST_F(MenuTest, FindMatchPassesThroughTheShopAndAFoundOpponentStartsTheChosenMatch) {
  for (int mode : {1, 0}) {
    Load();
    Press(ButtonReading(mode == 0 ? "Penalty match" : "Free-kick match"));
    ASSERT_TRUE(Shown(1));
    EXPECT_EQ(menu().selectedMode, mode);
    EXPECT_EQ(ScreenChild(1, {1, 0, 0})->GetComponent<Text>()->text, profile().Get(kUsername));
    Press(kLobby + "FindMatchButton");
    ASSERT_TRUE(Shown(2));
    EXPECT_TRUE(menu().customizeNextBtn->activeSelf()) << "the way on from the shop";
    Press("Canvas/Screens/Shop/Body/NextButton");
    ASSERT_TRUE(Shown(1));
    EXPECT_TRUE(ScreenChild(1, {1, 8})->gameObject().activeSelf());
    EXPECT_FALSE(ScreenChild(1, {1, 7})->gameObject().activeSelf());
    const double pressed = engine.time;
    const int vibrations = Device::VibrationCount();
    while (engine.scenes().ActiveSceneName() == "Menu" && engine.time - pressed < 6) Frames(1);
    const double waited = engine.time - pressed;
    EXPECT_GE(waited, 2.0);
    EXPECT_LE(waited, 5.1);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), mode == 0 ? "Offline 1" : "Freekick");
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);
    Profile p = profile();
    for (IntKey k : {kBotUniform, kBotShort, kBotSocks}) {
      EXPECT_TRUE(p.Has(k));
      EXPECT_LT(p.Get(k), 12);
    }
    EXPECT_LT(p.Get(kBotShoes), 10);
    EXPECT_LT(p.Get(kBotHair), 18);
    EXPECT_LT(p.Get(kBotName), 12);
    EXPECT_LT(p.Get(kBotAvatar), 16);
    // The match found the opponent the lobby drew.
    ASSERT_NE(Offline::Instance(), nullptr);
    EXPECT_EQ(Offline::Instance()->randomNames[size_t(p.Get(kBotName))],
              content::LobbyHandles()[size_t(p.Get(kBotName))]);
  }
}

TEST_F(MenuTest, CancelStopsTheSearchAndKeepsTheOldOpponent) {
  store->SetInt("botUniform", 3);
  Load();
  menu().MainPlayOnlineBtn(0);
  menu().PlayOnlineFindMatchBtn();
  menu().CustomizeNextBtn();
  Frames(30);
  Press(kLobby + "SearchingPanel/CancelButton");
  Frames(60 * 6);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Menu");
  EXPECT_EQ(profile().Get(kBotUniform), 3);
  EXPECT_FALSE(profile().Has(kBotName));
  EXPECT_TRUE(ScreenChild(1, {1, 7})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(1, {1, 8})->gameObject().activeSelf());
  // Cancelling with no search running only shows the button.
  menu().PlayOnlineCancelMatchBtn();
  EXPECT_TRUE(ScreenChild(1, {1, 7})->gameObject().activeSelf());
}

TEST_F(MenuTest, TheLobbyShowsASilhouetteUntilTheOpponentIsDrawn) {
  Load();
  menu().MainPlayOnlineBtn(0);
  Frames(1);
  GameObject* bot = menu().botModelPlay.get();
  ASSERT_TRUE(bot->activeInHierarchy());
  auto* r = Child(&bot->transform(), {0, 0})->GetComponent<Renderer>();
  for (int slot : {0, 1, 3, 5, 6, 7})
    EXPECT_EQ(r->materials()[size_t(slot)]->mainTexture(), menu().blackTex) << slot;
  store->SetInt("botHair", 0);
  // PlayWithBot draws its own values; a drawn hair of v shows model v on the lobby.
  menu().PlayWithBot();
  const int hair = profile().Get(kBotHair);
  Transform* hairs = Child(&bot->transform(), {1, 0, 2, 0, 1, 0});
  for (int i = 0; i < hairs->childCount(); ++i)
    EXPECT_EQ(hairs->GetChild(i)->gameObject().activeSelf(), i == hair) << i;
  EXPECT_EQ(r->materials()[0]->mainTexture(), menu().skinTex);
}

TEST_F(MenuTest, TrainingLoadsTheFreeKickMatchWithoutDrawingAnOpponent) {
  Load();
  Press(ButtonReading("Training"));
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Freekick");
  EXPECT_FALSE(profile().Has(kBotUniform));
}

TEST_F(MenuTest, TheLevelListOpensTheUnlockedLevelsOnlyAndALevelStartsTheTest) {
  store->SetInt("firstTime", 1);
  store->SetInt("testLevel0", 1);
  store->SetInt("testLevel1", 1);
  store->SetInt("language", 1);
  Load();
  Press(ButtonReading("Test yourself"));
  ASSERT_TRUE(Shown(9));
  Transform* levels = menu().testYourselfLevelParent.get();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Child(levels, {i, 2})->gameObject().activeSelf(), i < 2) << i;
  // A locked level offers nothing to press.
  EXPECT_TRUE(UiDriver::Click("Canvas/Screens/TestLevels/Body/Levels/Level3").has_value());
  Press("Canvas/Screens/TestLevels/Body/Levels/Level1");
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Test yourself");
  EXPECT_EQ(profile().Get(kTestLevel), 1);
  EXPECT_EQ(profile().Get(kCurrentTestLevel), 1);
}

}  // namespace
}  // namespace sk
