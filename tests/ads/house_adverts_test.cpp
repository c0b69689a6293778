// The studio's house adverts end to end, through the automation driver on the real menu and
// match: a player's press asks for an advert, the card covers the game until it is closed, and
// only an advert watched to its end pays.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "ads/ads_manager.h"
#include "app/driver.h"
#include "app/scenes.h"
#include "content/advert_overlay.h"
#include "platform/ads/adverts.h"
#include "platform/ads/house_ads.h"
#include "platform/audio/audio_system.h"
#include "platform/core/app_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/render/camera.h"
#include "platform/store/store.h"
#include "profile/profile.h"

namespace sk {
namespace {

// Scene paths of the buttons, from the root object down; a click finds its target by this path, so
// renaming or moving an object in the hierarchy breaks it.
const std::string kFreeCoins = "Canvas/Screens/Home/Body/FreeCoinsButton";
const std::string kShop = "Canvas/Screens/Home/Body/ShopButton";
const std::string kClose = "HouseAdvert/CloseButton";

// Plays the game as a player would: a test sends one-line JSON commands to the driver, lets game
// time pass with "wait", and reads the answers back. Start() has to come first in each test, since
// it installs the provider and loads the menu. The waits are chosen against the short advert times
// set there.
class HouseAdvertsTest : public ::testing::Test {
 protected:
  // By default every request is filled and every show works; a rate of 1 or 0 makes the outcome
  // certain instead of random.
  void Start(float failureRate = 0, float fillRate = 1) {
    Log::Clear();
    Log::SetQuiet(true);
    Settings s;
    s.internet = Reachability::On;
    SetActiveSettings(s);
    AppOpenAdManager::Reset();
    AppOpenAdManager::configuredIds = AppOpenUnitIds("");
    AdsManager::dependencyChecks.clear();
    AppState::Reset();
    ads::HouseAdSettings house;
    // The waits below follow from these: a load takes 0.2 seconds, a rewarded advert pays after 3,
    // and an app-open card counts 2.
    house.latencySeconds = 0.2f;
    house.rewardedSeconds = 3;
    house.appOpenSeconds = 2;
    house.failureRate = failureRate;
    house.fillRate = fillRate;
    // Installed before the menu loads, so the first requests already go to the house adverts.
    ads::Adverts::SetProvider(
        std::make_unique<ads::HouseAdProvider>(house, std::make_unique<content::HouseAdOverlay>()));
    Camera::SetScreenSize(1920, 1080);
    RegisterScenes(engine);
    RegisterExposures();
    engine.LoadSceneNow("Menu");
    // One second is well past the 0.2 of latency, so the first adverts are ready when a test
    // begins.
    Send(R"({"cmd":"wait","seconds":1})");
  }
  void TearDown() override {
    ads::AppServices::Join();
    AppOpenAdManager::Reset();
    AppState::Reset();
    SetActiveSettings(Settings{});
    Log::SetQuiet(false);
  }

  Json Send(const std::string& line) {
    // Emptied first, so that only this command's output is read back.
    out.str("");
    driver.HandleLine(line);
    std::istringstream in(out.str());
    Json last;
    for (std::string l; std::getline(in, l);) {
      Json j = Json::parse(l);
      // The driver may write event lines around its answer; they are skipped, and the last other
      // line is the reply.
      if (!j.contains("event")) last = j;
    }
    return last;
  }
  // The path is put into the JSON as it stands, so it must not contain quotes or backslashes.
  Json Click(const std::string& path) { return Send(R"({"cmd":"click","path":")" + path + "\"}"); }
  void Wait(double seconds) { Send(R"({"cmd":"wait","seconds":)" + std::to_string(seconds) + "}"); }
  Json Field(const char* target, const char* field) {
    return Send(std::string(R"({"cmd":"get","target":")") + target + R"(","field":")" + field +
                "\"}")["value"];
  }
  int Money() { return Profile(engine.store()).Get(ProfileKeys::kMoney); }
  bool Covered() { return ads::Adverts::Showing(); }

