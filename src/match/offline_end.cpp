// The end of a match: the result screen for a passed level, a failed level and a finished
// match, with the coins and unlocked levels; the pause panel; leaving; the connection panel.
#include <string>

#include "actors/footballer.h"
#include "ads/ads_manager.h"
#include "match/match_fx.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "platform/anim/animation.h"
#include "platform/core/app_state.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"

namespace sk {

namespace {

constexpr int kWinCoins = 5;
constexpr float kPanelFadeSeconds = 0.7f;
constexpr float kPauseFadeSeconds = 0.25f;
constexpr float kPauseDim = 0.5f;

void SetText(Transform* root, std::initializer_list<int> path, const std::string& s) {
  if (Transform* t = Child(root, path))
    if (auto* text = t->GetComponent<Text>()) text->text = s;
}

void SetObjectActive(Transform* t, bool on) {
  if (t) t->gameObject().SetActive(on);
}

void PlayState(Transform* modelRoot, const char* state) {
  if (!modelRoot) return;
  Animator* a = modelRoot->GetComponent<Animator>();
  if (!a) a = modelRoot->gameObject().GetComponentInChildren<Animator>(true);
  if (a) a->Play(state);
}

// An outfit index from the store that the texture array does not hold falls back to item 0.
const TexturePtr* Pick(const std::vector<TexturePtr>& list, int index, const char* what) {
  if (list.empty()) return nullptr;
  if (index < 0 || index >= int(list.size())) {
    Log::ErrorOnce(std::string("match.result.") + what,
                   std::string("result screen: ") + what + " index " + std::to_string(index) +
                       " is out of range; using the first one");
    index = 0;
  }
  return &list[size_t(index)];
}

}  // namespace

// [SECTION] The result screen

void Offline::CommonEndSetup() {
  pause = false;
  if (canvas) SetObjectActive(canvas->transform().GetChild(1), false);
  status = Status::FINISH;
  transform().SetParent(nullptr, true);
  SetActive(ball, false);
  SetActive(footballer, false);
  SetActive(goalkeeper, false);
  SetActive(matchResult, true);
  // Enter on the result screen presses its last button, the way back to the menu that needs
  // no advert, so the keyboard alone can leave.
  if (matchResult) {
    std::vector<Button*> buttons = matchResult->GetComponentsInChildren<Button>(true);
    if (!buttons.empty()) Engine::Get().events().SetFocus(Ref<Button>(buttons.back()));
  }
}

void Offline::DressModel(Transform* root, bool player) {
  Footballer* f = footballer ? footballer->GetComponent<Footballer>() : nullptr;
  if (!root || !f) return;
  const int u = player ? f->myUniform : f->botUniform;
  const int sh = player ? f->myShorts : f->botShorts;
  const int shoe = player ? f->myShoes : f->botShoes;
  const int so = player ? f->mySocks : f->botSocks;
  if (Transform* mesh = Child(root, {0, 0})) {
    if (auto* r = mesh->GetComponent<Renderer>()) {
      auto& mats = r->materials();
      auto set = [&](size_t slot, const TexturePtr* tex) {
        if (tex && slot < mats.size() && mats[slot]) mats[slot]->SetMainTexture(*tex);
      };
      for (size_t slot = 1; slot <= 4; ++slot) set(slot, Pick(f->uniform, u, "uniform"));
      set(5, Pick(f->shorts, sh, "shorts"));
      set(6, Pick(f->shoes, shoe, "shoes"));
      set(7, Pick(f->socks, so, "socks"));
    }
  }
  // The result screen shows hair child botHair for the bot, as the lobby's preview does.
  const int hair = player ? f->myHair : f->botHair;
  if (Transform* hairs = Child(root, {1, 0, 2, 0, 1, 0}))
    for (int i = 0; i < hairs->childCount(); ++i)
      hairs->GetChild(i)->gameObject().SetActive(i == hair);
}

void Offline::ShowPlayerOnPanel(Transform* panel) {
  SetText(panel, {0, 0, 0, 0}, match_profile::Username());
  if (Transform* t = Child(panel, {0, 0, 1, 0})) {
    if (auto* img = t->GetComponent<Image>()) {
      img->SetEnabled(true);
      img->sprite = AvatarAt(match_profile::Avatar(), "avatar");
    }
  }
}

void Offline::LevelPassed() {
  // 1. and 6. The level after this one unlocks, "currentTestLevel" ends two above the level
  // played and the reward is paid, all in one save.
  match_profile::PassTestLevel();
  // 2.-4.
  Transform* panel = nullptr;
  Transform* model = OpenLevelResult(panel);
  // 5. and 7.
  Ref<Transform> modelRef(model);
  RevealResult(panel, [this, modelRef] {
    PlayState(modelRef.get(), "Win");
    ShowRibbons(true);
  });
}

Transform* Offline::OpenLevelResult(Transform*& panel) {
  CommonEndSetup();
  Transform* root = matchResult ? &matchResult->transform() : nullptr;
  Transform* model = root ? root->GetChild(1) : nullptr;
  panel = root ? root->GetChild(2) : nullptr;
  DressModel(model, true);
  ShowPlayerOnPanel(panel);
  return model;
}

void Offline::LevelFailed() {
  Transform* panel = nullptr;
  Transform* model = OpenLevelResult(panel);
  Ref<Transform> modelRef(model);
  RevealResult(panel, [this, modelRef] {
    PlayState(modelRef.get(), "Lose");
    ShowRibbons(false);
  });
}

void Offline::MatchOver() {
  CommonEndSetup();
  Transform* root = matchResult ? &matchResult->transform() : nullptr;
  Transform* playerModel = root ? root->GetChild(1) : nullptr;
  Transform* botModel = root ? root->GetChild(2) : nullptr;
  Transform* panel = root ? root->GetChild(3) : nullptr;
  SetText(panel, {0, 0, 2, 0}, std::to_string(myGoal));
  SetText(panel, {0, 0, 2, 2}, std::to_string(botGoal));
  DressModel(playerModel, true);
  DressModel(botModel, false);
  ShowPlayerOnPanel(panel);
  if (mode == MatchMode::Penalty || mode == MatchMode::Freekick) {
    SetText(panel, {0, 0, 3, 0}, NameAt(opponentNameID));
    if (Transform* t = Child(panel, {0, 0, 4, 0}))
      if (auto* img = t->GetComponent<Image>())
        img->sprite = AvatarAt(opponentAvatarID, "botAvatar");
  }
  Ref<Transform> playerRef(playerModel), botRef(botModel);
  // The result is one save: a match against an opponent goes into the leaderboard's record,
  // and a win's coins with it, so a run that ends while the result is revealed keeps both or
  // neither. The reveal only shows them.
  const bool won = myGoal > botGoal;  // equal goals never end a match
  const bool recorded = mode == MatchMode::Penalty || mode == MatchMode::Freekick;
  if (recorded)
    match_profile::RecordMatch(myGoal, botGoal, NameAt(opponentNameID), opponentAvatarID);
  if (won)
    match_profile::AddMoney(kWinCoins);  // saves, the record with it
  else if (recorded)
    match_profile::Save();
  RevealResult(panel, [this, playerRef, botRef, won] {
    PlayState(playerRef.get(), won ? "Win" : "Lose");
    PlayState(botRef.get(), won ? "Lose" : "Win");
    ShowRibbons(won);
  });
}

void Offline::RevealResult(Transform* panel, std::function<void()> show) {
  Transform* panelCurtain = Child(panel, {0, 1});
  Ref<Transform> curtainRef(panelCurtain);
  auto opened = Alive([this, curtainRef, show = std::move(show)] {
    SetActive(canvas, false);
    if (curtainRef) curtainRef->gameObject().SetActive(false);
    isFading = false;
    show();
  });
  Graphic* g = panelCurtain ? panelCurtain->GetComponent<Graphic>() : nullptr;
  if (g)
    match_fx::Fade(*g, 0, kPanelFadeSeconds, opened);
  else
    opened();
}

void Offline::ShowRibbons(bool won) {
  SetActive(winRibbonObj, won);
  SetActive(loseRibbonObj, !won);
  if (won ? winRibbonObj : loseRibbonObj) SetActive(rewardBtn, won);
}

// [SECTION] Pause

void Offline::PauseBtn() {
  if (pause) return;
  pause = true;
  Transform* panel = canvas ? canvas->transform().GetChild(1) : nullptr;
  if (!panel) return;
  panel->gameObject().SetActive(true);
  Transform* dim = panel->GetChild(0);
  Graphic* g = dim ? dim->GetComponent<Graphic>() : nullptr;
  Ref<Transform> panelRef(panel);
  auto shown = [panelRef] {
    if (panelRef) SetObjectActive(panelRef->GetChild(1), true);
  };
  if (g)
    match_fx::Fade(*g, kPauseDim, kPauseFadeSeconds, shown);
  else
    shown();
}

void Offline::PauseIfLeft() {
  if (AppState::leaveCount() != leavesSeen) {
    leavesSeen = AppState::leaveCount();
    pauseOnLeave = true;
  }
  if (!pauseOnLeave) return;
  // A leave during the shot's flight or a fade pauses the turn after, if the player is still
  // away then; one back by then plays on.
  if (pause) {
    pauseOnLeave = false;
  } else if (pauseBtnObj && pauseBtnObj->activeInHierarchy()) {
    Log::Info("match: paused, the player left the game");
    PauseBtn();
    pauseOnLeave = false;
  } else if (!AppState::away()) {
    pauseOnLeave = false;
  }
}

void Offline::PauseNoBtn() {
  // The tween guard: ignored while anything fades, the panel's own fade included.
  if (match_fx::RunningCount() > 0) return;
  Transform* panel = canvas ? canvas->transform().GetChild(1) : nullptr;
  if (!panel) {
    pause = false;
    return;
  }
  SetObjectActive(panel->GetChild(1), false);
  Transform* dim = panel->GetChild(0);
  Graphic* g = dim ? dim->GetComponent<Graphic>() : nullptr;
  Ref<Transform> panelRef(panel);
  auto hidden = Alive([this, panelRef] {
    if (panelRef) panelRef->gameObject().SetActive(false);
    pause = false;
  });
  if (g)
    match_fx::Fade(*g, 0, kPauseFadeSeconds, hidden);
  else
    hidden();
}

void Offline::PauseYesBtn() {
  OpenMenu();
}

// [SECTION] Leaving

void Offline::MenuBtn() {
  OpenMenu();
}
void Offline::MenuBtnWatchedRewarded() {
  OpenMenu();
}

void Offline::OpenMenu() {
  // Every write of the match was saved when it was made.
  Engine::Get().scenes().LoadScene(std::string(kSceneMenu));
}

void Offline::Reward2X() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd("2x");
}

// [SECTION] The connection panel

std::vector<std::string> Offline::connectionMessages[2];

std::string Offline::ConnectionMessage(int type, int language) {
  if (type < 0 || type > 1 || language < 0) return {};
  const std::vector<std::string>& words = connectionMessages[type];
  return size_t(language) < words.size() ? words[size_t(language)] : std::string();
}

void Offline::ConnectionProblem(int type) {
  if (!canvas) return;
  Transform& c = canvas->transform();
  SetObjectActive(c.GetChild(0), false);
  SetObjectActive(c.GetChild(1), false);
  SetObjectActive(c.GetChild(3), false);
  SetObjectActive(c.GetChild(2), true);
  SetText(&c, {2, 1, 1, 0}, ConnectionMessage(type, match_profile::Language()));
  Transform* close = Child(&c, {2, 1, 2});
  SetObjectActive(close, true);
  // The panel's only answer is its OK, so Enter presses it.
  if (auto* b = close ? close->GetComponent<Button>() : nullptr)
    Engine::Get().events().SetFocus(Ref<Button>(b));
}

void Offline::ConnectionProblemCloseBtn() {
  match_fx::QuitApplication();
}

}  // namespace sk
