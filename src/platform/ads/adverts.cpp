/*
 * Passes advert requests straight to one process-wide provider and brings its answers back through
 * one locked queue of steps. Report calls never touch an advert or its handlers themselves; they
 * post a step, and Deliver runs it on a later pass. With no provider set, loads and shows post a
 * failure through the same queue, so callers get their answer by the same route. Steps hold their
 * advert weakly, which leaves its lifetime to its owner.
 */
#include "platform/ads/adverts.h"

#include <mutex>
#include <utility>

namespace sk::ads {

namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> steps;
};

Queue& TheQueue() {
  static Queue q;
  return q;
}

// Unlike the queue, this pointer has no lock, so it belongs to the main thread.
std::unique_ptr<AdProvider>& TheProvider() {
  static std::unique_ptr<AdProvider> p;
  return p;
}

// Must outlive every queued step: a failed app-open load hands its callback this object's address.
const AdError kNoProvider{"No advert provider is configured"};

}  // namespace

// [SECTION] The queue

namespace Adverts {

// The old provider is destroyed here, but steps it has already posted stay queued.
void SetProvider(std::unique_ptr<AdProvider> provider) {
  TheProvider() = std::move(provider);
}

// Borrowed: the pointer is good until the next SetProvider or Reset.
AdProvider* Provider() {
  return TheProvider().get();
}

void Post(std::function<void()> step) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.steps.push_back(std::move(step));
}

void Deliver(float seconds) {
  // The provider goes first, so whatever it reports during this update is delivered in the same
  // frame.
  if (AdProvider* p = Provider()) p->Update(seconds);
  // Steps posted while delivering (a handler that reloads) wait for the next frame, so one
  // delivery always ends.
  std::vector<std::function<void()>> now;
  {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    // The swap empties the queue under the lock and the steps run after it is released. A handler
    // that posts would otherwise lock a mutex its own thread already holds.
    now.swap(q.steps);
  }
  for (auto& step : now) step();
}

bool Showing() {
  AdProvider* p = Provider();
  return p && p->Showing();
}

void Reset() {
  // The provider goes before the queue is cleared, so anything its destructor posts is dropped
  // too.
  TheProvider().reset();
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.steps.clear();
}

}  // namespace Adverts

// [SECTION] Rewarded adverts

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
  // The constructor is private, so make_shared can't reach it. The shared_ptr must exist before
  // any load, show or report, which rely on shared_from_this or weak_from_this.
  return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(unitId)));
}

void RewardedAd::LoadAd(const AdRequest&) {
  if (AdProvider* p = Adverts::Provider())
    p->LoadRewarded(shared_from_this());
  else
    ReportLoadFailed(kNoProvider);
}

void RewardedAd::Show() {
  // A shown advert is spent: it has to be loaded again before the next show.
  bool wasLoaded = loaded_;
  // Cleared before the provider is asked, so even a show that fails uses up the load.
  loaded_ = false;
  AdProvider* p = Adverts::Provider();
  if (!wasLoaded || !p) {
    ReportFailedToShow(AdError{!p ? kNoProvider.message : "The advert is not loaded"});
    return;
  }
  p->ShowRewarded(shared_from_this());
}

// Each report holds the advert only weakly: an advert its owner dropped hears nothing more.
#define SK_ADS_POST(body)                    \
  Adverts::Post([weak = weak_from_this()] {  \
    if (auto self = weak.lock()) self->body; \
  })

// The flag changes inside the step, not here, because a provider may call this from another thread
// while the game reads IsLoaded().
void RewardedAd::ReportLoaded() {
  Adverts::Post([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->loaded_ = true;
  });
}
// Fires no event and drops the error; the game sees the result as IsLoaded() staying false.
void RewardedAd::ReportLoadFailed(AdError) {
  Adverts::Post([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->loaded_ = false;
  });
}
void RewardedAd::ReportOpening() {
  SK_ADS_POST(OnAdOpening.Invoke(*self));
}
void RewardedAd::ReportFailedToShow(AdError error) {
  Adverts::Post([weak = weak_from_this(), error = std::move(error)] {
    if (auto self = weak.lock()) self->OnAdFailedToShow.Invoke(*self, error);
  });
}
void RewardedAd::ReportReward(Reward reward) {
  Adverts::Post([weak = weak_from_this(), reward = std::move(reward)] {
    if (auto self = weak.lock()) self->OnUserEarnedReward.Invoke(*self, reward);
  });
}
void RewardedAd::ReportClosed() {
  SK_ADS_POST(OnAdClosed.Invoke(*self));
}

// [SECTION] App-open adverts

void AppOpenAd::Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback callback) {
  auto ad = Make(unitId, orientation);
  // Without a provider the advert just made is dropped and the callback gets null with the error,
  // still through the queue and not from inside this call.
  if (AdProvider* p = Adverts::Provider()) {
    p->LoadAppOpen(std::move(ad), std::move(callback));
    return;
  }
  Adverts::Post([callback = std::move(callback)] { callback(nullptr, &kNoProvider); });
}

std::shared_ptr<AppOpenAd> AppOpenAd::Make(std::string unitId, ScreenOrientation orientation) {
  return std::shared_ptr<AppOpenAd>(new AppOpenAd(std::move(unitId), orientation));
}

// Keeps no loaded flag, unlike a rewarded advert: whether it can be shown is left to the provider.
void AppOpenAd::Show() {
  if (AdProvider* p = Adverts::Provider())
    p->ShowAppOpen(shared_from_this());
  else
    ReportFailedToPresent(kNoProvider);
}

void AppOpenAd::ReportPresented() {
  SK_ADS_POST(OnAdDidPresentFullScreenContent.Invoke(*self));
}
void AppOpenAd::ReportDismissed() {
  SK_ADS_POST(OnAdDidDismissFullScreenContent.Invoke(*self));
}
void AppOpenAd::ReportFailedToPresent(AdError error) {
  Adverts::Post([weak = weak_from_this(), error = std::move(error)] {
    if (auto self = weak.lock()) self->OnAdFailedToPresentFullScreenContent.Invoke(*self, error);
  });
}
void AppOpenAd::ReportImpression() {
  SK_ADS_POST(OnAdDidRecordImpression.Invoke(*self));
}
void AppOpenAd::ReportPaid(AdValue value) {
  Adverts::Post([weak = weak_from_this(), value = std::move(value)] {
    if (auto self = weak.lock()) self->OnAdPaid.Invoke(*self, value);
  });
}

#undef SK_ADS_POST

}  // namespace sk::ads