  // The order of these members matters: the driver is built from the engine and the stream, so
  // both must exist before it and outlive it.
  Engine engine;
  std::ostringstream out;
  Driver driver{engine, out};
};

TEST_F(HouseAdvertsTest, FreeCoinsWatchedToTheEndPayTenAndTheGameWaitsUnderTheCard) {
  Start();
  ASSERT_EQ(Click(kFreeCoins), Driver::Ok());
  Wait(0.5);
  ASSERT_TRUE(Covered());
  EXPECT_EQ(Field("AdsManager", "adShowing"), true);
  // The game underneath gets no press, no key, and only a murmur of its sound.
  EXPECT_EQ(Click(kShop)["ok"], false);
  EXPECT_FLOAT_EQ(engine.audio().duck(), content::HouseAdOverlay::kDuck);
  EXPECT_EQ(Money(), 0);
  // With the half second above this makes 3.5 seconds, past the 3 of the countdown, while the card
  // is still open. The reward therefore does not wait for the close, and the later check for 10
  // shows that closing does not pay again.
  Wait(3);
  EXPECT_EQ(Money(), 10) << "the reward comes when the countdown ends";
  EXPECT_EQ(Field("Menu", "moneyText"), "10");
  ASSERT_EQ(Click(kClose), Driver::Ok());
  Wait(0.2);
  EXPECT_FALSE(Covered());
  EXPECT_EQ(Field("AdsManager", "adShowing"), false);
  EXPECT_FLOAT_EQ(engine.audio().duck(), 1);
  EXPECT_EQ(Money(), 10);
  EXPECT_EQ(Click(kShop), Driver::Ok()) << "the menu answers again";
}

TEST_F(HouseAdvertsTest, ClosedEarlyPaysNothingAndTheNextAdvertIsReady) {
  Start();
  ASSERT_EQ(Click(kFreeCoins), Driver::Ok());
  // One second of the three, so the countdown is cut short. The four seconds after the close are
  // longer than the whole advert, so a late payment would be caught.
  Wait(1);
  ASSERT_EQ(Click(kClose), Driver::Ok());
  Wait(4);
  EXPECT_EQ(Money(), 0);
  EXPECT_FALSE(Covered());
  // The closed advert was asked for again; the next press shows one at once.
  ASSERT_EQ(Click(kFreeCoins), Driver::Ok());
  // Shorter than the 0.2 seconds a load takes, so the card can appear only if the replacement was
  // already loaded.
  Wait(0.1);
  EXPECT_TRUE(Covered());
}

TEST_F(HouseAdvertsTest, AnAdvertThatFailsToShowPaysNothingAndLeavesTheGameUsable) {
  Start(/*failureRate=*/1, /*fillRate=*/1);
  ASSERT_EQ(Click(kFreeCoins), Driver::Ok());
  // Longer than a full advert, so neither a late card nor a late reward goes unnoticed.
  Wait(4);
  EXPECT_FALSE(Covered());
  EXPECT_EQ(Field("AdsManager", "adShowing"), false);
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(Click(kShop), Driver::Ok());
}

TEST_F(HouseAdvertsTest, AnAdvertThatNeverLoadsShowsNothingAndLeavesTheGameUsable) {
  // Nothing is ever filled, so the press finds no advert; the difference from the failure case is
  // that no show is attempted.
  Start(/*failureRate=*/0, /*fillRate=*/0);
  ASSERT_EQ(Click(kFreeCoins), Driver::Ok());
  Wait(4);
  EXPECT_FALSE(Covered());
  EXPECT_EQ(Field("AdsManager", "adShowing"), false);
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(Click(kShop), Driver::Ok());
}

TEST_F(HouseAdvertsTest, TheDoubleRewardPaysFiveAndReturnsToTheMenu) {
  Start();
  Send(R"({"cmd":"load","scene":"Offline 1"})");
  Wait(1);
  // Set once the match is running, so the result is plainly 30 + 5 = 35.
  Profile(engine.store()).Set(ProfileKeys::kMoney, 30);
  ASSERT_EQ(Send(R"({"cmd":"call","target":"Offline","op":"Reward2X","args":[]})"), Driver::Ok());
  // Past the 3 second countdown, which pays and changes the scene while the card is still up.
  Wait(3.5);
  EXPECT_EQ(Money(), 35);
  EXPECT_EQ(Send(R"({"cmd":"scene"})")["value"], "Menu");
  // The advert stays on screen over the menu until the player closes it.
  EXPECT_TRUE(Covered());
  ASSERT_EQ(Click(kClose), Driver::Ok());
  Wait(0.2);
  EXPECT_FALSE(Covered());
  EXPECT_EQ(Field("Menu", "moneyText"), "35");
}

TEST_F(HouseAdvertsTest, ComingBackToTheForegroundShowsTheAppOpenAdvert) {
  Start();
  EXPECT_EQ(Send(R"({"cmd":"app_state","state":"background"})"), Driver::Ok());
  EXPECT_FALSE(Covered());
  EXPECT_EQ(Send(R"({"cmd":"app_state","state":"foreground"})"), Driver::Ok());
  // The advert was loaded during the wait in Start(), so a tenth of a second is enough for it to
  // appear.
  Wait(0.1);
  EXPECT_TRUE(Covered());
  EXPECT_EQ(Field("AdsManager", "appOpenIsShowingAd"), true);
  // Closed long before its 2 seconds are up: an app-open advert pays nothing, so only the flag and
  // the cover have to clear.
  ASSERT_EQ(Click(kClose), Driver::Ok());
  Wait(0.5);
  EXPECT_FALSE(Covered());
  EXPECT_EQ(Field("AdsManager", "appOpenIsShowingAd"), false);
  // A state word the driver does not know is answered with ok false.
  EXPECT_EQ(Send(R"({"cmd":"app_state","state":"sideways"})")["ok"], false);
}

}  // namespace
}  // namespace sk
