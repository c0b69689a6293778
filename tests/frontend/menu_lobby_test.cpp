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
    const float revealSeconds = menu().revealSeconds;
    ASSERT_GT(revealSeconds, 0.5f);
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
    const int saves = store->saveCount();
    // The search waits 2 to 5 s from the press of "next", then reveals the opponent.
    while (!menu().revealing && engine.time - pressed < 6) Frames(1);
    const double waited = engine.time - pressed;
    EXPECT_GE(waited, 2.0);
    EXPECT_LE(waited, 5.0 + 1.0 / 60);
    ASSERT_TRUE(menu().revealing);
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);
    EXPECT_TRUE(profile().Has(kBotAvatar)) << "drawn and stored before the reveal";
    EXPECT_EQ(store->saveCount(), saves + 1) << "the seven draws are saved once";
    EXPECT_TRUE(ScreenChild(1, {1, 4, 0})->GetComponent<Image>()->enabled());
    EXPECT_FALSE(ScreenChild(1, {1, 7})->gameObject().activeSelf());
    EXPECT_FALSE(ScreenChild(1, {1, 8})->gameObject().activeSelf());
    // The player sees the opponent for a moment; nothing else starts meanwhile.
    menu().MainHomeBtn();
    menu().TestYourselfBtn();
    EXPECT_TRUE(Shown(1));
    const double revealed = engine.time;
    while (engine.scenes().ActiveSceneName() == "Menu" && engine.time - revealed < 3) Frames(1);
    EXPECT_NEAR(engine.time - revealed, revealSeconds, 2.0 / 60);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), mode == 0 ? "Offline 1" : "Freekick");
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1) << "one vibration";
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

// The seven opponent keys with values no draw of this seed gives all at once.
const std::pair<const char*, int32_t> kOldOpponent[] = {
    {"botUniform", 3}, {"botShort", 4}, {"botSocks", 5},  {"botShoes", 6},
    {"botHair", 7},    {"botName", 8},  {"botAvatar", 9},
};

void StoreOldOpponent(MemoryStore& store) {
  for (auto [key, value] : kOldOpponent) store.SetInt(key, value);
}

void ExpectOldOpponent(MemoryStore& store, const char* when) {
  for (auto [key, value] : kOldOpponent)
    EXPECT_EQ(store.GetInt(key, -1), value) << key << " " << when;
}

TEST_F(MenuTest, CancelStopsTheSearchAndKeepsTheOldOpponent) {
  StoreOldOpponent(*store);
  Load();
  Press(ButtonReading("Penalty match"));
  Press(kLobby + "FindMatchButton");
  Press("Canvas/Screens/Shop/Body/NextButton");
  Frames(90);
  Press(kLobby + "SearchingPanel/CancelButton");
  EXPECT_FALSE(menu().startCountdownCoro) << "the wait is stopped";
  Frames(60 * 6);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Menu");
  EXPECT_FALSE(menu().revealing);
  ExpectOldOpponent(*store, "after a cancel");
  EXPECT_TRUE(ScreenChild(1, {1, 7})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(1, {1, 8})->gameObject().activeSelf());
  // Cancelling with no search running only shows the button.
  menu().PlayOnlineCancelMatchBtn();
  EXPECT_TRUE(ScreenChild(1, {1, 7})->gameObject().activeSelf());
  // A new search passes through the shop again and draws a new wait.
  Press(kLobby + "FindMatchButton");
  EXPECT_TRUE(Shown(2));
  EXPECT_TRUE(menu().customizeNextBtn->activeSelf());
}

TEST_F(MenuTest, WhileSearchingTheMenuGuardHoldsEveryOtherWayOut) {
  StoreOldOpponent(*store);
  Load();
  Press(ButtonReading("Free-kick match"));
  Press(kLobby + "FindMatchButton");
  Press("Canvas/Screens/Shop/Body/NextButton");
  ASSERT_TRUE(ScreenChild(1, {1, 8})->gameObject().activeInHierarchy());
  // The lobby's own home button, pressed as a finger would, and every guarded handler.
  Press("Canvas/Screens/Lobby/Header/HomeButton");
  menu().MainHomeBtn();
  menu().MainSettingsBtn();
  menu().TestYourselfBtn();
  menu().MainCustomizeBtn();
  menu().MainTrainingBtn();
  menu().MainDailySpinBtn();
  menu().MainLeaderboardBtn();
  menu().MainInviteFriendBtn();
  Frames(1);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Menu");
  EXPECT_TRUE(Shown(1));
  for (int i : {0, 2, 4, 5, 6, 7, 9}) EXPECT_FALSE(Shown(i)) << i;
  EXPECT_TRUE(ScreenChild(1, {1, 8})->gameObject().activeSelf()) << "still searching";
  ExpectOldOpponent(*store, "while searching");
  // The cancel button has only the tween guard: it still acts.
  Press(kLobby + "SearchingPanel/CancelButton");
  EXPECT_FALSE(ScreenChild(1, {1, 8})->gameObject().activeSelf());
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
  for (auto [key, value] : kOldOpponent) EXPECT_FALSE(store->HasKey(key)) << key;
  // With an opponent met before, training plays against that one.
  StoreOldOpponent(*store);
  Load();
  Press(ButtonReading("Training"));
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Freekick");
  ExpectOldOpponent(*store, "after training");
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

TEST_F(MenuTest, LevelThreeIsStoredUnderBothKeysAndSavedBeforeTheTestLoads) {
  store->SetInt("firstTime", 1);
  store->SetInt("language", 1);
  for (int i = 0; i < 4; ++i) store->SetInt("testLevel" + std::to_string(i), 1);
  Load();
  Press(ButtonReading("Test yourself"));
  const int saves = store->saveCount();
  // What the store holds when the level's scene is built.
  int32_t seenLevel = -1, seenCurrent = -1, seenSaves = -1;
  engine.scenes().Register("Test yourself", [&](Scene& scene) {
    seenLevel = store->GetInt("testLevel", -1);
    seenCurrent = store->GetInt("currentTestLevel", -1);
    seenSaves = store->saveCount();
    scene.CreateObject("Level");
  });
  Press("Canvas/Screens/TestLevels/Body/Levels/Level3");
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Test yourself");
  EXPECT_EQ(seenLevel, 3);
  EXPECT_EQ(seenCurrent, 3);
  EXPECT_EQ(seenSaves, saves + 1);
}

TEST_F(MenuTest, AStoredLevelFlagOutOfRangeOpensNothingExtra) {
  store->SetInt("firstTime", 1);
  store->SetInt("language", 1);
  store->SetInt("testLevel0", 1);
  store->SetInt("testLevel2", 7);  // not a flag: only 1 opens a level
  store->SetInt("testLevel9", 1);  // a level the list does not have
  store->SetInt("testLevel", 42);  // the last level played, out of range
  store->SetInt("currentTestLevel", -3);
  Load();
  Press(ButtonReading("Test yourself"));
  ASSERT_TRUE(Shown(9));
  Transform* levels = menu().testYourselfLevelParent.get();
  ASSERT_EQ(levels->childCount(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Child(levels, {i, 2})->gameObject().activeSelf(), i == 0) << i;
  Press("Canvas/Screens/TestLevels/Body/Levels/Level0");
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Test yourself");
  EXPECT_EQ(profile().Get(kTestLevel), 0);
}

}  // namespace
}  // namespace sk
