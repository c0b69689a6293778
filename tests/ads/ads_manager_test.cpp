// The advert manager over a scripted provider: the test decides every load, show, failure and
// reward, and the events reach the manager at the next frame, as a network's would.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ads/ads_manager.h"
#include "content/match_scene.h"
#include "content/menu_scene.h"
#include "frontend/menu.h"
#include "match/offline.h"
#include "platform/ads/adverts.h"
#include "platform/ads/app_services.h"
#include "platform/ads/scripted_ads.h"
#include "platform/core/app_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/render/camera.h"
#include "platform/store/store.h"
#include "profile/profile.h"

namespace sk {
namespace {

using ads::ScriptedAdProvider;

// A unit id such as "r2" (built in place: g++ 12 warns wrongly about "text" + string).
std::string Unit(char kind, size_t i) {
  // The count-and-character constructor makes a one-letter string, so Unit('r', 2) gives "r" and
  // then "r2".
  std::string id(1, kind);
  id += std::to_string(i);
  return id;
}

// A scene holding only the advert manager, with a pool of three rewarded adverts.
void BuildAdsOnly(Scene& scene) {
  if (AdsManager::Instance()) return;  // the one alive already serves this scene
  GameObject& g = scene.CreateObject("AdsManager");
  // The ids go in while the scene is being built, before the first frame that Start() runs.
  g.AddComponent<AdsManager>().rewardedIds = {"r0", "r1", "r2"};
}

// Runs the real engine and manager over an in-memory store and a scripted provider. A test reports
// an advert event by hand and then runs a frame, because the manager hears of it only then;
// checking before Frames() would see the old state. The provider, app state, settings, log and
// app-open manager are shared by the whole process, so every test starts by resetting them.
class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : engine(EngineDesc{3}) {
    auto s = std::make_unique<MemoryStore>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The engine owns
    // the store from then on, and the test only looks through the pointer; the provider below is
    // handled the same way.
    store = s.get();
    engine.SetStore(std::move(s));
    auto p = std::make_unique<ScriptedAdProvider>();
    provider = p.get();
    ads::Adverts::SetProvider(std::move(p));
    AppOpenAdManager::Reset();
    AppOpenAdManager::configuredIds = {"a0", "a1", "a2", "a3", "a4", "a5"};
    AdsManager::dependencyChecks.clear();
    AppState::Reset();
    SetInternet(Reachability::On);
    engine.scenes().Register("AdsOnly", [](Scene& s) { BuildAdsOnly(s); });
    Camera::SetScreenSize(1920, 1080);
    Log::SetQuiet(true);
    Log::Clear();
  }
  ~AdsTest() override {
    // Joined first, so that no launch check is still running when the shared state is reset. The
    // engine is still alive here, since members are destroyed after this body ends.
    ads::AppServices::Join();
    AppOpenAdManager::Reset();
    AppState::Reset();
    SetActiveSettings(Settings{});
    Log::SetQuiet(false);
  }

