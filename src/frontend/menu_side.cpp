// The side screens and actions of the home screen: the daily spin (screen 4), free coins for a
// rewarded advert, the invite screen (7), other games in the store, and the leaderboard (6).
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "frontend/menu.h"

#include "ads/ads_manager.h"
#include "platform/asset/image_decode.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/device/device.h"
#include "platform/net/http.h"
#include "platform/ui/ui.h"

namespace sk {

namespace {

void SetActive(Transform* t, bool on) {
  if (t && t->gameObject().activeSelf() != on) t->gameObject().SetActive(on);
}

constexpr float kSpinSeconds = 4;
constexpr float kLeaderboardRowHeight = 81;
// A downloaded avatar: how long the fetch may take, and how big the answer and picture may be.
constexpr double kAvatarTimeoutSeconds = 10;
constexpr size_t kAvatarMaxBytes = 2u << 20;
constexpr int kAvatarMaxSide = 1024;

// A leaderboard number as a whole number, truncated toward zero; anything else shows as 0.
long long Whole(const nlohmann::json& item, const char* field) {
  auto it = item.find(field);
  if (it == item.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  if (!std::isfinite(v)) return 0;
  return (long long)std::trunc(std::clamp(v, -9.0e15, 9.0e15));
}

}  // namespace

void Menu::MainDailySpinBtn() {
  if (MenuGuard()) return;
  ButtonSound();
  OpenScreen(4);
}

void Menu::DailySpinBtn(Button* btn) {
  ButtonSound();
  if (TweenGuard()) return;
  if (btn) btn->interactable = false;
  Transform* wheel = ScreenChild(4, {1, 0});
  if (!wheel) return;
  const int a = Engine::Get().random().Range(1440, 3240);
  // From the present angle p the wheel turns a - 360 + p degrees backwards, so it rests at -a.
  float p = std::fmod(wheel->localEulerAngles().z, 360.f);
  if (p < 0) p += 360;
  Tween::RotateAroundLocalZ(*wheel, -(float(a) - 360.f + p), kSpinSeconds).SetEase(Ease::OutBack);
}

void Menu::MainFreeMoneyBtn() {
  if (TweenGuard()) return;
  ButtonSound();
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd("free");
}

void Menu::MainInviteFriendBtn() {
  if (MenuGuard()) return;
  ButtonSound();
  OpenScreen(7);
  SetActive(ScreenChild(7, {1, 3}), true);
  SetActive(ScreenChild(7, {1, 4}), false);
}

void Menu::MainMoreGames() {
  const Settings& s = ActiveSettings();
  Url::Open(Engine::Get().random().Range(0, 2) == 1 ? s.androidStoreLink : s.iosStoreLink);
}

void Menu::MainLeaderboardBtn() {
  if (MenuGuard()) return;
  ButtonSound();
  OpenScreen(6);
}

void Menu::LeaderboardShow(const nlohmann::json& leaderboard) {
  Transform* rows = ScreenChild(6, {1, 2, 0, 0});
  if (!rows) return;
  const size_t n = leaderboard.is_array() ? leaderboard.size() : 0;
  static const char* const kColumns[] = {"totalMatch",  "win",   "lose",   "goal",
                                         "concedeGoal", "score", "average"};
  for (int i = 0; i < rows->childCount(); ++i) {
    Transform* row = rows->GetChild(i);
    if (size_t(i) >= n) {
      SetActive(row, false);
      continue;
    }
    SetActive(row, true);
    const nlohmann::json& item = leaderboard[size_t(i)];
    const bool isObject = item.is_object();
    const long long rank = isObject && item.contains("count") ? Whole(item, "count") : i + 1;
    std::string name;
    if (isObject)
      if (auto it = item.find("username"); it != item.end() && it->is_string())
        name = it->get<std::string>();
    auto set = [&](int child, const std::string& s) {
      if (Transform* t = row->GetChild(child))
        if (auto* text = t->GetComponent<Text>()) text->text = s;
    };
    set(1, std::to_string(rank) + ". " + name);
    for (int c = 0; c < 7; ++c) set(2 + c, std::to_string(isObject ? Whole(item, kColumns[c]) : 0));
  }
  if (auto* rt = rows->GetComponent<RectTransform>()) {
    rt->SetSizeWithCurrentAnchors(1, float(n) * kLeaderboardRowHeight);
    rt->anchoredPosition = Vec2(0, 0);
  }
}

// [SECTION] The opponent's picture

void Menu::DownloadUserAvatar(const std::string& mediaUrl) {
  StartRoutine(DownloadUserAvatarRoutine(mediaUrl));
}

Routine Menu::DownloadUserAvatarRoutine(std::string mediaUrl) {
  // The request belongs to this routine: leaving the menu ends both.
  std::shared_ptr<net::HttpRequest> request =
      net::HttpRequest::Get(mediaUrl, {kAvatarTimeoutSeconds, kAvatarMaxBytes});
  while (!request->done()) co_await NextFrame{};
  if (!request->ok()) {
    Log::Info("avatar download from " + mediaUrl + " failed: " + request->error());
    co_return;
  }
  DecodedImage image = DecodeImage(request->body(), kAvatarMaxSide);
  if (!image.texture) {
    Log::Info("avatar download from " + mediaUrl + " is not usable: " + image.error);
    co_return;
  }
  Transform* t = ScreenChild(1, {1, 4, 0});
  Image* img = t ? t->GetComponent<Image>() : nullptr;
  if (!img) co_return;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = image.texture;
  sprite->uv = Rect{0, 0, 1, 1};
  sprite->name = "downloaded avatar";
  img->SetEnabled(true);
  img->sprite = sprite;
}

}  // namespace sk
