/*
 * Plays the part of an advert network with a clock, a seeded random generator and one on-screen
 * slot. Loads wait in a list until Update moves the clock past their due time, then a draw decides
 * whether they fill. A show takes the slot, or fails if it is taken or the draw goes against it,
 * and holds it until CloseShowing. Update also runs the countdown and pays the reward, while the
 * presenter, which may be null, only displays.
 */
#include "platform/ads/house_ads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"

namespace sk::ads {

namespace {
// NaN and both infinities become 0, so an infinite rate means never, not always.
float Clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
float NonNegative(float v) {
  return std::isfinite(v) ? std::max(0.f, v) : 0.f;
}
}  // namespace

HouseAdProvider::HouseAdProvider(HouseAdSettings settings,
                                 std::unique_ptr<HouseAdPresenter> presenter)
    : settings_(settings), presenter_(std::move(presenter)), random_(settings.seed) {
  // Cleaned once here, so the rest of the class can count on rates from 0 to 1 and finite times of
  // at least 0.
  settings_.fillRate = Clamp01(settings_.fillRate);
  settings_.failureRate = Clamp01(settings_.failureRate);
  settings_.latencySeconds = NonNegative(settings_.latencySeconds);
  settings_.rewardedSeconds = NonNegative(settings_.rewardedSeconds);
  settings_.appOpenSeconds = NonNegative(settings_.appOpenSeconds);
}

HouseAdProvider::~HouseAdProvider() {
  if (showing_.active && presenter_) presenter_->Close();
}

// Certain outcomes return before the generator is touched, so rates of exactly 0 or 1 leave the
// seeded sequence where it was.
bool HouseAdProvider::Draw(float probability) {
  if (probability >= 1) return true;
  if (probability <= 0) return false;
  return std::uniform_real_distribution<float>(0.f, 1.f)(random_) < probability;
}

// [SECTION] Loads: each finishes after the latency, filled or not

void HouseAdProvider::LoadRewarded(std::shared_ptr<RewardedAd> ad) {
  // Kept as a weak pointer: a rewarded advert its owner drops while loading is not kept alive.
  loads_.push_back({clock_ + settings_.latencySeconds, ad, nullptr, nullptr});
}

void HouseAdProvider::LoadAppOpen(std::shared_ptr<AppOpenAd> ad, AppOpenAd::LoadCallback callback) {
  // Held strongly, since the caller has no pointer to this advert until the callback delivers it.
  loads_.push_back({clock_ + settings_.latencySeconds, {}, std::move(ad), std::move(callback)});
}

// [SECTION] Shows

void HouseAdProvider::ShowRewarded(std::shared_ptr<RewardedAd> ad) {
  if (showing_.active) {
    ad->ReportFailedToShow({"Another advert is showing"});
    return;
  }
  // A failure rate of 0.25 gives Draw(0.75), so three shows in four succeed on average.
  if (!Draw(1 - settings_.failureRate)) {
    ad->ReportFailedToShow({"The advert could not be shown"});
    return;
  }
  showing_ = {true, true, false, settings_.rewardedSeconds, ad, nullptr};
  ad->ReportOpening();
  if (presenter_) {
    presenter_->Open(HouseAdPresenter::Kind::Rewarded, nextCreative_, showing_.remaining,
                     [this] { CloseShowing(); });
  }
  // Both kinds of advert share this counter, which runs 0, 1, 2, 3, 0; a failed show does not
  // advance it.
  nextCreative_ = (nextCreative_ + 1) % kCreatives;
}

void HouseAdProvider::ShowAppOpen(std::shared_ptr<AppOpenAd> ad) {
  if (showing_.active) {
    ad->ReportFailedToPresent({"Another advert is showing"});
    return;
  }
  if (!Draw(1 - settings_.failureRate)) {
    ad->ReportFailedToPresent({"The advert could not be presented"});
    return;
  }
  showing_ = {true, false, false, settings_.appOpenSeconds, nullptr, ad};
  ad->ReportPresented();
  ad->ReportImpression();
  // House adverts earn nothing; the event still comes, as a network's would.
  ad->ReportPaid({"USD", 0});
  if (presenter_) {
    presenter_->Open(HouseAdPresenter::Kind::AppOpen, nextCreative_, showing_.remaining,
                     [this] { CloseShowing(); });
  }
  nextCreative_ = (nextCreative_ + 1) % kCreatives;
}

void HouseAdProvider::CloseShowing() {
  if (!showing_.active) return;
  OnScreen s = std::move(showing_);
  // The slot is emptied before the presenter is told, so a close call made from inside Close()
  // finds nothing active and returns.
  showing_ = {};
  if (presenter_) presenter_->Close();
  if (s.rewardedAd) s.rewardedAd->ReportClosed();
  if (s.appOpenAd) s.appOpenAd->ReportDismissed();
}

// [SECTION] Time

void HouseAdProvider::Update(float seconds) {
  // A bad frame time counts as 0, so the clock never runs backwards.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  clock_ += seconds;

  // Finished loads, in the order they were asked for.
  std::vector<PendingLoad> due;
  // Loads still waiting move to the front and due ones to the back, each group in its old order.
  // With a latency of 1, loads asked for at 2.0 and 2.5 fall due at 3.0 and 3.5; at 3.2 only the
  // first is taken.
  auto split = std::stable_partition(loads_.begin(), loads_.end(),
                                     [&](const PendingLoad& l) { return l.at > clock_; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(loads_.end()));
  loads_.erase(split, loads_.end());
  for (PendingLoad& l : due) {
    // Drawn before the weak pointer is checked, so a dropped advert still uses its turn in the
    // sequence.
    bool filled = Draw(settings_.fillRate);
    if (auto r = l.rewarded.lock()) {
      if (filled)
        r->ReportLoaded();
      else
        r->ReportLoadFailed({"No fill"});
    } else if (l.appOpen && l.callback) {
      // Deliver empties the queue after this update, so the callback runs in the same frame. The
      // error is static because the callback receives its address.
      Adverts::Post([ad = filled ? l.appOpen : nullptr, cb = std::move(l.callback)] {
        static const AdError kNoFill{"No fill"};
        cb(ad, ad ? nullptr : &kNoFill);
      });
    }
  }

  if (!showing_.active) return;
  showing_.remaining = std::max(0.f, showing_.remaining - seconds);
  if (presenter_) presenter_->SetRemaining(showing_.remaining);
  // Remaining stays at 0 until the player closes the advert, so `paid` keeps later frames from
  // paying again.
  if (showing_.rewarded && !showing_.paid && showing_.remaining <= 0) {
    showing_.paid = true;
    showing_.rewardedAd->ReportReward({"coins", 10});
  }
}

}  // namespace sk::ads