  static void SetInternet(Reachability r) {
    // Starts from default settings, so a call replaces all the active settings and not just the
    // internet flag.
    Settings s;
    s.internet = r;
    SetActiveSettings(s);
  }
  void Start(const std::string& scene = "AdsOnly") {
    // Loads the scene at once and runs one frame, so the start-up requests are already recorded
    // when a test begins.
    engine.LoadSceneNow(scene);
    engine.Frame(1.f / 60);
  }
  void Frames(int n = 1) { engine.RunFrames(n, 1.f / 60); }
  AdsManager& manager() { return *AdsManager::Instance(); }
  ads::RewardedAd& rewarded(size_t i) { return *manager().rewardedAds.at(i); }
  int LoadsOf(const std::string& unit) const {
    // The provider keeps one entry per request, so a unit asked for twice counts 2. Entries are
    // weak pointers, and one whose advert is gone is not counted.
    return int(std::count_if(provider->rewardedLoads.begin(), provider->rewardedLoads.end(),
                             [&](auto& w) { return w.lock() && w.lock()->unitId() == unit; }));
  }
  /// Fills app-open slot i as a finished load would.
  void FillSlot(size_t i) {
    for (size_t k = 0; k < provider->appOpenLoads.size(); ++k) {
      auto& l = provider->appOpenLoads[k];
      // Finished loads are skipped because a slot can be asked for more than once, and only the
      // waiting request can be completed. The frame after it delivers the result to the manager.
      if (!l.finished && l.ad->unitId() == Unit('a', i)) {
        provider->FinishAppOpenLoad(k, true);
        Frames();
        return;
      }
    }
    FAIL() << "no load waits for slot " << i;
  }
  static bool Logged(const std::string& line) {
    const auto& all = Log::All();
    // The whole line has to match, not a part of it.
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  // A new Profile over the store on each call, so the balance is read from what was stored.
  int Money() { return Profile(*store).Get(ProfileKeys::kMoney); }

  Engine engine;
  MemoryStore* store = nullptr;
  ScriptedAdProvider* provider = nullptr;
};

TEST_F(AdsTest, StartUpLoadsThePoolInOrderAndEverySlotOfTheAppOpenAdverts) {
  Start();
  ASSERT_EQ(manager().rewardedAds.size(), 3u);
  ASSERT_EQ(provider->rewardedLoads.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(provider->rewardedLoads[i].lock()->unitId(), Unit('r', i));
  // Six requests for the six configured ids, in slot order; later tests rely on request i
  // belonging to slot i.
  ASSERT_EQ(provider->appOpenLoads.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(provider->appOpenLoads[i].ad->unitId(), Unit('a', i));
    EXPECT_EQ(provider->appOpenLoads[i].ad->orientation(), ads::ScreenOrientation::Landscape);
  }
  EXPECT_EQ(AppOpenAdManager::Instance().ads.size(), 6u);
}

TEST_F(AdsTest, OnlyTheThirdLoadedShowsTheThirdAndAsksAgainForThoseItPassed) {
  Start();
  rewarded(2).ReportLoaded();
  Frames();
  manager().ShowRewardedAd("free");
  // One load from start-up plus one from being passed over makes 2 for r0 and r1. The loaded r2 is
  // shown without another request, and gets its second only when it closes.
  EXPECT_EQ(LoadsOf("r0"), 2);
  EXPECT_EQ(LoadsOf("r1"), 2);
  EXPECT_EQ(LoadsOf("r2"), 1);
  ASSERT_EQ(provider->rewardedShows.size(), 1u);
  EXPECT_EQ(provider->rewardedShows[0].lock()->unitId(), "r2");
  EXPECT_EQ(manager().showedRewarded, 2);
  EXPECT_TRUE(manager().adShowing);

  rewarded(2).ReportClosed();
  Frames();
  EXPECT_FALSE(manager().adShowing);
  EXPECT_EQ(LoadsOf("r2"), 2) << "closing asks for the shown advert again";
}

TEST_F(AdsTest, NothingLoadedShowsNothingAndReloadsThePool) {
  Start();
  manager().ShowRewardedAd("free");
  EXPECT_TRUE(provider->rewardedShows.empty());
  EXPECT_FALSE(manager().adShowing);
  // Every slot was tried and found empty, so each has its start-up load and one more.
  for (const char* unit : {"r0", "r1", "r2"}) EXPECT_EQ(LoadsOf(unit), 2) << unit;
}

TEST_F(AdsTest, WithoutInternetNothingShowsAndTheTypeIsStillTaken) {
  Start();
  Profile(*store).Set(ProfileKeys::kMoney, 7);
  rewarded(0).ReportLoaded();
  Frames();
  // Cut off only after an advert has loaded, so the missing connection is what stops the show, not
  // an empty pool.
  SetInternet(Reachability::Off);
  manager().ShowRewardedAd("2x");
  EXPECT_EQ(manager().rewardType, "2x");
  EXPECT_TRUE(provider->rewardedShows.empty());
  EXPECT_FALSE(manager().adShowing);
  EXPECT_EQ(Money(), 7);
  // Still the three requests from start-up: the offline path returns without refilling the pool.
  EXPECT_EQ(provider->rewardedLoads.size(), 3u) << "nothing is asked for either";
}

TEST_F(AdsTest, AFailedShowOnlyClearsTheShowingFlag) {
  Start();
  rewarded(0).ReportLoaded();
  Frames();
  manager().ShowRewardedAd("free");
  ASSERT_TRUE(manager().adShowing);
  rewarded(0).ReportFailedToShow({"broken"});
  Frames();
  EXPECT_FALSE(manager().adShowing);
  EXPECT_EQ(LoadsOf("r0"), 1) << "a failed show is not asked for again here";
  EXPECT_EQ(Money(), 0);
}

TEST_F(AdsTest, TheRewardPaysByTypeAndSavesOnce) {
  struct Case {
    const char* type;
    int paid;
  };
  // The type is matched exactly, so "Free" with a capital pays nothing, as do an unknown type and
  // an empty one.
  for (Case c : {Case{"free", 10}, Case{"2x", 5}, Case{"3x", 0}, Case{"Free", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.type);
    Start();
    // Set again in each pass, so a case does not start from the coins of the one before.
    Profile(*store).Set(ProfileKeys::kMoney, 100);
    rewarded(1).ReportLoaded();
    Frames();
    manager().ShowRewardedAd(c.type);
    // Counted after the balance is set, so the difference covers only what the reward writes: one
    // save when it pays, none when it does not.
    int saves = store->saveCount();
    // The network's own amount and type are not used.
    rewarded(1).ReportReward({"coins", 999});
    Frames();
    EXPECT_EQ(Money(), 100 + c.paid);
    EXPECT_EQ(store->saveCount() - saves, c.paid ? 1 : 0);
  }
}

TEST_F(AdsTest, ARewardNeverWrapsTheCoins) {
  Start();
  // Three below the limit, a reward of 10 would overflow a 32-bit int; the balance has to stop at
  // INT32_MAX.
  Profile(*store).Set(ProfileKeys::kMoney, INT32_MAX - 3);
  rewarded(0).ReportLoaded();
  Frames();
  manager().ShowRewardedAd("free");
  rewarded(0).ReportReward({});
  Frames();
  EXPECT_EQ(Money(), INT32_MAX);
}

TEST_F(AdsTest, ADoubleRewardInTheMatchPaysFiveAndGoesBackToTheMenu) {
  // Both sets of scenes are registered before the start, because the reward loads the menu by name
  // from inside the match.
  content::RegisterMenuScene(engine.scenes());
  content::RegisterMatchScenes(engine.scenes());
  Start("Offline 1");
  ASSERT_NE(Offline::Instance(), nullptr);
  ASSERT_NE(AdsManager::Instance(), nullptr) << "a match started on its own has a manager";
  Profile(*store).Set(ProfileKeys::kMoney, 20);
  rewarded(0).ReportLoaded();
  Frames();
  Offline::Instance()->Reward2X();
  ASSERT_EQ(provider->rewardedShows.size(), 1u);
  rewarded(0).ReportReward({});
  // More than one frame: the reward arrives in a frame, and the scene change it asks for has to be
  // carried out too.
  Frames(3);
  EXPECT_EQ(Money(), 25);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Menu");
  // The same manager serves the menu: the menu's scene did not make a second one.
  int managers = 0;
  // Each comparison yields 0 or 1, so the sum is the number of managers found.
  engine.scenes().ForEachObject(
      [&](GameObject& g) { managers += g.GetComponent<AdsManager>() != nullptr; });
  EXPECT_EQ(managers, 1);
  ASSERT_NE(Menu::Instance(), nullptr);

  // Free coins from the menu refresh its balance.
  rewarded(0).ReportLoaded();
  Frames();
  Menu::Instance()->MainFreeMoneyBtn();
  rewarded(0).ReportReward({});
  Frames();
  // The 25 left by the double reward plus 10 for the free coins; the label has to show the new
  // total as well.
  EXPECT_EQ(Money(), 35);
  EXPECT_EQ(Menu::Instance()->moneyText->text, "35");
}

TEST_F(AdsTest, ARewardAfterTheMenuIsGonePaysWithoutTouchingIt) {
  content::RegisterMenuScene(engine.scenes());
  content::RegisterMatchScenes(engine.scenes());
  Start("Menu");
  rewarded(0).ReportLoaded();
  Frames();
  Menu::Instance()->MainFreeMoneyBtn();
  // Loaded directly, without closing the advert, so the reward arrives when the menu that asked
  // for it no longer exists.
  engine.LoadSceneNow("Offline 1");  // the menu goes while the advert plays
  rewarded(0).ReportReward({});
  Frames();
  EXPECT_EQ(Money(), 10);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Offline 1") << "a free reward loads nothing";
}

// [SECTION] App-open adverts

TEST_F(AdsTest, ComingBackWhileAnAdvertShowsShowsNothing) {
  Start();
  FillSlot(0);
  // Slot 0 is filled and the flag is set by hand, so the flag alone holds the advert back.
  AppOpenAdManager::Instance().isShowingAd = true;
  AppState::Notify(false);
  // Going to the background and back is what triggers a show. The log is read without running a
  // frame, because Notify calls the handler directly.
  AppState::Notify(true);
  EXPECT_TRUE(Logged("App State is Foreground"));
  EXPECT_TRUE(Logged("True True"));
  EXPECT_TRUE(provider->appOpenShows.empty());
}

TEST_F(AdsTest, OnlyTheCurrentSlotIsShown) {
  Start();
  // A filled slot other than the current one must not be picked up: the app-open manager does not
  // search for a loaded advert as the rewarded pool does.
  FillSlot(3);
  AppState::Notify(false);
  AppState::Notify(true);
  EXPECT_TRUE(Logged("True False"));
  EXPECT_TRUE(provider->appOpenShows.empty()) << "slot 0 is empty, slot 3 waits its turn";

  FillSlot(0);
  AppState::Notify(false);
  AppState::Notify(true);
  ASSERT_EQ(provider->appOpenShows.size(), 1u);
  EXPECT_EQ(provider->appOpenShows[0].lock()->unitId(), "a0");
}

TEST_F(AdsTest, GoingToTheBackgroundOnlyLogs) {
  Start();
  FillSlot(0);
  AppState::Notify(false);
  EXPECT_TRUE(Logged("App State is Background"));
  EXPECT_TRUE(provider->appOpenShows.empty());
}

TEST_F(AdsTest, PresentedDismissedAndTheReload) {
  Start();
  FillSlot(0);
  AppOpenAdManager& m = AppOpenAdManager::Instance();
  m.ShowAdIfAvailable();
  // Locking gives the test its own share of the advert, which keeps it alive through the reports
  // and the reload after dismissal.
  auto shown = provider->appOpenShows.at(0).lock();
  shown->ReportPresented();
  shown->ReportImpression();
  // The value does not fit in 32 bits, so it comes out whole only if it is carried as a 64-bit
  // number all the way to the log.
  shown->ReportPaid({"EUR", 1234567890123});
  Frames();
  EXPECT_TRUE(m.isShowingAd);
  EXPECT_TRUE(Logged("Displayed app open ad"));
  EXPECT_TRUE(Logged("Recorded ad impression"));
  EXPECT_TRUE(Logged("Received paid event. (currency: EUR, value: 1234567890123"));
  size_t loadsBefore = provider->appOpenLoads.size();
  shown->ReportDismissed();
  Frames();
  EXPECT_TRUE(Logged("Closed app open ad"));
  EXPECT_FALSE(m.isShowingAd);
  EXPECT_EQ(m.showedAd, 0) << "the same slot comes next";
  EXPECT_EQ(provider->appOpenLoads.size(), loadsBefore + 6) << "the whole pool reloads";
  // The reload has only been requested, so no slot holds an advert until a load finishes.
  EXPECT_FALSE(m.IsAdAvailable());
}

TEST_F(AdsTest, AFailureToPresentMovesToTheNextSlotAndWrapsFromTheLast) {
  Start();
  AppOpenAdManager& m = AppOpenAdManager::Instance();
  FillSlot(5);
  // Slot 5 is the last of six, so the step after a failure has to go to 0 and not to 6.
  m.showedAd = 5;
  m.ShowAdIfAvailable();
  auto shown = provider->appOpenShows.at(0).lock();
  shown->ReportFailedToPresent({"no surface"});
  Frames();
  EXPECT_TRUE(Logged("Failed to present the ad (reason: no surface)"));
  EXPECT_EQ(m.showedAd, 0);
  EXPECT_FALSE(m.isShowingAd);
}

TEST_F(AdsTest, AFailedLoadIsLoggedWithItsReasonAndLeavesTheSlotEmpty) {
  Start();
  // Request 2 is slot 2, since start-up asks in slot order.
  provider->FinishAppOpenLoad(2, false, "No fill");
  Frames();
  EXPECT_TRUE(Logged("Failed to load the ad. (reason: No fill)"));
  EXPECT_FALSE(AppOpenAdManager::Instance().ads[2]);
}

// [SECTION] The launch check

TEST_F(AdsTest, TheLaunchCheckLogsOneErrorNamingTheStatus) {
  struct Case {
    ads::DependencyStatus status;
    bool logged;
  };
  for (Case c : {Case{ads::DependencyStatus::Available, false},
                 Case{ads::DependencyStatus::UnavailableMissing, true},
                 Case{ads::DependencyStatus::UnavailablePermission, true}}) {
    SCOPED_TRACE(std::string(ads::DependencyStatusName(c.status)));
    Log::Clear();
    // Set before Start(), because the manager runs the checks as it starts. The first check
    // passes, so the error can come only from the second. The status is captured by value, since
    // this static list outlives the loop's variable.
    AdsManager::dependencyChecks = {{"fine", [] { return ads::DependencyStatus::Available; }},
                                    {"probe", [c] { return c.status; }}};
    Start();
    // Waits for the checks to finish; the frame after it lets their result reach the manager and
    // the log.
    ads::AppServices::Join();
    Frames();
    int errors = 0;
    for (auto& l : Log::All()) errors += l.rfind("error: ", 0) == 0;
    EXPECT_EQ(errors, c.logged ? 1 : 0);
    if (c.logged) {
      std::string line = "error: Could not resolve all app services dependencies: ";
      line += ads::DependencyStatusName(c.status);
      EXPECT_TRUE(Logged(line));
    }
    engine.LoadSceneNow("AdsOnly");  // the next case builds its own manager
    // The manager survives scene loads, so it has to be destroyed by hand or the next case would
    // reuse it and its checks. The roots are copied first, so destroying objects cannot disturb
    // the list being walked, and the frame after it completes the removal.
    std::vector<Transform*> kept = engine.scenes().PersistentScene().roots();
    for (Transform* t : kept) Destroy(t->gameObject());
    Frames();
  }
}

}  // namespace
}  // namespace sk
