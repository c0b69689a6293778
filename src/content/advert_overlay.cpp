/*
 * Builds the full-screen house advert from plain UI nodes and drives its countdown. Open clears
 * any earlier card, lays out the new one in the persistent scene and keeps references to the root,
 * the number and the bar. SetRemaining then writes the time left through those references, and
 * Close destroys the root and drops them, so both do nothing to the UI when no card is up. Open
 * turns the game's sound down and Close restores it, so each Open needs a Close. AddAdsManager is
 * separate: it creates the one advert manager and gives it its unit ids.
 */
#include "content/advert_overlay.h"

#include <cmath>
#include <string>

#include "ads/ads_manager.h"
#include "content/textures.h"
#include "content/ui_build.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/settings.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"

namespace sk::content {

namespace {

// Each row is title, tagline, the band's colour, then the card's colour. The array's size comes
// from the provider, so a row missing here would leave null strings for Open to draw.
const HouseCreative kCreatives[ads::HouseAdProvider::kCreatives] = {
    {"GOAL RUSH", "Dribble past eleven defenders. Free to play!", Color::Hex(0x1E88E5),
     Color::Hex(0x0D47A1)},
    {"KEEPER LEGEND", "Dive, punch, catch. How long can you keep a clean sheet?",
     Color::Hex(0x43A047), Color::Hex(0x1B5E20)},
    {"STREET FIVE", "Five-a-side football on the city's rooftops.", Color::Hex(0xFB8C00),
     Color::Hex(0xBF360C)},
    {"TRICK SHOT FC", "Bend it round the wall, off the bar, into the top corner.",
     Color::Hex(0x8E24AA), Color::Hex(0x4A148C)},
};

}  // namespace

const HouseCreative& HouseCreativeAt(int index) {
  int n = ads::HouseAdProvider::kCreatives;
  // In C++ the remainder keeps the sign of the index, so n is added and the remainder taken again.
  // With four creatives, -1 gives 3 and 5 gives 1.
  return kCreatives[((index % n) + n) % n];
}

void HouseAdOverlay::Open(Kind kind, int creative, float seconds, std::function<void()> onClose) {
  // A second Open without a Close would otherwise lose the reference to the first card and leave
  // it on screen.
  Close();
  kind_ = kind;
  total_ = seconds;
  const HouseCreative& c = HouseCreativeAt(creative);
  // The overlay lives outside the scenes that come and go, so a scene load under an advert
  // (the double reward returns to the menu) leaves it on screen until it is closed.
  Scene& scene = Engine::Get().scenes().PersistentScene();
  GameObject& root = UiNode(scene, "HouseAdvert", nullptr, kStretch, {0, 0}, {0, 0});
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = 30000;  // above every canvas of the game
  root_ = Ref<GameObject>(root);
  Transform* r = &root.transform();

  // The backdrop takes every press that is not the card's close button.
  GameObject& dim = UiNode(scene, "Backdrop", r, kStretch, {0, 0}, {0, 0});
  AddImage(dim, nullptr, Color(0.02f, 0.03f, 0.06f, 0.96f), true);

  GameObject& card = UiNode(scene, "Card", r, kCenter, {0, -20}, {1280, 760});
  AddPanel(card, c.bottom, true);
  GameObject& band = UiNode(scene, "Band", &card.transform(), kTop, {0, -20}, {1240, 360});
  AddPanel(band, c.top);
  GameObject& title = UiNode(scene, "Title", &band.transform(), kStretch, {0, 0}, {0, 0});
  AddText(title, c.title, 120);
  GameObject& tag = UiNode(scene, "Tagline", &card.transform(), kCenter, {0, -40}, {1160, 120});
  Text& tagText = AddText(tag, c.tagline, 44, false);
  tagText.alignment = TextAnchor::MiddleCenter;
  GameObject& play = UiNode(scene, "Install", &card.transform(), kBottom, {0, 110}, {520, 130});
  AddPanel(play, Color::Hex(0xFFC107));
  GameObject& playLabel = UiNode(scene, "Text", &play.transform(), kStretch, {0, 0}, {0, 0});
  AddText(playLabel, "PLAY FREE", 56, true, Color::Hex(0x212121));
  GameObject& badge = UiNode(scene, "Badge", &card.transform(), kTopRight, {-30, -400}, {110, 56});
  AddPanel(badge, Color(0, 0, 0, 0.45f));
  GameObject& badgeText = UiNode(scene, "Text", &badge.transform(), kStretch, {0, 0}, {0, 0});
  AddText(badgeText, "AD", 34);

  // The time left: a number and a bar along the card's foot.
  GameObject& count =
      UiNode(scene, "Countdown", r, {{0, 1}, {0, 1}, {0, 1}}, {40, -40}, {170, 170});
  AddImage(count, CircleSprite(), Color(0, 0, 0, 0.55f));
  GameObject& countText = UiNode(scene, "Text", &count.transform(), kStretch, {0, 0}, {0, 0});
  // Created empty: the SetRemaining call at the end of Open writes the first number.
  countdown_ = Ref<Text>(AddText(countText, "", 72));
  GameObject& barBack = UiNode(scene, "TimeBar", &card.transform(), kBottom, {0, 24}, {1180, 18});
  AddPanel(barBack, Color(1, 1, 1, 0.25f));
  GameObject& bar = UiNode(scene, "Fill", &barBack.transform(), kStretch, {0, 0}, {0, 0});
  Image& fill = AddImage(bar, nullptr, Color::Hex(0xFFC107));
  // fillAmount shows only on a filled image; SetRemaining moves it from 0 to 1.
  fill.type = ImageType::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  fill.fillAmount = 0;
  bar_ = Ref<Image>(fill);

  // A close button a thumb cannot miss, in the corner where players look for it.
  GameObject& close = UiNode(scene, "CloseButton", r, kTopRight, {-30, -30}, {170, 170});
  AddImage(close, CircleSprite(), Color(1, 1, 1, 0.92f), true);
  Button& closeBtn = close.AddComponent<Button>();
  GameObject& cross = UiNode(scene, "Text", &close.transform(), kStretch, {0, 0}, {0, 0});
  AddText(cross, "\xE2\x9C\x95", 96, true, Color::Hex(0x212121));
  // The button only reports the press through its own copy of onClose, which may be empty. It
  // doesn't take the card down itself; that is left to a call to Close.
  closeBtn.onClick.AddListener([onClose] {
    if (onClose) onClose();
  });
  // Moves the focus off whatever control of the game held it, so a key press goes to the close
  // button.
  Engine::Get().events().SetFocus(Ref<Button>(closeBtn));

  Engine::Get().audio().SetDuck(kDuck);
  // Must come last: it needs total_, countdown_ and bar_ already set.
  SetRemaining(seconds);
}

void HouseAdOverlay::SetRemaining(float seconds) {
  if (Text* t = countdown_.get()) {
    // Rounded up, so 4.2 seconds reads 5 and the number gives way to the tick only when no time is
    // left.
    int whole = int(std::ceil(std::max(0.f, seconds)));
    // A rewarded advert's number is the time to the reward; once earned it shows a tick.
    t->text = whole > 0 ? std::to_string(whole) : "\xE2\x9C\x93";
  }
  // The bar fills as time runs out: 4 of 10 seconds left gives 0.6. A total of zero shows a full
  // bar instead of dividing by it.
  if (Image* b = bar_.get()) b->fillAmount = total_ > 0 ? 1 - std::max(0.f, seconds) / total_ : 1;
}

// Can be called with nothing open, as Open does. The engine is checked first because a close may
// come when it no longer exists.
void HouseAdOverlay::Close() {
  if (GameObject* g = root_.get()) Destroy(*g);
  root_ = nullptr;
  countdown_ = nullptr;
  bar_ = nullptr;
  if (Engine::Exists()) Engine::Get().audio().SetDuck(1);
}

void AddAdsManager(Scene& scene) {
  if (AdsManager::Instance()) return;
  GameObject& g = scene.CreateObject("AdsManager");
  AdsManager& m = g.AddComponent<AdsManager>();
  m.rewardedIds = RewardedUnitIds(ActiveSettings().rewardedUnitId);
}

}  // namespace sk::content
