// The menu shell: first run, screens, the settings toggles and the click, languages, the
// connection-problem screen, dressing the figures, and coming back from a match.
#include <SDL.h>

#include <set>

#include <sstream>
#include <tuple>
#include "content/hair.h"
#include "content/outfits.h"

#include "app/driver.h"
#include "frontend/language.h"
#include "frontend/menu_exposure.h"
#include "frontend/menu_harness.h"
#include "match/offline.h"
#include "platform/core/tween.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_tree.h"

namespace sk {
namespace {

using namespace ProfileKeys;

TEST_F(MenuTest, FirstRunWritesTheStartingProfileAndShowsItOnTheHomeScreen) {
  // The memory store starts empty, so this load takes the first-run path. The tests below that
  // store firstTime beforehand do so to skip it.
  Load();
  Profile p = profile();
  EXPECT_EQ(p.Get(kLanguage), 1);
  EXPECT_EQ(p.Get(kFirstTime), 1);
  EXPECT_EQ(store->GetInt("testLevel0", 0), 1);
  // Item 0 of each kind is owned from the start. The list is stored as text with a comma after the
  // number.
  for (TextKey list : {kUniforms, kShorts, kSocks, kHairs, kShoes}) EXPECT_EQ(p.Get(list), "0,");
  const std::string name = p.Get(kUsername);
  // "User" and six digits (no std::regex: g++ 12 warns wrongly inside it under the sanitizers).
  ASSERT_EQ(name.size(), 10u) << name;
  ASSERT_EQ(name.substr(0, 4), "User") << name;
  for (char c : name.substr(4)) ASSERT_TRUE(c >= '0' && c <= '9') << name;
  const int n = std::stoi(name.substr(4));
  // The number runs from 111111 to 999998, so it has six digits without any padding.
  EXPECT_GE(n, 111111);
  EXPECT_LT(n, 999999);
  const int avatar = p.Get(kAvatar);
  // The bounds are asserted, not just expected, because the avatar indexes opponentAvatars further
  // down.
  ASSERT_GE(avatar, 0);
  ASSERT_LT(avatar, int(menu().opponentAvatars.size()));
  // Nothing else gets a first-run value.
  EXPECT_FALSE(p.Has(kMoney));
  EXPECT_FALSE(p.Has(kShoesSelected));
  EXPECT_FALSE(p.Has(kSound));

  EXPECT_EQ(menu().userNameText->text, name);
  EXPECT_EQ(menu().userPhotoImg->sprite, menu().opponentAvatars[size_t(avatar)]);
  // The money key has no stored value at this point, so the 0 on the screen comes from the
  // default.
  EXPECT_EQ(menu().moneyText->text, "0");
  EXPECT_EQ(menu().oldScreenID, 0);

  // A second start, with another seed's draws, keeps the name and the avatar.
  engine.random().Seed(999);
  // With the random generator reseeded, a fresh draw would almost surely give another name. The
  // old one can only stay if it is read back from the store.
  Load();
  EXPECT_EQ(profile().Get(kUsername), name);
  EXPECT_EQ(profile().Get(kAvatar), avatar);
  EXPECT_EQ(menu().userNameText->text, name);
}

TEST_F(MenuTest, OpenScreenShowsOneScreenAndTheOverlaysFollowHomeAndTheConnectionScreen) {
  Load();
  ASSERT_TRUE(Shown(0));
  EXPECT_TRUE(Overlay(1));
  EXPECT_TRUE(Overlay(2));

  // The same screen twice: the second call changes nothing, even a screen shown by hand.
  menu().screens[5]->gameObject().SetActive(true);
  // Screen 5 serves as a probe: had this call run its hiding pass, the screen would be gone. It
  // stays because oldScreenID is already 0.
  menu().OpenScreen(0);
  EXPECT_TRUE(Shown(5));
  menu().OpenScreen(5);
  // Entries 3 and 8 are left out since Shown dereferences the entry, and these two hold no screen.
  for (int i : {0, 1, 2, 4, 6, 7, 9, 10}) EXPECT_FALSE(Shown(i)) << i;
  EXPECT_TRUE(Shown(5));
  EXPECT_EQ(menu().oldScreenID, 5);
  EXPECT_TRUE(Overlay(1));  // other screens leave the overlays alone

  // Numbers that name no screen (outside, or an unused entry) hide every screen.
  for (int id : {-1, 3, 8, 11, 1000}) {
    // Screen 5 has to be visible before the bad number comes, or the check that everything is
    // hidden would prove nothing.
    menu().OpenScreen(5);
    menu().OpenScreen(id);
    for (int i : {0, 1, 2, 4, 5, 6, 7, 9, 10}) EXPECT_FALSE(Shown(i)) << id << " " << i;
    EXPECT_EQ(menu().oldScreenID, 5) << id;
    // A bad number leaves oldScreenID at 5. Without this reset the next round's OpenScreen(5)
    // would count as the same screen and return early, with everything still hidden.
    menu().oldScreenID = 0;
  }

  menu().OpenScreen(10);
  EXPECT_TRUE(Shown(10));
  EXPECT_FALSE(Overlay(1));
  EXPECT_FALSE(Overlay(2));
  menu().OpenScreen(0);
  EXPECT_TRUE(Shown(0));
  EXPECT_FALSE(Shown(10));
  EXPECT_TRUE(Overlay(1));
  EXPECT_TRUE(Overlay(2));
}

TEST_F(MenuTest, TheSoundToggleClicksWhenSwitchingOffNotOnAndMutesTheEffects) {
  Load();
  Press(ButtonReading("Settings"));
  ASSERT_TRUE(Shown(5));
  const std::string toggle = "Canvas/Screens/Settings/Body/SoundRow/Toggle";
  // These are the two marks of the toggle: child 0 stands for off and child 1 for on. The stored
  // flag runs the other way, 0 for on and 1 for off.
  Transform* row = ScreenChild(5, {1, 1, 1});
  EXPECT_TRUE(row->GetChild(1)->gameObject().activeSelf());  // "on"
  // Thirty frames are half a second. If the earlier click still played, isPlaying after the next
  // press would say nothing about that press.
  Frames(30);                                                // the settings click is over
  ASSERT_FALSE(menu().buttonAS->isPlaying());

  Press(toggle);
  // The click follows the flag as it stood before the press. Going from on to off it is heard,
  // going from off to on it is not, so the flag must not be updated before the click is decided.
  EXPECT_TRUE(menu().buttonAS->isPlaying()) << "switching the sound off still clicks";
  EXPECT_EQ(profile().Get(kSound), 1);
  for (int i = 0; i < menu().soundFx->childCount(); ++i)
    EXPECT_TRUE(menu().soundFx->GetChild(i)->GetComponent<AudioSource>()->mute) << i;
  EXPECT_FALSE(menu().buttonAS->mute) << "the click is silenced by its rule, not by muting";
  EXPECT_TRUE(row->GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(row->GetChild(1)->gameObject().activeSelf());

  Frames(30);
  Press(toggle);
  EXPECT_FALSE(menu().buttonAS->isPlaying()) << "switching the sound on is silent";
  EXPECT_EQ(profile().Get(kSound), 0);
  for (int i = 0; i < menu().soundFx->childCount(); ++i)
    EXPECT_FALSE(menu().soundFx->GetChild(i)->GetComponent<AudioSource>()->mute) << i;

  // With the sound off, no other button clicks either.
  Press(toggle);
  // This press switched the sound off and so clicked itself; the wait lets that click end before
  // the silent press is tested.
  Frames(30);
  // ButtonReading returns the first button with this label. The sound toggle no longer reads ON,
  // so the search finds the music toggle.
  Press(ButtonReading("ON"));  // the music toggle
  EXPECT_FALSE(menu().buttonAS->isPlaying());
}

TEST_F(MenuTest, TheMusicAndStrikerTogglesStoreTheirFlagAndShowIt) {
  store->SetInt("sound", 7);  // a damaged flag toggles to on
  Load();
  EXPECT_TRUE(menu().bgMusicAS->isPlaying());
  EXPECT_FALSE(menu().bgMusicAS->mute);
  menu().OpenScreen(5);
  Frames(1);
  Press("Canvas/Screens/Settings/Body/MusicRow/Toggle");
  // As with the sound, 1 means off: the source is muted and child 0 of the toggle shows.
  EXPECT_EQ(profile().Get(kMusic), 1);
  EXPECT_TRUE(menu().bgMusicAS->mute);
  EXPECT_TRUE(ScreenChild(5, {1, 2, 1, 0})->gameObject().activeSelf());
  Press("Canvas/Screens/Settings/Body/StrikerRow/Toggle");
  EXPECT_EQ(profile().Get(kStriker), 1);
  // Here the flag is the plain way round: 1 shows child 1, where sound and music show child 0 for
  // a stored 1.
  EXPECT_TRUE(ScreenChild(5, {1, 3, 1, 1})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(5, {1, 3, 1, 0})->gameObject().activeSelf());
  Press("Canvas/Screens/Settings/Body/SoundRow/Toggle");
  // The stored 7 is neither 0 nor 1. The toggle treats it as off and writes 0, so one press
  // repairs the value.
  EXPECT_EQ(profile().Get(kSound), 0);

  // A new visit applies the stored music flag at once.
  Load();
  EXPECT_TRUE(menu().bgMusicAS->mute);
}

// A gamepad in the menu: the d-pad shows a focus and moves it the way pressed, A presses it.
TEST_F(MenuTest, TheDpadMovesAVisibleFocusOverTheButtonsAndAPressesIt) {
  Load();
  // Press and release arrive before the same frame, so a button tap has to be noticed even when it
  // is over within one frame.
  auto pad = [&](SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = Uint8(b);
    Input::HandleSdlEvent(e);
    e.type = SDL_CONTROLLERBUTTONUP;
    Input::HandleSdlEvent(e);
    Frames(1);
  };
  // The centre is taken in screen space, so buttons under different parents can be compared. The y
  // axis grows downwards there, which is why the step down below expects a positive sign.
  auto centre = [](Button* b) {
    UiNode n = ComputeUiNode(b->gameObject());
    return n.ToScreen({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
  };
  EventSystem& events = engine.events();
  EXPECT_FALSE(events.focusShown());
  // With no focus shown yet, the first press only brings one up. The moves are tested from the
  // second press on.
  pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Button* first = events.focused().get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(events.focusShown());
  // This size is read while the button has the focus, so it is already enlarged. Dividing it by
  // kFocusScale at the end gives the size the button must return to once the focus has left.
  const Vec3 size = first->transform().localScale();
  for (auto [button, axis, sign] : {std::tuple{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 1.f},
                                    std::tuple{SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, 1.f},
                                    std::tuple{SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, -1.f}}) {
    Button* from = events.focused().get();
    pad(button);
    Button* to = events.focused().get();
    ASSERT_NE(to, from) << int(button);
    // The new button must lie more than 10 pixels away in the direction pressed. For LEFT the sign
    // turns a negative step in x into a positive number.
    EXPECT_GT((centre(to)[axis] - centre(from)[axis]) * sign, 10) << int(button);
    EXPECT_GT(to->transform().localScale().x, from->transform().localScale().x) << "drawn larger";
  }
  EXPECT_FLOAT_EQ(first->transform().localScale().x, size.x / EventSystem::kFocusScale);
  bool clicked = false;
  // The extra listener records the press whatever the focused button itself does, so the test need
  // not know which button the moves ended on.
  events.focused()->onClick.AddListener([&] { clicked = true; });
  pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(clicked);
}

TEST_F(MenuTest, TheComfortTogglesStoreTheirFlagsAndTheTextSizeFollowsAtOnce) {
  Load();
  menu().OpenScreen(5);
  Frames(1);
  EXPECT_FLOAT_EQ(Text::globalScale(), 1);
  Press("Canvas/Screens/Settings/Body/LargeTextRow/Toggle");
  EXPECT_EQ(profile().Get(kLargeText), 1);
  // The scale is static and shared by all texts, so it takes effect without reloading the menu.
  // The last press of this test brings it back to 1.
  EXPECT_FLOAT_EQ(Text::globalScale(), kLargeTextScale) << "the whole UI, this screen too";
  EXPECT_TRUE(ScreenChild(5, {1, 4, 1, 1})->gameObject().activeSelf());
  Press("Canvas/Screens/Settings/Body/ReducedMotionRow/Toggle");
  EXPECT_EQ(profile().Get(kReducedMotion), 1);
  EXPECT_TRUE(ScreenChild(5, {1, 5, 1, 1})->gameObject().activeSelf());

  // A new visit reads them back; off again, the designed size returns.
  Load();
  EXPECT_FLOAT_EQ(Text::globalScale(), kLargeTextScale);
  menu().OpenScreen(5);
  Frames(1);
  EXPECT_TRUE(ScreenChild(5, {1, 5, 1, 1})->gameObject().activeSelf());
  Press("Canvas/Screens/Settings/Body/LargeTextRow/Toggle");
  EXPECT_EQ(profile().Get(kLargeText), 0);
  EXPECT_FLOAT_EQ(Text::globalScale(), 1);
}

// Every visible label that carries words shows the stored language's word.
void ExpectLabelsIn(Engine& engine, int language) {
  // The count guards against an empty pass: if no label were found, the loop would compare nothing
  // and still succeed. The language must be a valid index into words, and a Language component is
  // expected to sit beside a Text.
  int checked = 0;
  engine.scenes().ForEachObject([&](GameObject& g) {
    auto* l = g.GetComponent<Language>();
    if (!l || !g.activeInHierarchy()) return;
    ++checked;
    EXPECT_EQ(g.GetComponent<Text>()->text, l->words[size_t(language)]) << g.name;
  });
  EXPECT_GT(checked, 5);
}

TEST_F(MenuTest, EachLanguageButtonChangesEveryVisibleLabelAndHiddenOnesWhenTheyOpen) {
  Load();
  menu().OpenScreen(5);
  Frames(1);
  // The first run chose language 1, so 1 comes last. At the front it would change nothing, and the
  // check that the visible texts differ would fail.
  for (int id : {0, 2, 3, 4, 5, 1}) {
    const auto before = VisibleTexts();
    Press("Canvas/Screens/Settings/Body/Languages/Language" + std::to_string(id));
    EXPECT_EQ(profile().Get(kLanguage), id);
    EXPECT_EQ(menu().lang, id);
    ExpectLabelsIn(engine, id);
    EXPECT_NE(VisibleTexts(), before) << id;
  }
  // Italian, then the home screen: its labels were hidden during the change.
  Press("Canvas/Screens/Settings/Body/Languages/Language5");
  // The home labels were inactive when the language changed, so they must pick up the word when
  // their screen opens.
  Press("Canvas/Screens/Settings/Header/HomeButton");
  ASSERT_TRUE(Shown(0));
  EXPECT_EQ(VisibleTexts()["Canvas/Screens/Home/Body/TrainingButton/Label"], "Allenamento");
  ExpectLabelsIn(engine, 5);

  // Pressing the language already chosen saves nothing new.
  menu().OpenScreen(5);
  Frames(1);
  store->SetInt("language", 5);
  Press("Canvas/Screens/Settings/Body/Languages/Language5");
  EXPECT_EQ(menu().lang, 5);
}

TEST_F(MenuTest, TheConnectionMessageIsShownInTheLanguageOfItsMomentAndStaysSo) {
  Load();
  menu().ConnectionProblem(0);
  Text* message = ScreenChild(10, {1, 1, 0})->GetComponent<Text>();
  EXPECT_EQ(message->text, "Check your internet connection");
  EXPECT_TRUE(ScreenChild(10, {1, 2})->gameObject().activeSelf());
  // The message is already on the screen, and a language change leaves it alone. The next
  // ConnectionProblem call looks its text up again and gets the Russian one.
  menu().SettingsLanguageBtn(3);
  Frames(1);
  EXPECT_EQ(message->text, "Check your internet connection");

  menu().ConnectionProblem(1);
  EXPECT_EQ(message->text, "Ошибка подключения к серверу");
  // Problem 2 has no message, so the label is emptied instead of keeping the text of the call
  // before.
  menu().ConnectionProblem(2);
  EXPECT_EQ(message->text, "");
  // The second argument is the language, from 0 to 5. The numbers just past both ends give an
  // empty text and no read outside the table.
  EXPECT_EQ(Menu::ConnectionMessage(0, 6), "");
  EXPECT_EQ(Menu::ConnectionMessage(0, -1), "");
}

TEST_F(MenuTest, WithoutInternetTheConnectionScreenOpensSilentlyWithOnlyTheQuitButton) {
  // The fixture's constructor switches the internet on, so it has to be switched off before Load,
  // when the menu chooses its first screen.
  SetInternet(Reachability::Off);
  // Without a stored firstTime the first run would write language 1 over the 2, and the German
  // texts below would not appear.
  store->SetInt("firstTime", 1);
  store->SetInt("language", 2);
  Load();
  EXPECT_TRUE(Shown(10));
  EXPECT_FALSE(Shown(0));
  EXPECT_FALSE(Overlay(1));
  EXPECT_FALSE(Overlay(2));
  EXPECT_FALSE(menu().bgMusicAS->isPlaying());
  EXPECT_EQ(ScreenChild(10, {1, 1, 0})->GetComponent<Text>()->text,
            "Prüfe deine Internetverbindung");
  int buttons = 0;
  for (auto& e : UiListing(engine))
    buttons += e["kind"] == "button" && e["interactable"].get<bool>();
  EXPECT_EQ(buttons, 1);
  // The button is in focus, so Enter from the keyboard quits, as a press on it does.
  const int quits = App::QuitRequests();
  // Down and up come in separate frames, yet together they must ask to quit once. The count is
  // compared with its value beforehand because it belongs to App, not to this fixture.
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event key{};
    key.type = type;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    key.key.keysym.sym = SDLK_RETURN;
    Input::HandleSdlEvent(key);
    Frames(1);
  }
  EXPECT_EQ(App::QuitRequests(), quits + 1);
  Press(ButtonReading("Beenden"));
  EXPECT_EQ(App::QuitRequests(), quits + 2);
}

// The texture in one material slot of a figure's body.
const Texture* Slot(GameObject* figure, int slot) {
  // Textures are compared by address, so the test sees which item is worn, not just one that looks
  // alike. The slot must exist in the material list.
  auto* r = Child(&figure->transform(), {0, 0})->GetComponent<Renderer>();
  return r->materials()[size_t(slot)]->mainTexture().get();
}
// Returns the indexes of the visible hair models, so an empty list means a bald head and two
// entries would mean two models worn at once.
std::vector<int> ShownHair(GameObject* figure) {
  std::vector<int> out;
  Transform* hairs = Child(&figure->transform(), {1, 0, 2, 0, 1, 0});
  for (int i = 0; i < hairs->childCount(); ++i)
    if (hairs->GetChild(i)->gameObject().activeSelf()) out.push_back(i);
  return out;
}

TEST_F(MenuTest, TheHomeFigureWearsTheStoredOutfit) {
  struct Case {
    const char* what;
    int uniform, shorts, socks;
    // An empty value leaves the key unwritten, as for a new player. The store is kept from case to
    // case, so this works only before any case has stored shoes.
    std::optional<int> shoes;
    int hair;
    int wantShoes;
    std::vector<int> wantHair;
  };
  const Case cases[] = {
      {"a new player", 0, 0, 0, std::nullopt, 0, 0, {}},
      {"a chosen kit", 3, 5, 7, 4, 3, 4, {2}},
      {"hair 1 shows model 0", 1, 1, 1, 9, 1, 9, {0}},
      {"out-of-range items wear item 0", 999, -4, 50, 77, 99, 0, {}},
  };
  // Hair 0 is no hair and hair h shows model h - 1, so the stored 3 gives model 2. The
  // out-of-range 99 counts as 0 and shows none.
  for (const Case& c : cases) {
    store->SetInt("uniformSelected", c.uniform);
    store->SetInt("shortSelected", c.shorts);
    store->SetInt("socksSelected", c.socks);
    if (c.shoes) store->SetInt("shoesSelected", *c.shoes);
    store->SetInt("hairSelected", c.hair);
    Load();
    GameObject* f = menu().playerModelMenu.get();
    // Only the uniform is tested, since each case has its uniform, shorts and socks either all in
    // range or all out of it. A case that mixes them would need a check for each item.
    const bool inRange = c.uniform < int(menu().uniform.size());
    const size_t u = inRange ? size_t(c.uniform) : 0;
    for (int slot : {1, 3}) EXPECT_EQ(Slot(f, slot), menu().uniform[u].get()) << c.what;
    EXPECT_EQ(Slot(f, 5), menu().shorts[inRange ? size_t(c.shorts) : 0].get()) << c.what;
    EXPECT_EQ(Slot(f, 7), menu().socks[inRange ? size_t(c.socks) : 0].get()) << c.what;
    EXPECT_EQ(Slot(f, 6), menu().shoes[size_t(c.wantShoes)].get()) << c.what;
    EXPECT_EQ(ShownHair(f), c.wantHair) << c.what;
  }
}

TEST_F(MenuTest, TheHomeButtonRedressesTheFigureAndTheGuardsHoldPressesBack) {
  Load();
  Press(ButtonReading("Settings"));
  store->SetInt("uniformSelected", 6);
  // The store was changed behind the menu's back, so the figure can wear uniform 6 only if this
  // button reads the outfit again.
  Press("Canvas/Screens/Settings/Header/HomeButton");
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ(Slot(menu().playerModelMenu.get(), 1), menu().uniform[6].get());

  // While a tween runs, a guarded press does nothing.
  Transform& t = menu().canvas->gameObject().transform();
  Tween::Value(t.gameObject(), 0, 1, 1, [](float) {});
  // Press fails the test if the click finds no button. The screen therefore stays because the
  // handler refuses, not because the press missed.
  Press(ButtonReading("Settings"));
  EXPECT_TRUE(Shown(0));
  // Seventy frames are about 1.17 s, enough for the tween of one second to end and release the
  // guard.
  Frames(70);
  // While the opponent search runs, the home button does nothing; cancel still acts.
  menu().MainPlayOnlineBtn(0);
  // The shop's next button is what starts the search, so calling its handler directly skips the
  // way through the shop.
  menu().CustomizeNextBtn();
  ASSERT_TRUE(ScreenChild(1, {1, 8})->gameObject().activeInHierarchy());
  Press("Canvas/Screens/Lobby/Header/HomeButton");
  EXPECT_TRUE(Shown(1));
  Press("Canvas/Screens/Lobby/Body/SearchingPanel/CancelButton");
  EXPECT_FALSE(ScreenChild(1, {1, 8})->gameObject().activeSelf());
  EXPECT_TRUE(ScreenChild(1, {1, 7})->gameObject().activeSelf());
  // The same button that was refused a moment ago now works, so cancelling must also release the
  // search guard.
  Press("Canvas/Screens/Lobby/Header/HomeButton");
  EXPECT_TRUE(Shown(0));
}

TEST_F(MenuTest, AMatchReturnsToAWorkingMenuAndVisitsLeaveOneSocketManager) {
  auto count = [&](const char* name) {
    int n = 0;
    engine.scenes().ForEachObject([&](GameObject& g) { n += g.name == name; });
    return n;
  };
  size_t objects[3] = {};
  for (int visit = 0; visit < 3; ++visit) {
    Load();
    ASSERT_TRUE(Shown(0)) << visit;
    EXPECT_EQ(count("SocketManager"), 1) << visit;
    // Both scenes are counted, because an object kept across loads would pile up in the persistent
    // scene and not show in the active one.
    objects[visit] = engine.scenes().ActiveScene().objects().size() +
                     engine.scenes().PersistentScene().objects().size();
    // Into a match through the training button, and back through its result screen.
    Press(ButtonReading("Training"));
    ASSERT_EQ(engine.scenes().ActiveSceneName(), "Freekick") << visit;
    ASSERT_NE(Offline::Instance(), nullptr);
    Frames(30);
    // Ends the match at once instead of playing it out. The 120 frames after it, two seconds, give
    // the result screen time to come up before its button is pressed.
    Offline::Instance()->MatchOver();
    Frames(120);
    Press("MatchResult/ResultCanvas/MenuButton");
    Frames(1);
    ASSERT_EQ(engine.scenes().ActiveSceneName(), "Menu") << visit;
    EXPECT_NE(Menu::Instance(), nullptr);
  }
  // Equal totals mean that a round trip through a match leaves no object behind. The first visit
  // is compared too, so objects made once and then kept would also be noticed.
  EXPECT_EQ(objects[1], objects[2]);
  EXPECT_EQ(objects[0], objects[2]);
  // The menu that came back works: a button press opens its screen.
  Frames(1);
  Press(ButtonReading("Settings"));
  EXPECT_TRUE(Shown(5));
}

TEST_F(MenuTest, ThePausePanelsYesLeavesTheMatchForTheMenu) {
  Load();
  // The menu is already loaded and its figure dressed, so shoes 4 can only show on the menu that
  // is built after the match.
  store->SetInt("shoesSelected", 4);
  engine.LoadSceneNow("Offline");
  Frames(2);
  Offline::Instance()->PauseBtn();
  Frames(40);
  Offline::Instance()->PauseYesBtn();
  Frames(2);
  ASSERT_EQ(engine.scenes().ActiveSceneName(), "Menu");
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ(Slot(menu().playerModelMenu.get(), 6), menu().shoes[4].get());
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

TEST_F(MenuTest, TheDriversUiCommandListsTheHomeScreenAndItsButtonsPress) {
  Load();
  std::ostringstream out;
  Driver driver(engine, out);
  // The call commands below name Menu as their target, which the driver can find only once it is
  // registered.
  RegisterMenuExposure();
  ASSERT_TRUE(driver.HandleLine(R"({"cmd":"ui"})"));
  // The stream holds a single reply at this point, so it parses as one JSON value. The pointer
  // settings refers into reply, which must stay alive and unchanged while it is used.
  Json reply = Json::parse(out.str());
  const Json& list = reply["value"];
  const Json* settings = nullptr;
  for (const Json& e : list)
    if (e["path"] == "Canvas/Screens/Home/Body/SettingsButton") settings = &e;
  ASSERT_TRUE(settings) << out.str().substr(0, 400);
  EXPECT_EQ((*settings)["kind"], "button");
  EXPECT_EQ((*settings)["text"], "Settings");
  EXPECT_TRUE((*settings)["interactable"].get<bool>());
  // The rectangle is x, y, width and height in pixels of the 1920 by 1080 screen the fixture sets,
  // so a change to the home layout has to be carried over here.
  EXPECT_EQ((*settings)["rect"], Json::array({1500, 215, 380, 170}));
  // Nothing of a hidden screen is listed.
  for (const Json& e : list)
    EXPECT_EQ(e["path"].get<std::string>().find("Screens/Settings"), std::string::npos);
  // The handlers without a used object argument take none, or null.
  out.str("");
  EXPECT_TRUE(driver.HandleLine(R"({"cmd":"call","target":"Menu","op":"MainSettingsBtn"})"));
  EXPECT_TRUE(
      driver.HandleLine(R"({"cmd":"call","target":"Menu","op":"MainHomeBtn","args":[null]})"));
  // The first call opened the settings and the second went back, so seeing the home screen again
  // shows that the handler ran with null as its argument.
  EXPECT_TRUE(Shown(0));
  // HandleLine returns false when a command fails. OpenScreen needs a number, so the text is
  // refused before any screen changes.
  EXPECT_FALSE(
      driver.HandleLine(R"({"cmd":"call","target":"Menu","op":"OpenScreen","args":["x"]})"));
  // A language the game does not have is refused to the script, not answered as done.
  for (const char* id : {"42", "-1", "6"})
    EXPECT_FALSE(driver.HandleLine(
        std::string(R"({"cmd":"call","target":"Menu","op":"SettingsLanguageBtn","args":[)") + id +
        "]}"))
        << id;
  // After the three refused numbers the language is still the 1 of the first run, so a refusal
  // must come before anything is stored.
  EXPECT_EQ(profile().Get(ProfileKeys::kLanguage), 1);
  EXPECT_TRUE(
      driver.HandleLine(R"({"cmd":"call","target":"Menu","op":"SettingsLanguageBtn","args":[3]})"));
  EXPECT_EQ(profile().Get(ProfileKeys::kLanguage), 3);
}

}  // namespace
}  // namespace sk
