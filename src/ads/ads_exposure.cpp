// What the driver sees of the advert manager, and of the app-open adverts through it.
#include <string>

#include "ads/ads_manager.h"
#include "platform/core/exposure.h"
#include "platform/core/exposure_values.h"

namespace sk {

void RegisterAdsExposure() {
  using A = AdsManager;
  // The instance comes through a function because RunApp registers this before the first scene is
  // loaded, when no manager has come alive and a stored pointer would be null.
  ExposureBuilder<A>("AdsManager", [] { return AdsManager::Instance(); })
      .Op("ShowRewardedAd",
          [](A& a, const Json& args) -> ExposureReply {
            std::string type;
            if (!expose::Arg(args, 0, type)) return expose::BadArgs("[type]");
            a.ShowRewardedAd(type);
            return {};
          })
      .Op("RequestRewardedAd",
          [](A& a, const Json& args) -> ExposureReply {
            int id = 0;
            // RequestRewardedAd() sorts the id out itself: -1 loads every slot, and an id outside
            // the pool requests nothing, though the reply is the same.
            if (!expose::Arg(args, 0, id)) return expose::BadArgs("[id]");
            a.RequestRewardedAd(id);
            return {};
          })
      .Field("rewardType", &A::rewardType)
      .Field("adShowing", &A::adShowing)
      .Field("showedRewarded", &A::showedRewarded)
      .Field("rewardedIds", [](A& a) { return Json(a.rewardedIds); })
      .Field("rewardedLoaded",
             [](A& a) {
               Json out = Json::array();
               for (auto& ad : a.rewardedAds) out.push_back(ad && ad->IsLoaded());
               return out;
             })
      .Field("appOpenSlots",
             [](A&) {
               Json out = Json::array();
               // Only whether a slot is filled goes out, one entry per slot in id order, so the
               // list is empty until the first LoadAd() sizes it. Asking creates the app-open
               // manager if there is none yet.
               for (auto& ad : AppOpenAdManager::Instance().ads) out.push_back(bool(ad));
               return out;
             })
      .Field("appOpenShowedAd", [](A&) { return AppOpenAdManager::Instance().showedAd; })
      .Field("appOpenIsShowingAd", [](A&) { return AppOpenAdManager::Instance().isShowingAd; })
      .Register();
}

}  // namespace sk
