// The menu's shell: coming alive, the enable and start steps, the button rules, screens, the
// connection-problem screen, the home screen, dressing the figures, settings and languages.
//
// [SECTION] Coming alive and the first screen
// [SECTION] The button rules
// [SECTION] Screens
// [SECTION] The connection-problem screen
// [SECTION] The home screen and the figures
// [SECTION] Settings and languages
#include <string>

#include "frontend/language.h"
#include "frontend/leaderboard.h"
#include "frontend/menu.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/store/store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"
#include "profile/profile.h"

namespace sk {

Ref<Menu> Menu::instance_;

namespace {

constexpr const char* kSocketManagerName = "SocketManager";
constexpr int kLanguageCount = Menu::kLanguageCount;

Profile Store() {
  return Profile(Engine::Get().store());
}

void SetActive(Transform* t, bool on) {
  if (t && t->gameObject().activeSelf() != on) t->gameObject().SetActive(on);
}

// A settings row's two states: child 0 for "off"/"left", child 1 for "on"/"right".
void ShowRowState(Transform* row, bool second) {
  if (!row) return;
  SetActive(row->GetChild(0), !second);
  SetActive(row->GetChild(1), second);
}

}  // namespace

Menu::Menu() = default;

// [SECTION] Coming alive and the first screen

void Menu::Awake() {
  // The first live menu wins; one of an unloaded scene reads as none.
  if (!instance_) instance_ = Ref<Menu>(this);
}

void Menu::OnEnable() {
  Engine& engine = Engine::Get();
  // 1. One of the two tracks.
  const int track = engine.random().Range(0, 2);
  if (bgMusicAS) bgMusicAS->clip = track == 1 ? menuSound2 : menuSound1;
  // 2.
  Profile profile = Store();
  lang = profile.Get(ProfileKeys::kLanguage);
  oldScreenID = 9;
  // 3. The first run, once per installation.
  profile.RunFirstRun(int32_t(opponentAvatars.size()), engine.random());
  // 4. It may just have been written.
  lang = profile.Get(ProfileKeys::kLanguage);
  // 5.
  SetSocketManager();
  // 6. Checked once per menu start; without internet the only way on is the quit button.
  if (Net::IsInternetReachable()) {
    OpenScreen(0);
    if (Menu* m = Instance(); m && m->bgMusicAS) m->bgMusicAS->Play();
  } else {
    ConnectionProblem(0);
  }
}

void Menu::Start() {
  UpdateMenuPlayer();
  CheckSound();
  CheckMusic();
  CheckStriker();
  CheckLargeText();
  CheckReducedMotion();
  CheckLanguage();
  UpdatePerson();
  UpdateMoney();
  LeaderboardShow(leaderboard::Current(Profile(Engine::Get().store())));
}

void Menu::SetSocketManager() {
  // Looked for in both scenes, active or not: the one made on the first visit has moved to
  // the persistent scene and must stay the only one.
  SceneManager& scenes = Engine::Get().scenes();
  bool exists = false;
  scenes.ForEachObject([&](GameObject& g) {
    if (!exists && !g.pendingDestroy() && g.name == kSocketManagerName) exists = true;
  });
  if (exists || !socketPrefab) return;
  GameObject& g = Instantiate(socketPrefab, Vec3(0), Quat(1, 0, 0, 0));
  g.name = kSocketManagerName;
  DontDestroyOnLoad(g);
}

void Menu::LoadScene(const std::string& name) {
  Engine::Get().scenes().LoadScene(name);
}

// [SECTION] The button rules

void Menu::ButtonSound() {
  if (Store().Get(ProfileKeys::kSound) != 0) return;
  if (buttonAS && !buttonAS->isPlaying()) buttonAS->Play();
}

bool Menu::TweenGuard() {
  return Tween::RunningCount() > 0;
}

bool Menu::MenuGuard() const {
  if (TweenGuard()) return true;
  // The found opponent is on show and the match is about to load: nothing else starts.
  if (revealing) return true;
  // An opponent search is running while the lobby shows its searching panel.
  Transform* lobby = Screen(1);
  if (!lobby || !lobby->gameObject().activeInHierarchy()) return false;
  Transform* searching = Child(lobby, {1, 8});
  return searching && searching->gameObject().activeInHierarchy();
}

// [SECTION] Screens

Transform* Menu::Screen(int id) const {
  if (id < 0 || size_t(id) >= screens.size()) return nullptr;
  return screens[size_t(id)].get();
}

Transform* Menu::ScreenChild(int id, std::initializer_list<int> path) const {
  Transform* s = Screen(id);
  return s ? Child(s, path) : nullptr;
}

void Menu::OpenScreen(int id) {
  if (id == oldScreenID) return;
  // A number that names no screen hides them all and leaves oldScreenID as it was.
  for (size_t i = 0; i < screens.size(); ++i) {
    Transform* s = screens[i].get();
    if (!s) continue;
    if (int(i) == id) {
      SetActive(s, true);
      oldScreenID = id;
    } else {
      SetActive(s, false);
    }
  }
  if (!canvas) return;
  if (id == 10) {
    SetActive(canvas->GetChild(1), false);
    SetActive(canvas->GetChild(2), false);
  } else if (id == 0) {
    SetActive(canvas->GetChild(1), true);
    SetActive(canvas->GetChild(2), true);
  }
}

// [SECTION] The connection-problem screen

std::vector<std::string> Menu::connectionMessages[2];

std::string Menu::ConnectionMessage(int type, int language) {
  if (type < 0 || type > 1 || language < 0) return {};
  const std::vector<std::string>& words = connectionMessages[type];
  return size_t(language) < words.size() ? words[size_t(language)] : std::string();
}

void Menu::ConnectionProblem(int type) {
  OpenScreen(10);
  // Shown in the language of this moment; a later language change leaves it as it is.
  if (Transform* label = ScreenChild(10, {1, 1, 0}))
    if (auto* text = label->GetComponent<Text>()) text->text = ConnectionMessage(type, lang);
  Transform* close = ScreenChild(10, {1, 2});
  SetActive(close, true);
  // Its only answer is its button, so Enter presses it.
  if (auto* b = close ? close->GetComponent<Button>() : nullptr)
    Engine::Get().events().SetFocus(Ref<Button>(b));
}

void Menu::ConnectionProblemCloseBtn() {
  App::Quit();
}

// [SECTION] The home screen and the figures

void Menu::UpdateMoney() {
  if (moneyText) moneyText->text = std::to_string(Store().Get(ProfileKeys::kMoney));
}

void Menu::UpdatePerson() {
  Profile p = Store();
  if (userNameText) userNameText->text = p.Get(ProfileKeys::kUsername);
  if (userPhotoImg) {
    userPhotoImg->SetEnabled(true);
    if (!opponentAvatars.empty())
      userPhotoImg->sprite = opponentAvatars[size_t(
          p.GetIndex(ProfileKeys::kAvatar, int32_t(opponentAvatars.size())))];
  }
}

const TexturePtr& Menu::Pick(const std::vector<TexturePtr>& list, int index,
                             const char* what) const {
  static const TexturePtr kNone;
  if (list.empty()) return kNone;
  if (index >= 0 && size_t(index) < list.size()) return list[size_t(index)];
  Log::ErrorOnce(std::string("menu-outfit:") + what, std::string("stored ") + what + " " +
                                                         std::to_string(index) +
                                                         " is not in the list; dressing item 0");
  return list[0];
}

void Menu::SetMaterialTexture(GameObject* figure, int slot, const TexturePtr& tex) {
  if (!figure || !tex) return;
  Transform* body = Child(&figure->transform(), {0, 0});
  auto* r = body ? body->GetComponent<Renderer>() : nullptr;
  if (!r) return;
  auto& mats = r->materials();  // the figure's own instances
  if (size_t(slot) < mats.size() && mats[size_t(slot)]) {
    mats[size_t(slot)]->SetMainTexture(tex);
    // Clothes carry their colour in the texture; the skin keeps its tone in the colour.
    if (slot != 0) mats[size_t(slot)]->SetColor(Color::White());
  }
}

void Menu::DressFigure(GameObject* figure, const MenuOutfit& outfit) {
  if (!figure) return;
  // The shirt is four slots on our figures (body, both sleeves, collar), all from one texture,
  // as the match dresses them, so a sleeve never keeps the old kit.
  const TexturePtr& shirt = Pick(uniform, outfit.uniform, "uniform");
  for (int slot : {1, 3, 2, 4}) SetMaterialTexture(figure, slot, shirt);
  SetMaterialTexture(figure, 5, Pick(shorts, outfit.shorts, "shorts"));
  SetMaterialTexture(figure, 7, Pick(socks, outfit.socks, "socks"));
  SetMaterialTexture(figure, 6, Pick(shoes, outfit.shoes, "shoes"));
  if (Transform* hairs = Child(&figure->transform(), {1, 0, 2, 0, 1, 0})) {
    if (outfit.hairModel >= hairs->childCount())
      Log::ErrorOnce("menu-outfit:hair", "stored hair " + std::to_string(outfit.hairModel + 1) +
                                             " has no model; showing none");
    for (int i = 0; i < hairs->childCount(); ++i)
      SetActive(hairs->GetChild(i), i == outfit.hairModel);
  }
}

MenuOutfit Menu::PlayerOutfit() const {
  Profile p = Store();
  using namespace ProfileKeys;
  MenuOutfit o;
  o.uniform = p.Get(kUniformSelected);
  o.shorts = p.Get(kShortSelected);
  o.socks = p.Get(kSocksSelected);
  const int shoe = p.ShoesSelected(ShoesReader::MenuPreview);
  o.shoes = shoe == -1 ? 0 : shoe;  // absent: the first pair
  o.hairModel = Profile::HairModelIndex(p.Get(kHairSelected));
  return o;
}

void Menu::UpdateMenuPlayer() {
  DressFigure(playerModelMenu.get(), PlayerOutfit());
}

void Menu::MainHomeBtn() {
  if (MenuGuard()) return;
  ButtonSound();
  UpdateMenuPlayer();  // changes made in the shop show at once
  OpenScreen(0);
}

void Menu::MainSettingsBtn() {
  if (MenuGuard()) return;
  ButtonSound();
  OpenScreen(5);
}

// [SECTION] Settings and languages

// The toggles have no guard. The click is judged by the sound setting before the change, so
// switching the sound off still clicks and switching it on is silent.
void Menu::SettingsSoundBtn() {
  ButtonSound();
  Store().ToggleFlag(ProfileKeys::kSound);
  CheckSound();
}

void Menu::SettingsMusicBtn() {
  ButtonSound();
  Store().ToggleFlag(ProfileKeys::kMusic);
  CheckMusic();
}

void Menu::SettingsStrikerBtn() {
  ButtonSound();
  Store().ToggleFlag(ProfileKeys::kStriker);
  CheckStriker();
}

void Menu::SettingsLargeTextBtn() {
  ButtonSound();
  Store().ToggleFlag(ProfileKeys::kLargeText);
  CheckLargeText();
}

void Menu::SettingsReducedMotionBtn() {
  ButtonSound();
  Store().ToggleFlag(ProfileKeys::kReducedMotion);
  CheckReducedMotion();
}

void Menu::CheckLargeText() {
  const bool large = Store().Get(ProfileKeys::kLargeText) == 1;
  Text::SetGlobalScale(large ? ProfileKeys::kLargeTextScale : 1.f);
  ShowRowState(ScreenChild(5, {1, 4, 1}), large);
}

void Menu::CheckReducedMotion() {
  ShowRowState(ScreenChild(5, {1, 5, 1}), Store().Get(ProfileKeys::kReducedMotion) == 1);
}

void Menu::CheckSound() {
  const bool off = Store().Get(ProfileKeys::kSound) != 0;
  if (soundFx) {
    for (int i = 0; i < soundFx->childCount(); ++i)
      for (AudioSource* as : soundFx->GetChild(i)->gameObject().GetComponents<AudioSource>())
        as->mute = off;
  }
  ShowRowState(ScreenChild(5, {1, 1, 1}), !off);
}

void Menu::CheckMusic() {
  const bool off = Store().Get(ProfileKeys::kMusic) != 0;
  if (bgMusicAS) bgMusicAS->mute = off;
  ShowRowState(ScreenChild(5, {1, 2, 1}), !off);
}

void Menu::CheckStriker() {
  ShowRowState(ScreenChild(5, {1, 3, 1}), Store().Get(ProfileKeys::kStriker) != 0);
}

void Menu::SettingsLanguageBtn(int id) {
  ButtonSound();
  if (id < 0 || id >= kLanguageCount) {
    Log::ErrorOnce("menu-language-button", "no language " + std::to_string(id) + "; ignored");
    return;
  }
  Profile p = Store();
  if (id == p.Get(ProfileKeys::kLanguage)) return;
  p.Set(ProfileKeys::kLanguage, id);
  p.Save();
  lang = id;
  CheckLanguage();
}

void Menu::CheckLanguage() {
  // Labels on hidden screens are left alone; they pick the language up when next enabled.
  std::vector<Language*> labels;
  Engine::Get().scenes().ForEachObject([&](GameObject& g) {
    if (g.pendingDestroy()) return;
    for (Language* l : g.GetComponents<Language>())
      if (l->isActiveAndEnabled()) labels.push_back(l);
  });
  for (Language* l : labels) l->UpdateLanguage();
}

}  // namespace sk
