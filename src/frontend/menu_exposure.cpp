/*
 * Makes the live Menu and a Language label reachable by name, with operations that call their
 * methods and fields that report their state as JSON. Arguments arrive as a JSON array. Two small
 * wrappers turn plain method calls into handlers of the shape the builder takes, and handlers that
 * need further checks are written out in full. Unusable arguments are refused before the menu
 * method is called; otherwise the reply is the default one, even when the method decided to do
 * nothing. RegisterMenuExposure() sets up both types.
 */
#include "frontend/menu_exposure.h"

#include <string>
#include <vector>

#include "frontend/language.h"
#include "frontend/menu.h"
#include "platform/core/exposure.h"
#include "platform/core/exposure_values.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace sk {

namespace {

using namespace expose;

// Handlers whose object argument is not used: it may be left out, null, or anything.
template <class Fn>
auto NoArgs(Fn fn) {
  // The function is copied into the handler, which outlives this call; captured by reference it
  // would dangle. The reply tells the caller that the method was called, not that it changed
  // something.
  return [fn](Menu& m, const Json&) -> ExposureReply {
    fn(m);
    return ExposureReply();
  };
}

// Handlers taking one whole number (a screen, a language, an item id, a mode).
template <class Fn>
auto IntArg(Fn fn, const char* name) {
  // Here "name" is the argument shape quoted back through BadArgs, such as "[id]", and not the
  // operation's name. Only the pointer is kept, so pass a string literal.
  return [fn, name](Menu& m, const Json& a) -> ExposureReply {
    int v;
    // The number has no value until Arg fills it, so the call must stay behind this test. Its
    // range is not looked at here: -1 or 99 goes on to the method, which has to deal with it.
    if (!Arg(a, 0, v)) return BadArgs(name);
    fn(m, v);
    return ExposureReply();
  };
}

// Ties the names used by scripts to Menu's methods and fields. The names are plain strings, so
// renaming a method does not rename its operation, and a new method cannot be called by name until
// it gets an entry here.
void RegisterMenu() {
  using M = Menu;
  // The menu is given as a function to ask, not as a pointer, because it comes and goes with its
  // scene: Instance() is null while no menu scene is loaded, and a pointer taken now would go
  // stale.
  ExposureBuilder<M> b("Menu", [] { return Menu::Instance(); });
  // One call traced for the others: with the arguments [4], Arg reads 4 from position 0 and the
  // inner lambda calls m.OpenScreen(4). With no number there, the caller is told "[id]" and the
  // menu is not called.
  b.Op("OpenScreen", IntArg([](M& m, int v) { m.OpenScreen(v); }, "[id]"))
      .Op("ConnectionProblem", IntArg([](M& m, int v) { m.ConnectionProblem(v); }, "[type]"))
      .Op("ConnectionProblemCloseBtn", NoArgs([](M& m) { m.ConnectionProblemCloseBtn(); }))
      .Op("UpdateMoney", NoArgs([](M& m) { m.UpdateMoney(); }))
      .Op("UpdatePerson", NoArgs([](M& m) { m.UpdatePerson(); }))
      .Op("UpdateMenuPlayer", NoArgs([](M& m) { m.UpdateMenuPlayer(); }))
      .Op("MainHomeBtn", NoArgs([](M& m) { m.MainHomeBtn(); }))
      .Op("MainSettingsBtn", NoArgs([](M& m) { m.MainSettingsBtn(); }))
      .Op("SettingsSoundBtn", NoArgs([](M& m) { m.SettingsSoundBtn(); }))
      .Op("SettingsMusicBtn", NoArgs([](M& m) { m.SettingsMusicBtn(); }))
      .Op("SettingsStrikerBtn", NoArgs([](M& m) { m.SettingsStrikerBtn(); }))
      .Op("SettingsLargeTextBtn", NoArgs([](M& m) { m.SettingsLargeTextBtn(); }))
      .Op("SettingsReducedMotionBtn", NoArgs([](M& m) { m.SettingsReducedMotionBtn(); }))
      .Op("SettingsLanguageBtn",
          [](M& m, const Json& a) -> ExposureReply {
            // Written out instead of using IntArg because the range is checked as well: 5 passes,
            // while 6 is answered with "no language 6 (0 to 5)".
            int id = 0;
            if (!Arg(a, 0, id)) return BadArgs("[id]");
            // The handler ignores a language it does not have; a script is told so.
            if (id < 0 || id >= Menu::kLanguageCount)
              return ExposureReply::Fail("no language " + std::to_string(id) + " (0 to " +
                                         std::to_string(Menu::kLanguageCount - 1) + ")");
            m.SettingsLanguageBtn(id);
            return {};
          })
      .Op("CheckSound", NoArgs([](M& m) { m.CheckSound(); }))
      .Op("CheckMusic", NoArgs([](M& m) { m.CheckMusic(); }))
      .Op("CheckStriker", NoArgs([](M& m) { m.CheckStriker(); }))
      .Op("CheckLanguage", NoArgs([](M& m) { m.CheckLanguage(); }))
      .Op("SetSocketManager", NoArgs([](M& m) { m.SetSocketManager(); }))
      // The outfit shop.
      .Op("MainCustomizeBtn", NoArgs([](M& m) { m.MainCustomizeBtn(); }))
      .Op("CustomizeShowTab", IntArg([](M& m, int v) { m.CustomizeShowTab(v); }, "[id]"))
      .Op("CustomizeRefreshActiveTab",
          IntArg([](M& m, int v) { m.CustomizeRefreshActiveTab(v); }, "[childID]"))
      .Op("CustomizeLeftBtn", NoArgs([](M& m) { m.CustomizeLeftBtn(); }))
      .Op("CustomizeRightBtn", NoArgs([](M& m) { m.CustomizeRightBtn(); }))
      .Op("CustomizeUniformsSelectBtn",
          IntArg([](M& m, int v) { m.CustomizeUniformsSelectBtn(v); }, "[id]"))
      .Op("CustomizeShortsSelectBtn",
          IntArg([](M& m, int v) { m.CustomizeShortsSelectBtn(v); }, "[id]"))
      .Op("CustomizeSocksSelectBtn",
          IntArg([](M& m, int v) { m.CustomizeSocksSelectBtn(v); }, "[id]"))
      .Op("CustomizeShoesSelectBtn",
          IntArg([](M& m, int v) { m.CustomizeShoesSelectBtn(v); }, "[id]"))
      .Op("CustomizeHairsSelectBtn",
          IntArg([](M& m, int v) { m.CustomizeHairsSelectBtn(v); }, "[id]"))
      .Op("CustomizeUniformsBuyBtn",
          IntArg([](M& m, int v) { m.CustomizeUniformsBuyBtn(v); }, "[id]"))
      .Op("CustomizeShortsBuyBtn", IntArg([](M& m, int v) { m.CustomizeShortsBuyBtn(v); }, "[id]"))
      .Op("CustomizeSocksBuyBtn", IntArg([](M& m, int v) { m.CustomizeSocksBuyBtn(v); }, "[id]"))
      .Op("CustomizeShoesBuyBtn", IntArg([](M& m, int v) { m.CustomizeShoesBuyBtn(v); }, "[id]"))
      .Op("CustomizeHairsBuyBtn", IntArg([](M& m, int v) { m.CustomizeHairsBuyBtn(v); }, "[id]"))
      .Op("CustomizeShowUniform", NoArgs([](M& m) { m.CustomizeShowUniform(); }))
      .Op("CustomizeShowShort", NoArgs([](M& m) { m.CustomizeShowShort(); }))
      .Op("CustomizeShowSocks", NoArgs([](M& m) { m.CustomizeShowSocks(); }))
      .Op("CustomizeShowShoes", NoArgs([](M& m) { m.CustomizeShowShoes(); }))
      .Op("CustomizeShowHairs", NoArgs([](M& m) { m.CustomizeShowHairs(); }))
      // The lobby and the other ways into a match.
      .Op("MainPlayOnlineBtn", IntArg([](M& m, int v) { m.MainPlayOnlineBtn(v); }, "[id]"))
      .Op("PlayOnlineFindMatchBtn", NoArgs([](M& m) { m.PlayOnlineFindMatchBtn(); }))
      .Op("CustomizeNextBtn", NoArgs([](M& m) { m.CustomizeNextBtn(); }))
      .Op("StartCountdown", NoArgs([](M& m) { m.StartCountdown(); }))
      .Op("PlayOnlineCancelMatchBtn", NoArgs([](M& m) { m.PlayOnlineCancelMatchBtn(); }))
      .Op("CancelMatch", NoArgs([](M& m) { m.CancelMatch(); }))
      .Op("PlayWithBot", NoArgs([](M& m) { m.PlayWithBot(); }))
      .Op("MainTrainingBtn", NoArgs([](M& m) { m.MainTrainingBtn(); }))
      .Op("TrainingStart", NoArgs([](M& m) { m.TrainingStart(); }))
      .Op("TestYourselfBtn", NoArgs([](M& m) { m.TestYourselfBtn(); }))
      .Op("TestYourselfLevelBtn", IntArg([](M& m, int v) { m.TestYourselfLevelBtn(v); }, "[id]"))
      // Side screens.
      .Op("MainDailySpinBtn", NoArgs([](M& m) { m.MainDailySpinBtn(); }))
      .Op("DailySpinBtn",
          [](M& m, const Json& a) -> ExposureReply {
            // The spin button itself: by object path, or left out for the screen's own.
            Button* btn = nullptr;
            std::string path;
            // Unlike in the other handlers, a failed read is no error here but selects the search
            // below. A path that was given and leads nowhere does fail, so a mistyped path cannot
            // quietly press the screen's own button.
            if (Arg(a, 0, path)) {
              GameObject* g = GameObject::Find(path);
              if (!g) return ExposureReply::Fail("no active object " + path);
              btn = g->GetComponent<Button>();
              if (!btn) return ExposureReply::Fail(path + " has no button");
            } else if (m.screens.size() > 4 && m.screens[4]) {
              // The size and the reference were tested just before, since the list may be short or
              // the entry empty. The loop runs to the end, so among several buttons of this name
              // the last one is taken.
              for (Button* b : m.screens[4]->gameObject().GetComponentsInChildren<Button>(true))
                if (b->gameObject().name == "SpinButton") btn = b;
            }
            // The button is still null when the screen or its button was not found, and it is
            // passed on like that.
            m.DailySpinBtn(btn);
            return {};
          })
      .Op("MainFreeMoneyBtn", NoArgs([](M& m) { m.MainFreeMoneyBtn(); }))
      .Op("MainInviteFriendBtn", NoArgs([](M& m) { m.MainInviteFriendBtn(); }))
      .Op("MainMoreGames", NoArgs([](M& m) { m.MainMoreGames(); }))
      .Op("MainLeaderboardBtn", NoArgs([](M& m) { m.MainLeaderboardBtn(); }))
      .Op("LeaderboardShow",
          [](M& m, const Json& a) -> ExposureReply {
            // The board is itself an array inside the argument array, hence the double brackets in
            // the hint. The tests must keep this order, because a[0] may be read only once the
            // array is known to have an element. An empty board, [[]], is accepted.
            if (!a.is_array() || a.empty() || !a[0].is_array()) return BadArgs("[[entry, ...]]");
            // Only the outer shape has been checked; the entries are left to LeaderboardShow.
            m.LeaderboardShow(a[0]);
            return {};
          })
      .Op("DownloadUserAvatar", [](M& m, const Json& a) -> ExposureReply {
        std::string url;
        if (!Arg(a, 0, url)) return BadArgs("[url]");
        // The reply says only that the call was made. A failed fetch leaves the old picture and is
        // not reported here.
        m.DownloadUserAvatar(url);
        return {};
      });

  // Fields, in declaration order.
  b.Field("Instance", [](M& m) { return Json(Menu::Instance() == &m); })
      .Field("socketPrefab", [](M& m) { return Json(bool(m.socketPrefab)); })
      .Field("playerModelMenu", [](M& m) { return RefName(m.playerModelMenu); })
      .Field("playerModel", [](M& m) { return RefName(m.playerModel); })
      .Field("playerModelPlay", [](M& m) { return RefName(m.playerModelPlay); })
      .Field("botModelPlay", [](M& m) { return RefName(m.botModelPlay); })
      .Field("connectionProblemPrefab", [](M& m) { return Json(bool(m.connectionProblemPrefab)); })
      .Field("screens", [](M& m) { return RefNames(m.screens); })
      .Field("soundFx", [](M& m) { return RefName(m.soundFx); })
      .Field("canvas", [](M& m) { return RefName(m.canvas); })
      .Field("oldScreenID", &M::oldScreenID)
      .Field("uniform", [](M& m) { return AssetNames(m.uniform); })
      .Field("shorts", [](M& m) { return AssetNames(m.shorts); })
      .Field("socks", [](M& m) { return AssetNames(m.socks); })
      .Field("shoes", [](M& m) { return AssetNames(m.shoes); })
      .Field("blackTex", [](M& m) { return AssetName(m.blackTex); })
      .Field("skinTex", [](M& m) { return AssetName(m.skinTex); })
      .Field("bgMusicAS",
             [](M& m) {
               // A missing source is reported as null, which a script can tell from a source that
               // is muted or stopped.
               if (!m.bgMusicAS) return Json();
               // A snapshot taken at the moment of asking. Mute and isPlaying are given separately
               // because a muted source can still be playing.
               return Json{{"object", m.bgMusicAS->gameObject().name},
                           {"clip", AssetName(m.bgMusicAS->clip)},
                           {"mute", m.bgMusicAS->mute},
                           {"isPlaying", m.bgMusicAS->isPlaying()}};
             })
      .Field("buttonAS", [](M& m) { return RefName(m.buttonAS); })
      .Field("moneyText", [](M& m) { return m.moneyText ? Json(m.moneyText->text) : Json(); })
      .Field("userNameText",
             [](M& m) { return m.userNameText ? Json(m.userNameText->text) : Json(); })
      .Field("userPhotoImg",
             [](M& m) { return m.userPhotoImg ? AssetName(m.userPhotoImg->sprite) : Json(); })
      .Field("lang", &M::lang)
      .Field("activeTabID", &M::activeTabID)
      .Field("activeTabChildID", &M::activeTabChildID)
      .Field("content", [](M& m) { return RefName(m.content); })
      .Field("customizeButtonActive", [](M& m) { return AssetName(m.customizeButtonActive); })
      .Field("customizeButtonPassive", [](M& m) { return AssetName(m.customizeButtonPassive); })
      .Field("opponentAvatars", [](M& m) { return AssetNames(m.opponentAvatars); })
      .Field("randomNames", [](M& m) { return Json(m.randomNames); })
      .Field("menuSound1", [](M& m) { return AssetName(m.menuSound1); })
      .Field("menuSound2", [](M& m) { return AssetName(m.menuSound2); })
      .Field("customizeNextBtn", [](M& m) { return RefName(m.customizeNextBtn); })
      .Field("selectedMode", &M::selectedMode)
      .Field("testYourselfLevelParent", [](M& m) { return RefName(m.testYourselfLevelParent); })
      .Field("startCountdownCoro", [](M& m) { return Json(bool(m.startCountdownCoro)); })
      .Field("revealSeconds", &M::revealSeconds)
      .Field("revealing", [](M& m) { return Json(m.revealing); })
      .Register();
}

// Lets a script compare the words a label carries with what it shows: textObj reports the label's
// current text, where most references of the menu report a name.
void RegisterLanguage() {
  using L = Language;
  // The driver reaches the first active label; the menu's CheckLanguage reaches them all.
  ExposureBuilder<L> b("Language", [] { return FindObjectOfType<Language>(); });
  // NoArgs cannot be used here, because the handler it returns takes a Menu.
  b.Op("UpdateLanguage",
       [](L& l, const Json&) -> ExposureReply {
         // Reads the stored language again, so save the new language first and call this
         // afterwards.
         l.UpdateLanguage();
         return {};
       })
      .Field("words", [](L& l) { return Json(l.words); })
      .Field("textObj", [](L& l) { return l.textObj ? Json(l.textObj->text) : Json(); })
      .Register();
}

}  // namespace

// The only function here visible outside, since both helpers sit in the unnamed namespace. The
// targets are handed over as functions, so the call does not itself need a menu or a label to
// exist.
void RegisterMenuExposure() {
  RegisterMenu();
  RegisterLanguage();
}

}  // namespace sk
