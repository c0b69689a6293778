// The ways from the menu into a match: the lobby (screen 1) with its pretend opponent search,
// the training button and the test-level list (screen 9).
#include <string>

#include "frontend/menu.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/device/device.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "profile/profile.h"

namespace sk {

namespace {

Profile Store() {
  return Profile(Engine::Get().store());
}

void SetActive(Transform* t, bool on) {
  if (t && t->gameObject().activeSelf() != on) t->gameObject().SetActive(on);
}

constexpr int kBotOutfitDraws = 12;
constexpr int kBotShoeDraws = 10;
constexpr int kBotHairDraws = 18;

}  // namespace

void Menu::LobbyDressing() {
  // 1. The player as stored.
  DressFigure(playerModelPlay.get(), PlayerOutfit());
  // 2. The opponent as a black silhouette until it is found.
  if (GameObject* bot = botModelPlay.get()) {
    for (int slot : {0, 1, 3, 5, 7, 6}) SetMaterialTexture(bot, slot, blackTex);
    // Our figures' other shirt slots go dark with the rest.
    for (int slot : {2, 4}) SetMaterialTexture(bot, slot, blackTex);
    if (Transform* hairs = Child(&bot->transform(), {1, 0, 2, 0, 1, 0}))
      for (int i = 0; i < hairs->childCount(); ++i) SetActive(hairs->GetChild(i), false);
  }
  // 3. The player's name and avatar.
  Profile p = Store();
  if (Transform* t = ScreenChild(1, {1, 0, 0}))
    if (auto* text = t->GetComponent<Text>()) text->text = p.Get(ProfileKeys::kUsername);
  if (Transform* t = ScreenChild(1, {1, 1, 0})) {
    if (auto* img = t->GetComponent<Image>()) {
      img->SetEnabled(true);
      if (!opponentAvatars.empty())
        img->sprite = opponentAvatars[size_t(
            p.GetIndex(ProfileKeys::kAvatar, int32_t(opponentAvatars.size())))];
    }
  }
}

void Menu::MainPlayOnlineBtn(int id) {
  if (TweenGuard()) return;
  ButtonSound();
  selectedMode = id;
  OpenScreen(1);
  LobbyDressing();
}

void Menu::PlayOnlineFindMatchBtn() {
  ButtonSound();
  if (TweenGuard()) return;
  // The lobby is the screen opened last, so the shop shows its "next" button.
  MainCustomizeBtn();
}

void Menu::CustomizeNextBtn() {
  if (TweenGuard()) return;
  ButtonSound();
  OpenScreen(1);
  LobbyDressing();
  SetActive(ScreenChild(1, {1, 7}), false);
  SetActive(ScreenChild(1, {1, 8}), true);
  StartCountdown();
}

void Menu::StartCountdown() {
  startCountdownCoro = StartRoutine(StartCountdownRoutine());
}

Routine Menu::StartCountdownRoutine() {
  const float wait = Engine::Get().random().Range(2.f, 5.f);
  co_await WaitForSeconds(wait);
  if (Menu* m = Instance()) m->PlayWithBot();
}

void Menu::PlayOnlineCancelMatchBtn() {
  ButtonSound();
  if (TweenGuard()) return;
  SetActive(ScreenChild(1, {1, 7}), false);
  SetActive(ScreenChild(1, {1, 8}), false);
  if (startCountdownCoro) {
    Engine::Get().StopRoutine(startCountdownCoro);
    startCountdownCoro = {};
  }
  CancelMatch();
}

void Menu::CancelMatch() {
  SetActive(ScreenChild(1, {1, 7}), true);
  SetActive(ScreenChild(1, {1, 8}), false);
}

void Menu::PlayWithBot() {
  startCountdownCoro = {};
  Transform* lobby = Screen(1);
  if (lobby && !lobby->gameObject().activeInHierarchy()) {
    OpenScreen(1);
    LobbyDressing();
  }
  SetActive(ScreenChild(1, {1, 7}), false);
  SetActive(ScreenChild(1, {1, 8}), false);

  Random& r = Engine::Get().random();
  BotOpponent bot;
  bot.uniform = r.Range(0, kBotOutfitDraws);
  bot.shorts = r.Range(0, kBotOutfitDraws);
  bot.socks = r.Range(0, kBotOutfitDraws);
  bot.shoes = r.Range(0, kBotShoeDraws);
  bot.hair = r.Range(0, kBotHairDraws);
  bot.name = r.Range(0, int(randomNames.size()));
  bot.avatar = r.Range(0, int(opponentAvatars.size()));
  Profile p = Store();
  p.SetBotOpponent(bot);

  // The revealed opponent, read back from the store. The lobby shows hair model "botHair"
  // itself, where the pitch shows model "botHair" - 1.
  using namespace ProfileKeys;
  if (GameObject* g = botModelPlay.get()) {
    SetMaterialTexture(g, 0, skinTex);
    MenuOutfit o;
    o.uniform = p.Get(kBotUniform);
    o.shorts = p.Get(kBotShort);
    o.socks = p.Get(kBotSocks);
    o.shoes = p.Get(kBotShoes);
    o.hairModel = p.Get(kBotHair);
    DressFigure(g, o);
  }
  if (Transform* t = ScreenChild(1, {1, 3, 0}))
    if (auto* text = t->GetComponent<Text>(); text && !randomNames.empty())
      text->text = randomNames[size_t(p.GetIndex(kBotName, int32_t(randomNames.size())))];
  if (Transform* t = ScreenChild(1, {1, 4, 0})) {
    if (auto* img = t->GetComponent<Image>(); img && !opponentAvatars.empty()) {
      img->SetEnabled(true);
      img->sprite =
          opponentAvatars[size_t(p.GetIndex(kBotAvatar, int32_t(opponentAvatars.size())))];
    }
  }
  Device::Vibrate();
  std::string scene = selectedMode == 0 ? "Offline 1" : "Freekick";
  if (revealSeconds <= 0) {
    LoadScene(scene);
    return;
  }
  // The player sees the opponent revealed for a moment; the match then replaces the menu.
  revealing = true;
  StartRoutine(RevealRoutine(std::move(scene)));
}

Routine Menu::RevealRoutine(std::string scene) {
  co_await WaitForSeconds(revealSeconds);
  LoadScene(scene);
}

void Menu::MainTrainingBtn() {
  if (MenuGuard()) return;
  ButtonSound();
  LoadScene("Freekick");
}

void Menu::TrainingStart() {
  LoadScene("Offline");
}

void Menu::TestYourselfBtn() {
  if (MenuGuard()) return;
  ButtonSound();
  if (Transform* levels = testYourselfLevelParent.get()) {
    Profile p = Store();
    for (int i = 0; i < levels->childCount(); ++i)
      SetActive(Child(levels, {i, 2}), p.IsTestLevelUnlocked(i));
  }
  OpenScreen(9);
}

void Menu::TestYourselfLevelBtn(int id) {
  Store().ChooseTestLevel(id);
  LoadScene("Test yourself");
}

}  // namespace sk
