// The advert manager: the pool of rewarded adverts and their payouts, the app-open adverts
// shown when the app comes back to the foreground, and the app-services check at launch.
// The first manager to come alive is the one everybody reaches; after the first scene load it
// survives every scene change, so the menu's and the match's buttons share one pool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/adverts.h"
#include "platform/ads/app_services.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace sk {

class AdsManager : public Behaviour {
 public:
  static AdsManager* Instance() { return instance_.get(); }

  // Set by the scene builder.
  std::vector<std::string> rewardedIds;

  std::vector<std::shared_ptr<ads::RewardedAd>> rewardedAds;
  int showedRewarded = 0;
  std::string rewardType;
  bool adShowing = false;

  /// What the launch check looks at (set by the app before the first scene).
  static std::vector<ads::DependencyCheck> dependencyChecks;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowRewardedAd(const std::string& type);
  void RequestRewardedAd(int id);

  void HandleUserEarnedReward(ads::RewardedAd& sender, const ads::Reward& reward);
  void HandleRewardedAdOpening(ads::RewardedAd& sender);
  void HandleRewardedAdFailedToShow(ads::RewardedAd& sender, const ads::AdError& error);
  void HandleRewardedAdClosed(ads::RewardedAd& sender);
  void OnAppStateChanged(bool foreground);
  void SceneLoaded(const std::string& scene);

  /// The payout of a reward type: 10 for "free", 5 for "2x", else 0.
  static int Payout(const std::string& type);

 private:
  static Ref<AdsManager> instance_;
  int sceneListener_ = -1;
  int appStateListener_ = -1;
};

/// The app-open adverts: six slots filled from six unit ids, the next one shown when the app
/// comes back to the foreground. One instance for the life of the process.
class AppOpenAdManager {
 public:
  static AppOpenAdManager& Instance();
  /// Forgets everything (a new engine in the same process: tests).
  static void Reset();

  std::vector<std::string> appOpenAdsIds;
  std::vector<std::shared_ptr<ads::AppOpenAd>> ads;
  int showedAd = 0;
  bool isShowingAd = false;

  /// The six unit ids the first load takes (set from the settings).
  static std::vector<std::string> configuredIds;

  void LoadAd();
  bool IsAdAvailable() const;
  void ShowAdIfAvailable();

  void HandleAdDidPresentFullScreenContent(ads::AppOpenAd& sender);
  void HandleAdDidDismissFullScreenContent(ads::AppOpenAd& sender);
  void HandleAdFailedToPresentFullScreenContent(ads::AppOpenAd& sender, const ads::AdError& error);
  void HandleAdDidRecordImpression(ads::AppOpenAd& sender);
  void HandlePaidEvent(ads::AppOpenAd& sender, const ads::AdValue& value);
};

/// The six app-open unit ids and the rewarded pool's ids made from the configured unit ids.
std::vector<std::string> AppOpenUnitIds(const std::string& base);
std::vector<std::string> RewardedUnitIds(const std::string& base);

void RegisterAdsExposure();

}  // namespace sk
