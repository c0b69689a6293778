/*
 * Keeps a pool of rewarded adverts and a row of app-open adverts loaded, shows them on request or
 * on return to the foreground, and pays out money. ShowRewardedAd() notes the type and the slot;
 * the advert's own events do the rest, the reward event paying by the noted type and the close
 * event reloading the noted slot. The app-open callbacks look up their single instance anew on
 * each event, so none of them holds a pointer to it. Start() has to run before anything can be
 * shown, since it builds the pool and begins the first loads.
 */
#include "ads/ads_manager.h"

#include <memory>
#include <string>

#include "frontend/menu.h"
#include "match/offline.h"
#include "platform/core/app_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/device/device.h"
#include "profile/profile.h"

namespace sk {

Ref<AdsManager> AdsManager::instance_;
std::vector<ads::DependencyCheck> AdsManager::dependencyChecks;

// [SECTION] Coming alive and start-up

void AdsManager::Awake() {
  if (!instance_) instance_ = Ref<AdsManager>(this);
}

void AdsManager::Start() {
  // The engine unloads a scene before it announces the next one, so waiting for the first
  // load event would lose the manager with its first scene: it is kept from the start.
  DontDestroyOnLoad(gameObject());
  sceneListener_ = Engine::Get().scenes().AddSceneLoadedListener(
      [self = Ref<AdsManager>(this)](const std::string& scene) {
        if (AdsManager* m = self.get()) m->SceneLoaded(scene);
      });

  // Slot i of the pool belongs to rewardedIds[i]; showedRewarded and RequestRewardedAd() count by
  // the same index.
  rewardedAds.clear();
  for (const std::string& id : rewardedIds) {
    auto ad = ads::RewardedAd::Create(id);
    // The handlers hold a Ref and look it up on each event, so an event that arrives after the
    // manager is gone does nothing.
    Ref<AdsManager> self(this);
    ad->OnUserEarnedReward += [self](ads::RewardedAd& a, const ads::Reward& r) {
      if (AdsManager* m = self.get()) m->HandleUserEarnedReward(a, r);
    };
    ad->OnAdOpening += [self](ads::RewardedAd& a) {
      if (AdsManager* m = self.get()) m->HandleRewardedAdOpening(a);
    };
    ad->OnAdFailedToShow += [self](ads::RewardedAd& a, const ads::AdError& e) {
      if (AdsManager* m = self.get()) m->HandleRewardedAdFailedToShow(a, e);
    };
    ad->OnAdClosed += [self](ads::RewardedAd& a) {
      if (AdsManager* m = self.get()) m->HandleRewardedAdClosed(a);
    };
    rewardedAds.push_back(std::move(ad));
  }
  RequestRewardedAd(-1);
  AppOpenAdManager::Instance().LoadAd();

  appStateListener_ = AppState::Subscribe([self = Ref<AdsManager>(this)](bool foreground) {
    if (AdsManager* m = self.get()) m->OnAppStateChanged(foreground);
  });

  ads::AppServices::CheckAndFixDependenciesAsync(
      dependencyChecks, [](ads::DependencyStatus status) {
        // On the worker: only the status is read; the line is logged on the main thread.
        if (status == ads::DependencyStatus::Available) {
          (void)ads::AppServices::DefaultInstance();
          return;
        }
        std::string line = "Could not resolve all app services dependencies: " +
                           std::string(ads::DependencyStatusName(status));
        ads::Adverts::Post([line] { Log::Error(line); });
      });
}

void AdsManager::OnDestroy() {
  // At shutdown the engine may be gone before this object, and its scene listeners with it.
  if (Engine::Exists()) {
    if (sceneListener_ >= 0) Engine::Get().scenes().RemoveSceneLoadedListener(sceneListener_);
  }
  if (appStateListener_ >= 0) AppState::Unsubscribe(appStateListener_);
  // Back to -1, the mark for "not subscribed", which is also what the tests above see when Start()
  // never ran.
  sceneListener_ = appStateListener_ = -1;
}

void AdsManager::SceneLoaded(const std::string&) {
  DontDestroyOnLoad(gameObject());
}

// [SECTION] Rewarded adverts

void AdsManager::RequestRewardedAd(int id) {
  if (id == -1) {
    for (auto& ad : rewardedAds) ad->LoadAd(ads::DefaultRequest());
    return;
  }
  // The size is compared as an int, so an id is checked against both ends before it becomes an
  // unsigned index.
  if (id < 0 || id >= int(rewardedAds.size())) return;
  rewardedAds[size_t(id)]->LoadAd(ads::DefaultRequest());
}

void AdsManager::ShowRewardedAd(const std::string& type) {
  // Noted before the checks below, because the reward event carries no type of ours:
  // HandleUserEarnedReward() pays by this field.
  rewardType = type;
  if (!Net::IsInternetReachable()) return;
  // The first loaded slot is shown, and the empty ones passed on the way are requested again. With
  // slot 0 empty and slot 1 loaded, slot 0 starts loading and slot 1 is shown; with none loaded,
  // every slot is requested and nothing is shown.
  for (size_t i = 0; i < rewardedAds.size(); ++i) {
    if (rewardedAds[i]->IsLoaded()) {
      showedRewarded = int(i);
      // Set ahead of Show(), so that a failure event raised during the call still has the last
      // word and leaves it false.
      adShowing = true;
      rewardedAds[i]->Show();
      return;
    }
    RequestRewardedAd(int(i));
  }
}

int AdsManager::Payout(const std::string& type) {
  if (type == "free") return 10;
  if (type == "2x") return 5;
  return 0;
}

void AdsManager::HandleUserEarnedReward(ads::RewardedAd&, const ads::Reward&) {
  int amount = Payout(rewardType);
  // A type without a payout ends here, so neither the profile nor the menu or match is touched.
  if (amount == 0) return;
  Profile(Engine::Get().store()).AddMoney(amount);
  if (rewardType == "free") {
    if (Menu* menu = Menu::Instance()) menu->UpdateMoney();
  } else if (Offline* match = Offline::Instance()) {
    // Only "2x" gets this far, as the other paying type is handled above. The money is already in
    // the profile when the match is told.
    match->MenuBtnWatchedRewarded();
  }
}

void AdsManager::HandleRewardedAdOpening(ads::RewardedAd&) {
  adShowing = true;
}

void AdsManager::HandleRewardedAdFailedToShow(ads::RewardedAd&, const ads::AdError&) {
  adShowing = false;
}

void AdsManager::HandleRewardedAdClosed(ads::RewardedAd&) {
  adShowing = false;
  // A shown advert is spent, so its slot is filled again for the next request.
  RequestRewardedAd(showedRewarded);
}

// [SECTION] App state

void AdsManager::OnAppStateChanged(bool foreground) {
  Log::Info(std::string("App State is ") + (foreground ? "Foreground" : "Background"));
  if (foreground) AppOpenAdManager::Instance().ShowAdIfAvailable();
}

// [SECTION] App-open adverts

std::vector<std::string> AppOpenAdManager::configuredIds = AppOpenUnitIds("");

namespace {
// Gives access to the slot without creating a manager, which lets callbacks ask whether one
// exists; Instance() would make a new one.
std::unique_ptr<AppOpenAdManager>& AppOpenSlot() {
  static std::unique_ptr<AppOpenAdManager> m;
  return m;
}
}  // namespace

AppOpenAdManager& AppOpenAdManager::Instance() {
  auto& m = AppOpenSlot();
  if (!m) m = std::make_unique<AppOpenAdManager>();
  return *m;
}

void AppOpenAdManager::Reset() {
  AppOpenSlot().reset();
}

void AppOpenAdManager::LoadAd() {
  // The configured ids are copied only while the list is empty, so a change to configuredIds after
  // the first load has no effect on this instance.
  if (appOpenAdsIds.empty()) appOpenAdsIds = configuredIds;
  // Every slot is emptied, loaded or not, and each is then filled by its own callback; until one
  // answers, IsAdAvailable() is false.
  ads.assign(appOpenAdsIds.size(), nullptr);
  for (size_t i = 0; i < appOpenAdsIds.size(); ++i) {
    ads::AppOpenAd::Load(
        appOpenAdsIds[i], ads::ScreenOrientation::Landscape, ads::DefaultRequest(),
        [i](std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error) {
          // The manager lives as long as the process; a reset one hears nothing more.
          if (!AppOpenSlot()) return;
          AppOpenAdManager& m = *AppOpenSlot();
          if (!ad) {
            Log::Info("Failed to load the ad. (reason: " + (error ? error->message : "") + ")");
            return;
          }
          // The slots may have been resized between the request and its answer, so the index is
          // checked again.
          if (i >= m.ads.size()) return;
          m.ads[i] = ad;
          // These handlers capture neither the advert nor the manager, so the advert does not keep
          // itself alive: clearing its slot lets go of the manager's share.
          ad->OnAdDidPresentFullScreenContent += [](ads::AppOpenAd& a) {
            if (AppOpenSlot()) AppOpenSlot()->HandleAdDidPresentFullScreenContent(a);
          };
          ad->OnAdDidDismissFullScreenContent += [](ads::AppOpenAd& a) {
            if (AppOpenSlot()) AppOpenSlot()->HandleAdDidDismissFullScreenContent(a);
          };
          ad->OnAdFailedToPresentFullScreenContent += [](ads::AppOpenAd& a, const ads::AdError& e) {
            if (AppOpenSlot()) AppOpenSlot()->HandleAdFailedToPresentFullScreenContent(a, e);
          };
          ad->OnAdDidRecordImpression += [](ads::AppOpenAd& a) {
            if (AppOpenSlot()) AppOpenSlot()->HandleAdDidRecordImpression(a);
          };
          ad->OnAdPaid += [](ads::AppOpenAd& a, const ads::AdValue& v) {
            if (AppOpenSlot()) AppOpenSlot()->HandlePaidEvent(a, v);
          };
        });
  }
}

bool AppOpenAdManager::IsAdAvailable() const {
  for (auto& ad : ads)
    if (ad) return true;
  return false;
}

void AppOpenAdManager::ShowAdIfAvailable() {
  bool available = IsAdAvailable();
  Log::Info(std::string(available ? "True" : "False") + " " + (isShowingAd ? "True" : "False"));
  if (!available || isShowingAd) return;
  // IsAdAvailable() is content with any filled slot, but only slot showedAd is ever shown, so that
  // one needs its own test.
  if (showedAd < 0 || showedAd >= int(ads.size()) || !ads[size_t(showedAd)]) return;
  // isShowingAd is not set here; it turns true when the advert reports that it is on the screen.
  ads[size_t(showedAd)]->Show();
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent(ads::AppOpenAd&) {
  Log::Info("Displayed app open ad");
  isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent(ads::AppOpenAd&) {
  Log::Info("Closed app open ad");
  if (showedAd >= 0 && showedAd < int(ads.size())) ads[size_t(showedAd)] = nullptr;
  isShowingAd = false;
  LoadAd();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(ads::AppOpenAd&,
                                                                const ads::AdError& error) {
  Log::Info("Failed to present the ad (reason: " + error.message + ")");
  if (showedAd >= 0 && showedAd < int(ads.size())) ads[size_t(showedAd)] = nullptr;
  int n = int(appOpenAdsIds.size());
  // A failure passes the turn to the next slot, wrapping at the end: with six ids, 4 goes to 5 and
  // 5 to 0. Without ids the remainder would divide by zero, hence the test.
  showedAd = n > 0 ? (showedAd + 1) % n : 0;
  LoadAd();
}

void AppOpenAdManager::HandleAdDidRecordImpression(ads::AppOpenAd&) {
  Log::Info("Recorded ad impression");
}

void AppOpenAdManager::HandlePaidEvent(ads::AppOpenAd&, const ads::AdValue& value) {
  Log::Info("Received paid event. (currency: " + value.currencyCode +
            ", value: " + std::to_string(value.value));
}

// [SECTION] Unit ids

std::vector<std::string> AppOpenUnitIds(const std::string& base) {
  std::string b = base.empty() ? "spotkick-house-app-open" : base;
  std::vector<std::string> ids;
  // Numbered from 1, while the slots count from 0: slot 0 loads the id ending in "/1" and slot 5
  // the one ending in "/6".
  for (int i = 1; i <= 6; ++i) ids.push_back(b + "/" + std::to_string(i));
  return ids;
}

std::vector<std::string> RewardedUnitIds(const std::string& base) {
  std::string b = base.empty() ? "spotkick-house-rewarded" : base;
  // The length of this list sets the size of the rewarded pool wherever it is used as rewardedIds,
  // since Start() makes one advert per id.
  return {b + "/1", b + "/2", b + "/3"};
}

}  // namespace sk
