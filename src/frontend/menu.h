// The menu controller: one per "Menu" scene. It owns the front end's screens and switches
// between them, writes the first-run profile, keeps the persistent socket-manager object, shows
// the connection-problem screen without internet, keeps the home screen's name, avatar, coins
// and figure up to date and runs the settings (sound, music, striker side, language).
//
// The class spans several files by concern:
//   menu_shell.cpp   coming alive, the enable and start steps, screens, the connection
//                    screen, the home screen, the figures, settings and languages
//   menu_shop.cpp    the outfit shop (screen 2)
//   menu_lobby.cpp   the lobby and the other ways into a match (screens 1 and 9)
//   menu_side.cpp    the daily spin, free coins, invite, more games, leaderboard
//
// Every button handler of the front end keeps to three rules, written once below: the button
// sound, the tween guard and the menu guard.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/asset/texture.h"
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace sk {

class Button;
class GameObject;
class Image;
class Text;
class Transform;

/// The outfit indices a menu figure is dressed in (hair as a hair-model index, -1 for none).
struct MenuOutfit {
  int uniform = 0, shorts = 0, socks = 0, shoes = 0;
  int hairModel = -1;
};

class Menu : public Behaviour {
 public:
  Menu();

  /// The single live menu; null while no menu scene is loaded.
  static Menu* Instance() { return instance_.get(); }
  /// The languages of the settings screen: 0 Turkish, 1 English, 2 German, 3 Russian, 4 French,
  /// 5 Italian.
  static constexpr int kLanguageCount = 6;
  static Ref<Menu> instance_;

  // --- Fields, in declaration order. Designer fields are wired by the scene builder. ---
  Prefab socketPrefab;
  Ref<GameObject> playerModelMenu;
  Ref<GameObject> playerModel;
  Ref<GameObject> playerModelPlay;
  Ref<GameObject> botModelPlay;
  Prefab connectionProblemPrefab;  // no behaviour reads it
  std::vector<Ref<Transform>> screens;
  Ref<Transform> soundFx;
  Ref<Transform> canvas;
  int32_t oldScreenID = 0;
  std::vector<TexturePtr> uniform, shorts, socks, shoes;
  TexturePtr blackTex;
  TexturePtr skinTex;
  Ref<AudioSource> bgMusicAS;
  Ref<AudioSource> buttonAS;
  Ref<Text> moneyText;
  Ref<Text> userNameText;
  Ref<Image> userPhotoImg;
  // The state below is kept public so the automation driver and the tests can read it.
  int32_t lang = 0;
  int32_t activeTabID = 0;
  int32_t activeTabChildID = 0;
  Ref<Transform> content;
  SpritePtr customizeButtonActive, customizeButtonPassive;
  std::vector<SpritePtr> opponentAvatars;
  std::vector<std::string> randomNames;
  AudioClipPtr menuSound1, menuSound2;
  Ref<GameObject> customizeNextBtn;
  int32_t selectedMode = 0;
  Ref<Transform> testYourselfLevelParent;
  RoutineHandle startCountdownCoro;
  /// How long the found opponent is on show before the match loads (designer; 0 loads at once).
  float revealSeconds = 1.5f;
  /// True from the opponent's reveal until the match scene replaces the menu.
  bool revealing = false;

  // --- Engine callbacks ---
  void Awake() override;
  void OnEnable() override;
  void Start() override;

  // --- The shell ---
  /// Shows screen `id` and hides the others; 0 also shows the home overlays, 10 hides them.
  void OpenScreen(int id);
  /// The connection-problem screen with message `type` (0 internet, 1 server).
  void ConnectionProblem(int type);
  void ConnectionProblemCloseBtn();
  void UpdateMoney();
  void UpdatePerson();
  void UpdateMenuPlayer();
  void MainHomeBtn();
  void MainSettingsBtn();
  void SettingsSoundBtn();
  void SettingsMusicBtn();
  void SettingsStrikerBtn();
  void SettingsLargeTextBtn();
  void SettingsReducedMotionBtn();
  void SettingsLanguageBtn(int id);
  void CheckSound();
  void CheckMusic();
  void CheckStriker();
  /// The text size of the profile's "largeText" over the whole UI, and its row.
  void CheckLargeText();
  void CheckReducedMotion();
  void CheckLanguage();
  void SetSocketManager();

  /// The message of the connection-problem screen for a type and language ("" when unknown).
  static std::string ConnectionMessage(int type, int language);
  /// The connection-problem messages by type (0 internet, 1 server), one text per language;
  /// the scene builder fills them from the game's words table.
  static std::vector<std::string> connectionMessages[2];

  // --- The outfit shop ---
  void MainCustomizeBtn();
  void CustomizeShowTab(int id);
  void CustomizeRefreshActiveTab(int childID);
  void CustomizeLeftBtn();
  void CustomizeRightBtn();
  void CustomizeUniformsSelectBtn(int id);
  void CustomizeShortsSelectBtn(int id);
  void CustomizeSocksSelectBtn(int id);
  void CustomizeShoesSelectBtn(int id);
  void CustomizeHairsSelectBtn(int id);
  void CustomizeUniformsBuyBtn(int id);
  void CustomizeShortsBuyBtn(int id);
  void CustomizeSocksBuyBtn(int id);
  void CustomizeShoesBuyBtn(int id);
  void CustomizeHairsBuyBtn(int id);
  void CustomizeShowUniform();
  void CustomizeShowShort();
  void CustomizeShowSocks();
  void CustomizeShowShoes();
  void CustomizeShowHairs();

  /// The price of item `id` in shop tab `tab`, in coins: shirts, shorts and socks 5 for items
  /// 1 and 2 and 10 for the rest; every hair style 5; shoes 1 to 8 from 200 to 550 in steps of
  /// 50, any other pair 0 (pair 9 is never sold).
  static int32_t CustomizePrice(int tab, int id);
  /// The ownership test over a bought list already split at its commas: pair 0 of the shoes is
  /// never owned, pair 9 always; otherwise an item is owned when one of the pieces before the
  /// last reads as its id. The last piece (empty after the final comma) is never read. A tab
  /// above 4 has no list. A damaged piece is skipped and logged once.
  static bool CustomizeIsBought(const std::vector<std::string>& list, int id, int tab);
  /// A bought list split at every comma ("0,3," gives "0", "3" and "").
  static std::vector<std::string> SplitBoughtList(const std::string& text);

  // --- The lobby and the other ways into a match ---
  void MainPlayOnlineBtn(int id);
  void PlayOnlineFindMatchBtn();
  void CustomizeNextBtn();
  void StartCountdown();
  Routine StartCountdownRoutine();
  Routine RevealRoutine(std::string scene);
  void PlayOnlineCancelMatchBtn();
  void CancelMatch();
  void PlayWithBot();
  void MainTrainingBtn();
  void TrainingStart();
  void TestYourselfBtn();
  void TestYourselfLevelBtn(int id);

  // --- Side screens ---
  void MainDailySpinBtn();
  void DailySpinBtn(Button* btn);
  void MainFreeMoneyBtn();
  void MainInviteFriendBtn();
  void MainMoreGames();
  void MainLeaderboardBtn();
  void LeaderboardShow(const nlohmann::json& leaderboard);
  /// Fetches a picture and shows it as the lobby's opponent avatar; a failed fetch, or
  /// anything but a PNG or JPEG of sane size, leaves the picture as it was.
  void DownloadUserAvatar(const std::string& mediaUrl);
  Routine DownloadUserAvatarRoutine(std::string mediaUrl);

  // --- The three button rules, used by every handler of the front end ---
  /// The button sound: plays `buttonAS` when "sound" is 0 and it is not already playing.
  void ButtonSound();
  /// The tween guard: true when the press must be ignored because a tween runs.
  static bool TweenGuard();
  /// The menu guard: the tween guard, or an opponent search in progress.
  bool MenuGuard() const;

  /// Dresses a menu figure: skin slot left alone, shirt slots, shorts, socks, shoes; the hair
  /// container shows only `outfit.hairModel`. Out-of-range indices wear item 0 (logged once).
  void DressFigure(GameObject* figure, const MenuOutfit& outfit);
  /// The player's stored outfit as the menu figures wear it.
  MenuOutfit PlayerOutfit() const;

 private:
  Transform* Screen(int id) const;
  Transform* ScreenChild(int id, std::initializer_list<int> path) const;
  void LobbyDressing();
  void SetMaterialTexture(GameObject* figure, int slot, const TexturePtr& tex);
  const TexturePtr& Pick(const std::vector<TexturePtr>& list, int index, const char* what) const;
  void LoadScene(const std::string& name);
};

}  // namespace sk
