// The adverts service the game speaks to: rewarded adverts created for a unit id, app-open
// adverts loaded for a unit id and an orientation, a default request, and the events of each.
//
// An advert never calls the game directly. Whatever the provider reports — a load finished,
// an advert opened, a reward earned — is queued and delivered on the main thread at one fixed
// point of the frame (Adverts::Deliver, step 1), so a handler may write the profile and touch
// scene objects, and a provider may report from any thread.
//
// The provider behind the adverts is replaceable: the house provider shows the studio's own
// adverts (house_ads.h), a scripted one lets a test decide every load and show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sk::ads {

/// A request with no options: the default request.
struct AdRequest {};
inline AdRequest DefaultRequest() {
  return {};
}

struct AdError {
  std::string message;
};

/// What a rewarded advert says it pays (the game has its own payout table).
struct Reward {
  std::string type;
  double amount = 0;
};

/// What an advert earned its publisher.
struct AdValue {
  std::string currencyCode;
  int64_t value = 0;
};

enum class ScreenOrientation { Landscape, Portrait };

/// Listeners called in the order they were added.
template <class... Args>
class AdEvent {
 public:
  void operator+=(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
  void Invoke(Args... args) {
    auto copy = listeners_;  // a listener may subscribe more
    for (auto& fn : copy) fn(args...);
  }
  void Clear() { listeners_.clear(); }
  size_t size() const { return listeners_.size(); }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  static std::shared_ptr<RewardedAd> Create(std::string unitId);

  const std::string& unitId() const { return unitId_; }
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  void Show();

  AdEvent<RewardedAd&, const Reward&> OnUserEarnedReward;
  AdEvent<RewardedAd&> OnAdOpening;
  AdEvent<RewardedAd&, const AdError&> OnAdFailedToShow;
  AdEvent<RewardedAd&> OnAdClosed;

  // What a provider reports (any thread); each reaches the game at the next delivery.
  void ReportLoaded();
  void ReportLoadFailed(AdError error);
  void ReportOpening();
  void ReportFailedToShow(AdError error);
  void ReportReward(Reward reward);
  void ReportClosed();

 private:
  explicit RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}
  std::string unitId_;
  bool loaded_ = false;  // main thread only
};

class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
  /// Starts a load; the callback gets the advert, or null and an error, at a later delivery.
  static void Load(const std::string& unitId, ScreenOrientation orientation,
                   const AdRequest& request, LoadCallback callback);
  /// An advert as a provider hands it out (providers only).
  static std::shared_ptr<AppOpenAd> Make(std::string unitId, ScreenOrientation orientation);

  const std::string& unitId() const { return unitId_; }
  ScreenOrientation orientation() const { return orientation_; }
  void Show();

  AdEvent<AppOpenAd&> OnAdDidPresentFullScreenContent;
  AdEvent<AppOpenAd&> OnAdDidDismissFullScreenContent;
  AdEvent<AppOpenAd&, const AdError&> OnAdFailedToPresentFullScreenContent;
  AdEvent<AppOpenAd&> OnAdDidRecordImpression;
  AdEvent<AppOpenAd&, const AdValue&> OnAdPaid;

  void ReportPresented();
  void ReportDismissed();
  void ReportFailedToPresent(AdError error);
  void ReportImpression();
  void ReportPaid(AdValue value);

 private:
  AppOpenAd(std::string unitId, ScreenOrientation orientation)
      : unitId_(std::move(unitId)), orientation_(orientation) {}
  std::string unitId_;
  ScreenOrientation orientation_;
};

/// Where adverts come from. Calls arrive on the main thread; results go back through the
/// advert's Report* calls (or the load callback, through Adverts::Post).
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  virtual void LoadRewarded(std::shared_ptr<RewardedAd> ad) = 0;
  virtual void ShowRewarded(std::shared_ptr<RewardedAd> ad) = 0;
  virtual void LoadAppOpen(std::shared_ptr<AppOpenAd> ad, AppOpenAd::LoadCallback callback) = 0;
  virtual void ShowAppOpen(std::shared_ptr<AppOpenAd> ad) = 0;
  /// Once per frame before the queued events are delivered; `seconds` is the frame's time.
  virtual void Update(float /*seconds*/) {}
  /// True while an advert covers the game.
  virtual bool Showing() const { return false; }
};

namespace Adverts {
/// Replaces the provider (null: no provider, every load fails).
void SetProvider(std::unique_ptr<AdProvider> provider);
AdProvider* Provider();
/// Queues a step for the main thread's next delivery (any thread).
void Post(std::function<void()> step);
/// Step 1 of the frame: the provider's update, then every queued step in order.
void Deliver(float seconds);
/// An advert is on screen now.
bool Showing();
/// Drops the provider and anything queued (tests, engine shutdown).
void Reset();
}  // namespace Adverts

}  // namespace sk::ads
