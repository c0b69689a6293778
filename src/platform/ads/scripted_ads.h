// A provider that does nothing by itself: it notes every load and show, and the test decides
// what each one does through the advert's Report* calls (or FinishAppOpenLoad).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/adverts.h"

namespace sk::ads {

class ScriptedAdProvider : public AdProvider {
 public:
  struct AppOpenLoad {
    std::shared_ptr<AppOpenAd> ad;
    AppOpenAd::LoadCallback callback;
    bool finished = false;
  };

  std::vector<std::weak_ptr<RewardedAd>> rewardedLoads;  // every load, in order
  std::vector<std::weak_ptr<RewardedAd>> rewardedShows;
  std::vector<AppOpenLoad> appOpenLoads;
  std::vector<std::weak_ptr<AppOpenAd>> appOpenShows;
  bool showing = false;  // what Showing() answers

  void LoadRewarded(std::shared_ptr<RewardedAd> ad) override { rewardedLoads.push_back(ad); }
  void ShowRewarded(std::shared_ptr<RewardedAd> ad) override { rewardedShows.push_back(ad); }
  void LoadAppOpen(std::shared_ptr<AppOpenAd> ad, AppOpenAd::LoadCallback callback) override {
    appOpenLoads.push_back({std::move(ad), std::move(callback)});
  }
  void ShowAppOpen(std::shared_ptr<AppOpenAd> ad) override { appOpenShows.push_back(ad); }
  bool Showing() const override { return showing; }

  /// Completes load i at the next delivery: with its advert, or with an error.
  void FinishAppOpenLoad(size_t i, bool ok, std::string error = "No fill") {
    AppOpenLoad& l = appOpenLoads.at(i);
    l.finished = true;
    Adverts::Post([ad = ok ? l.ad : nullptr, cb = l.callback, error = AdError{error}] {
      cb(ad, ad ? nullptr : &error);
    });
  }
  /// How many loads of this unit are waiting to be finished.
  int PendingAppOpenLoads(const std::string& unitId) const {
    int n = 0;
    for (auto& l : appOpenLoads) n += !l.finished && l.ad->unitId() == unitId;
    return n;
  }
};

}  // namespace sk::ads
