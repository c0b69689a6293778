// The studio's own adverts, for desktops where no advert network exists: a load takes
// `latencySeconds` and fills with `fillRate`; a show fails with `failureRate`; a shown advert
// covers the game until the player closes it. A rewarded advert pays when its countdown ends;
// closed before that it pays nothing. The provider keeps time and decides; what the player sees
// is drawn by a presenter the game supplies (the overlay is the game's content).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/adverts.h"

namespace sk::ads {

struct HouseAdSettings {
  float fillRate = 1.0f;
  float failureRate = 0.0f;
  float latencySeconds = 1.0f;
  float rewardedSeconds = 15.0f;
  float appOpenSeconds = 5.0f;
  uint64_t seed = 1;
};

/// Draws an advert over the game while it shows.
class HouseAdPresenter {
 public:
  enum class Kind { Rewarded, AppOpen };
  virtual ~HouseAdPresenter() = default;
  /// The advert comes on screen; `onClose` is what the close button calls.
  virtual void Open(Kind kind, int creative, float seconds, std::function<void()> onClose) = 0;
  /// Seconds left on the countdown (0: done, the reward is earned).
  virtual void SetRemaining(float seconds) = 0;
  virtual void Close() = 0;
};

class HouseAdProvider : public AdProvider {
 public:
  HouseAdProvider(HouseAdSettings settings, std::unique_ptr<HouseAdPresenter> presenter);
  ~HouseAdProvider() override;

  void LoadRewarded(std::shared_ptr<RewardedAd> ad) override;
  void ShowRewarded(std::shared_ptr<RewardedAd> ad) override;
  void LoadAppOpen(std::shared_ptr<AppOpenAd> ad, AppOpenAd::LoadCallback callback) override;
  void ShowAppOpen(std::shared_ptr<AppOpenAd> ad) override;
  void Update(float seconds) override;
  bool Showing() const override { return showing_.active; }

  /// The player presses close (the presenter's button calls this).
  void CloseShowing();
  /// Seconds left on the advert showing now (0 when none or done).
  float remaining() const { return showing_.active ? showing_.remaining : 0; }

  /// How many different studio games the adverts promote.
  static constexpr int kCreatives = 4;

 private:
  bool Draw(float probability);

  struct PendingLoad {
    float at;
    std::weak_ptr<RewardedAd> rewarded;
    std::shared_ptr<AppOpenAd> appOpen;
    AppOpenAd::LoadCallback callback;
  };
  struct OnScreen {
    bool active = false;
    bool rewarded = false;
    bool paid = false;
    float remaining = 0;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<AppOpenAd> appOpenAd;
  };

  HouseAdSettings settings_;
  std::unique_ptr<HouseAdPresenter> presenter_;
  std::mt19937_64 random_;
  float clock_ = 0;
  int nextCreative_ = 0;
  std::vector<PendingLoad> loads_;
  OnScreen showing_;
};

}  // namespace sk::ads
