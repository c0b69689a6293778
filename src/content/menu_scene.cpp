// The menu scene's builder.
//
// [SECTION] Look and shared pieces
// [SECTION] The stage and the figures
// [SECTION] The overlays
// [SECTION] Screens, one builder each
// [SECTION] The builder
#include "content/menu_scene.h"

#include <algorithm>
#include <functional>
#include <string>

#include "content/advert_overlay.h"
#include "content/avatars.h"
#include "content/figures.h"
#include "content/hair.h"
#include "content/handles.h"
#include "content/menu_icons.h"
#include "content/menu_music.h"
#include "content/meshes.h"
#include "content/outfits.h"
#include "content/scene_util.h"
#include "content/shop_pictures.h"
#include "content/sounds.h"
#include "content/textures.h"
#include "content/ui_build.h"
#include "content/words.h"
#include "frontend/menu.h"
#include "frontend/shop_item_view.h"
#include "match/pitch.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "profile/profile.h"

namespace sk::content {

namespace {

// [SECTION] Look and shared pieces

const Color kNavy = Color(0.04f, 0.09f, 0.2f, 0.9f);
const Color kNavySolid = Color::Hex(0x0b1e3f);
const Color kGold = Color::Hex(0xffc72c);
const Color kGreen = Color::Hex(0x22a447);
const Color kRed = Color::Hex(0xd62839);
const Color kBlue = Color::Hex(0x1d5bd8);
const Color kPurple = Color::Hex(0x7b2cbf);
const Color kTeal = Color::Hex(0x0e8c8a);
const Color kOrange = Color::Hex(0xe8590c);
const Color kSlate = Color::Hex(0x3b4a63);
const Color kPink = Color::Hex(0xc2255c);

// The figures: the home and shop figure on the left, the lobby's two either side.
constexpr float kStageFloor = 0.3f;

// "Page" and 3 make "Page3". (Built up in place: g++ 12 warns wrongly about "text" + string.)
std::string Named(const char* prefix, int i) {
  // Each step appends to the same string, so a prefix such as "Tab" with 0 gives "Tab0". The index
  // is written without padding, and the shop also uses this for visible text such as "#12".
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

// Wires a button to a menu operation; the press reaches the menu only while it lives.
using MenuOp = std::function<void(Menu&)>;
// The listener keeps its own copies of the handle and the operation, so callers can pass a
// temporary lambda. The menu is looked up again at each press instead of being held as a pointer,
// and a press after it has gone does nothing.
void On(Button& b, const Ref<Menu>& menu, MenuOp op) {
  b.onClick.AddListener([menu, op] {
    if (Menu* m = menu.get()) op(*m);
  });
}

// A text label of its own object inside `parent`, carrying its words.
GameObject& Label(Scene& scene, Transform* parent, const std::string& name, std::string_view key,
                  Anchor a, Vec2 pos, Vec2 size, float fontSize, Color color = Color::White(),
                  TextAnchor align = TextAnchor::MiddleCenter) {
  // The text is created empty and gets its words from Localise, which is given the key and not a
  // finished string. For text that must stay the same in each language, use PlainText.
  GameObject& g = UiNode(scene, name, parent, a, pos, size);
  Text& t = AddText(g, "", fontSize, true, color);
  t.alignment = align;
  Localise(g, key);
  return g;
}

// For text with no entry in the word table: player names, prices, scores, the "VS" mark. Callers
// that change the text later take the Text component from the returned object.
GameObject& PlainText(Scene& scene, Transform* parent, const std::string& name,
                      const std::string& text, Anchor a, Vec2 pos, Vec2 size, float fontSize,
                      Color color = Color::White(), TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject& g = UiNode(scene, name, parent, a, pos, size);
  AddText(g, text, fontSize, true, color).alignment = align;
  return g;
}

// The icon is square and anchored to the parent's centre, so `pos` is an offset from that centre
// and positive y goes up.
GameObject& Icon(Scene& scene, Transform* parent, MenuIcon icon, Vec2 pos, float size,
                 Color tint = Color::White()) {
  GameObject& g = UiNode(scene, "Icon", parent, kCenter, pos, {size, size});
  AddImage(g, MenuIconSprite(icon), tint);
  return g;
}

// A rounded button with a light sheen along its top.
Button& Pill(Scene& scene, GameObject& g, Color color) {
  // The button is given an empty caption, so callers add their own label or icon afterwards. The
  // sheen is therefore child 0 and the caller's first addition is child 1, which BuildHome relies
  // on when it swaps the penalty icon.
  Button& b = AddButton(scene, g, "", color);
  // The sheen is sized from the button's own sizeDelta: a 580 by 230 button gets one 556 wide and
  // 73.6 high. The lower limit of 12 keeps it visible on very low buttons.
  const Vec2 size = g.GetComponent<RectTransform>()->sizeDelta;
  GameObject& sheen = UiNode(scene, "Sheen", &g.transform(), kTop, {0, -6},
                             {size.x - 24, std::max(12.f, size.y * 0.32f)});
  AddPanel(sheen, Color(1, 1, 1, 0.13f));
  return b;
}

// A home-screen button: icon on the left, its label beside it, an optional second line.
Button& HomeButton(Scene& scene, Transform* parent, const std::string& name, Vec2 pos, Vec2 size,
                   Color color, MenuIcon icon, std::string_view key, float fontSize,
                   std::string_view subKey = {}) {
  // The layout follows from the height and the second line. A height of 160 or more with no
  // `subKey` puts the icon above the label; everything else puts the icon on the left with the
  // text beside it.
  GameObject& g = UiNode(scene, name, parent, kCenter, pos, size);
  Button& b = Pill(scene, g, color);
  auto addIcon = [&](Vec2 at, float s) {
    if (icon == MenuIcon::Coin)
      AddImage(UiNode(scene, "Icon", &g.transform(), kCenter, at, {s, s}), MenuIconSprite(icon));
    else
      Icon(scene, &g.transform(), icon, at, s);
  };
  if (size.y >= 160 && subKey.empty()) {
    // A tall tile: the icon on top, the label across the whole width below it.
    const float s = size.y * 0.36f;
    // Worked for a 380 by 200 tile: the icon is 72 across and its centre is at y = 100 - 14 - 36 =
    // 50, so it ends at y = 14. The label is 98 high and centred at -43, so it reaches up to y = 6
    // and leaves 8 units between them.
    addIcon({0, size.y / 2 - 14 - s / 2}, s);
    const float h = size.y - s - 30;
    Label(scene, &g.transform(), "Label", key, kCenter, {0, -size.y / 2 + 8 + h / 2},
          {size.x - 28, h}, fontSize);
    return b;
  }
  // The cap of 130 stops a tall button's icon from taking the text's room: at a height of 230 the
  // 62% share would be 142.6, so 130 is used, while a height of 130 gives 80.6.
  const float iconSize = std::min(size.y * 0.62f, 130.f);
  addIcon({-size.x / 2 + 24 + iconSize / 2, 0}, iconSize);
  // The text fills what the icon leaves, with 12 units between them and 14 at the right edge. For
  // a 580 wide button with a 130 icon, `textLeft` is -290 + 24 + 130 + 12 = -124, the width is 400
  // and the centre is 76.
  const float textLeft = -size.x / 2 + 24 + iconSize + 12;
  const float width = size.x / 2 - 14 - textLeft;
  const float centre = (textLeft + size.x / 2 - 14) / 2;
  if (subKey.empty()) {
    Label(scene, &g.transform(), "Label", key, kCenter, {centre, 0}, {width, size.y - 16},
          fontSize);
  } else {
    // The two lines meet without overlapping. The label's lower edge is at 0.12 - 0.27 = -0.15 of
    // the height and the second line's upper edge is at -0.3 + 0.15 = -0.15. Changing one of these
    // factors means changing the others.
    Label(scene, &g.transform(), "Label", key, kCenter, {centre, size.y * 0.12f},
          {width, size.y * 0.54f}, fontSize);
    Label(scene, &g.transform(), "Sub", subKey, kCenter, {centre, -size.y * 0.3f},
          {width, size.y * 0.3f}, fontSize * 0.56f, Color(1, 1, 1, 0.85f));
  }
  return b;
}

// A plain button with a centred label.
Button& TextButton(Scene& scene, Transform* parent, const std::string& name, Anchor a, Vec2 pos,
                   Vec2 size, Color color, std::string_view key, float fontSize) {
  GameObject& g = UiNode(scene, name, parent, a, pos, size);
  Button& b = Pill(scene, g, color);
  // On a stretched node the size is a difference from the parent's size, so the label is 24
  // narrower and 12 lower than the button, whatever size the button has.
  Label(scene, &g.transform(), "Label", key, kStretch, {0, 0}, {-24, -12}, fontSize);
  return b;
}

// A screen root: 0 the header, 1 the body. Hidden until the menu opens it.
struct ScreenParts {
  // The root is what gets switched on and off, and its transform is what the menu receives in its
  // list of screens.
  GameObject* root;
  Transform* header;
  // The builders fill this node. The numbers in their comments count its children in order of
  // creation, so a new child placed between them shifts all the later ones.
  Transform* body;
};
// An empty `titleKey` leaves out the title plate, as on the home screen and in the lobby. The
// header and body are created either way, so the body stays child 1 of the root even when the
// header is empty.
ScreenParts NewScreen(Scene& scene, Transform* screens, const std::string& name,
                      std::string_view titleKey, const Ref<Menu>& menu, bool homeButton) {
  GameObject& root = UiNode(scene, name, screens, kStretch, {0, 0}, {0, 0});
  GameObject& header = UiNode(scene, "Header", &root.transform(), kTop, {0, -158}, {1880, 112});
  if (!titleKey.empty()) {
    GameObject& plate =
        UiNode(scene, "TitlePlate", &header.transform(), kCenter, {0, 0}, {900, 104});
    AddPanel(plate, kNavy);
    Label(scene, &plate.transform(), "Title", titleKey, kStretch, {0, 0}, {-40, -8}, 60, kGold);
  }
  // The home screen and the connection screen pass false: the first is already home, and the
  // second has its own quit button.
  if (homeButton) {
    GameObject& home =
        UiNode(scene, "HomeButton", &header.transform(), kCenter, {-820, 0}, {200, 104});
    Button& b = Pill(scene, home, kBlue);
    Icon(scene, &home.transform(), MenuIcon::House, {0, 0}, 76);
    On(b, menu, [](Menu& m) { m.MainHomeBtn(); });
  }
  GameObject& body = UiNode(scene, "Body", &root.transform(), kStretch, {0, 0}, {0, 0});
  // The root is switched off before the caller fills the body, so the contents are built inside an
  // inactive screen and don't show during the build.
  root.SetActive(false);
  return {&root, &header.transform(), &body.transform()};
}

// Turns its object steadily while shown (the search's spinner). Not a tween, so the buttons'
// tween guard lets the cancel button act.
class Spin : public Behaviour {
 public:
  // In degrees, so the default makes a full turn every two seconds; the sign sets the direction.
  float degreesPerSecond = -180;
  void LateUpdate() override {
    // The current angles are read back and only z changes, so a tilt on the other axes survives.
    // Scaling by the frame time keeps the speed the same at any frame rate.
    Vec3 e = transform().localEulerAngles();
    e.z += degreesPerSecond * Time::deltaTime();
    transform().SetLocalEulerAngles(e);
  }
};

// [SECTION] The stage and the figures

// Shows each figure only while its screen is open.
class FigureStage : public Behaviour {
 public:
  // One figure or podium and the screens it belongs to. With an empty list, or with none of its
  // screens open, it's hidden.
  struct Pair {
    Ref<GameObject> figure;
    std::vector<Ref<Transform>> screens;  // shown while any of them is open
  };
  std::vector<Pair> pairs;
  // Running in LateUpdate lets a screen change made in the same frame's Update show at once. The
  // component sits on the stage's root and not on a figure, because it would stop running once it
  // had hidden its own object.
  void LateUpdate() override {
    for (Pair& p : pairs) {
      // A figure that has been destroyed is passed over, and the remaining pairs are still
      // handled.
      if (!p.figure) continue;
      bool on = false;
      // A screen whose handle is empty or whose object has gone counts as closed. The test is on
      // the whole hierarchy, so a screen under a hidden parent counts as closed too.
      for (auto& s : p.screens) on = on || (s && s->gameObject().activeInHierarchy());
      // SetActive is called only when the state differs, so a figure isn't switched on again in
      // each frame.
      if (p.figure->activeSelf() != on) p.figure->SetActive(on);
    }
  }
};

// Marks the language button of the stored language, so the player sees which one is chosen.
class LanguageMarker : public Behaviour {
 public:
  // The position in this list is the language's number, so BuildSettings has to add the buttons in
  // that order.
  std::vector<Ref<Image>> buttons;
  Color chosen = kGold, other = kBlue;
  void LateUpdate() override {
    // The stored language is read each frame, so the mark follows a change wherever it was made. A
    // stored number with no button in the list leaves all of them in the ordinary colour.
    const int language = Profile(Engine::Get().store()).Get(ProfileKeys::kLanguage);
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]) buttons[i]->color = int(i) == language ? chosen : other;
  }
};

// The feet go at the podium's height. A yaw of 180 would face the camera squarely, so 160 on the
// left and 200 on the right each turn a figure 20 degrees towards the middle.
GameObject& Figure(Scene& scene, const char* name, Transform* stage, float x, float yaw) {
  GameObject& f = BuildFigure(scene, name, stage, FigureRole::ResultModel);
  f.transform().SetLocalPosition({x, kStageFloor, 0});
  f.transform().SetLocalEulerAngles({0, yaw, 0});
  return f;
}

// Plain pointers for use during the build only; BuildMenuScene wraps them in handles before
// storing them in the menu or in FigureStage. `home`, `shop` and `lobbyPlayer` stand on the same
// spot, so no two of them may be visible together.
struct Stage {
  GameObject* root;
  GameObject *home, *shop, *lobbyPlayer, *lobbyBot, *podium, *opponentPodium;
};

Stage BuildStage(Scene& scene) {
  Stage s{};
  GameObject& stage = scene.CreateObject("Stage");
  s.root = &stage;
  // The meshes are static, so the first build makes them and later builds of the menu scene share
  // them.
  static MeshPtr backdrop = [] {
    auto m = std::make_shared<Mesh>();
    MeshBuilder mb(*m);
    mb.SetUnitBoxUv(true);
    mb.Box({0, 4.5f, 6}, {30, 12, 0.2f}, Mat4(1), kBoxBack);
    return m;
  }();
  static MeshPtr floor = CylinderMesh(9, 0.05f, 48);
  // The podium's height is kStageFloor, the same constant that Figure uses for the feet. Changing
  // the constant moves both together.
  static MeshPtr podium = CylinderMesh(0.85f, kStageFloor, 32);
  static MeshPtr rim = CylinderMesh(0.9f, 0.04f, 32);
  AddMesh(Obj(scene, "Backdrop", &stage.transform()), backdrop,
          UnlitMaterial(GradientTexture(Color::Hex(0x123a78), Color::Hex(0x06122b)), Color::White(),
                        "Backdrop"));
  AddMesh(Obj(scene, "Floor", &stage.transform(), {0, -0.05f, 2}), floor,
          LitMaterial(WhiteTexture(), Color::Hex(0x0d2a4f), "Floor"));
  // One podium stands under each side. The negative x comes first and is the player's; the sign
  // also picks the object's name and the Stage field it is kept in.
  for (float x : {-kMenuFigureX, kMenuFigureX}) {
    GameObject& p = Obj(scene, x < 0 ? "Podium" : "OpponentPodium", &stage.transform(), {x, 0, 0});
    AddMesh(p, podium, LitMaterial(WhiteTexture(), Color::Hex(0x1f4f8f), "Podium"));
    AddMesh(Obj(scene, "Rim", &p.transform(), {0, kStageFloor - 0.1f, 0}), rim,
            LitMaterial(WhiteTexture(), kGold, "PodiumRim"));
    (x > 0 ? s.opponentPodium : s.podium) = &p;
  }
  // Facing the camera (-z), turned a little towards the middle of the screen.
  s.home = &Figure(scene, "PlayerModelMenu", &stage.transform(), -kMenuFigureX, 160);
  s.shop = &Figure(scene, "PlayerModel", &stage.transform(), -kMenuFigureX, 165);
  s.lobbyPlayer = &Figure(scene, "PlayerModelPlay", &stage.transform(), -kMenuFigureX, 160);
  s.lobbyBot = &Figure(scene, "BotModelPlay", &stage.transform(), kMenuFigureX, 200);
  // Only the home figure and the left podium start visible, which suits the home screen. From the
  // first LateUpdate on, FigureStage decides what shows, so these calls only set the starting
  // state.
  s.shop->SetActive(false);
  s.lobbyPlayer->SetActive(false);
  s.lobbyBot->SetActive(false);
  s.opponentPodium->SetActive(false);
  return s;
}

// [SECTION] The overlays

struct TopBar {
  // Handles to the parts of the bar that change while the menu runs. BuildMenuScene passes them to
  // the menu as its user name, money and photo fields.
  Ref<Text> name, money;
  Ref<Image> avatar;
};

TopBar BuildTopBar(Scene& scene, Transform* canvas) {
  TopBar t;
  GameObject& bar = UiNode(scene, "TopBar", canvas, kStretch, {0, 0}, {0, 0});
  GameObject& player = UiNode(scene, "Player", &bar.transform(), kTop, {-640, -14}, {600, 124});
  AddPanel(player, kNavy);
  GameObject& frame =
      UiNode(scene, "AvatarFrame", &player.transform(), kCenter, {-236, 0}, {112, 112});
  // The gold circle is 112 across and the picture on it is 100, so 6 units of gold remain as a
  // frame all round.
  AddImage(frame, CircleSprite(), kGold);
  GameObject& av = UiNode(scene, "Avatar", &frame.transform(), kCenter, {0, 0}, {100, 100});
  // The first avatar is a placeholder, like the empty name and the "0" for the money below, until
  // the menu writes the real values. The avatar list must therefore hold at least one entry.
  t.avatar = Ref<Image>(AddImage(av, AvatarSprites()[0]));
  GameObject& name = PlainText(scene, &player.transform(), "Name", "", kCenter, {60, 0}, {440, 90},
                               48, Color::White(), TextAnchor::MiddleLeft);
  t.name = Ref<Text>(name.GetComponent<Text>());

  GameObject& coins = UiNode(scene, "Coins", &bar.transform(), kTop, {700, -14}, {420, 124});
  AddPanel(coins, kNavy);
  AddImage(UiNode(scene, "CoinIcon", &coins.transform(), kCenter, {-140, 0}, {96, 96}),
           MenuIconSprite(MenuIcon::Coin));
  GameObject& money = PlainText(scene, &coins.transform(), "Money", "0", kCenter, {50, 0},
                                {260, 90}, 58, kGold, TextAnchor::MiddleLeft);
  t.money = Ref<Text>(money.GetComponent<Text>());
  return t;
}

void BuildLogo(Scene& scene, Transform* canvas) {
  GameObject& logo = UiNode(scene, "Logo", canvas, kTop, {0, -10}, {620, 130});
  GameObject& ball = UiNode(scene, "Ball", &logo.transform(), kCenter, {-250, 0}, {96, 96});
  AddImage(ball, BallIconSprite());
  GameObject& title = PlainText(scene, &logo.transform(), "Title", "SPOT KICK", kCenter, {50, 4},
                                {500, 110}, 68, kGold);
  title.GetComponent<Text>()->fixedSize = true;  // the game's name is its logo
}

// [SECTION] Screens, one builder each

void BuildHome(Scene& scene, Transform* body, const Ref<Menu>& menu) {
  // The figure stands on the left third; the buttons fill the right.
  auto& pen = HomeButton(scene, body, "PenaltyButton", {30, 225}, {580, 230}, kGreen,
                         MenuIcon::Target, "play.penalty", 46, "play.online");
  // The penalty button's icon is the ball itself.
  if (auto* img = pen.gameObject().transform().GetChild(1)->GetComponent<Image>())
    img->sprite = BallIconSprite();
  On(pen, menu, [](Menu& m) { m.MainPlayOnlineBtn(0); });
  auto& fk = HomeButton(scene, body, "FreekickButton", {630, 225}, {580, 230}, kOrange,
                        MenuIcon::Goal, "play.freekick", 46, "play.online");
  On(fk, menu, [](Menu& m) { m.MainPlayOnlineBtn(1); });

  // The three lower rows share one grid: x is -70, 330 and 730, and each button is 380 wide, which
  // leaves 20 units between neighbours. This row is 200 high, so HomeButton puts the icon above
  // the label.
  auto& tr = HomeButton(scene, body, "TrainingButton", {-70, -20}, {380, 200}, kTeal,
                        MenuIcon::Cone, "training", 38);
  On(tr, menu, [](Menu& m) { m.MainTrainingBtn(); });
  auto& test = HomeButton(scene, body, "TestButton", {330, -20}, {380, 200}, kPurple,
                          MenuIcon::Target, "test", 38);
  On(test, menu, [](Menu& m) { m.TestYourselfBtn(); });
  auto& shop = HomeButton(scene, body, "ShopButton", {730, -20}, {380, 200}, kPink, MenuIcon::Shirt,
                          "shop", 38);
  On(shop, menu, [](Menu& m) { m.MainCustomizeBtn(); });

  // At a height of 170 this row is still above HomeButton's limit of 160 and keeps the icon on
  // top.
  auto& spin = HomeButton(scene, body, "DailySpinButton", {-70, -240}, {380, 170}, kBlue,
                          MenuIcon::Wheel, "spin", 32);
  On(spin, menu, [](Menu& m) { m.MainDailySpinBtn(); });
  auto& free = HomeButton(scene, body, "FreeCoinsButton", {330, -240}, {380, 170},
                          Color::Hex(0xb7791f), MenuIcon::Coin, "freecoins", 32);
  On(free, menu, [](Menu& m) { m.MainFreeMoneyBtn(); });
  auto& settings = HomeButton(scene, body, "SettingsButton", {730, -240}, {380, 170}, kSlate,
                              MenuIcon::Gear, "settings", 32);
  On(settings, menu, [](Menu& m) { m.MainSettingsBtn(); });

  // At a height of 130 this row is under the limit of 160, so HomeButton puts the icon on the left
  // and the label beside it.
  auto& invite = HomeButton(scene, body, "InviteButton", {-70, -430}, {380, 130}, kSlate,
                            MenuIcon::People, "invite", 30);
  On(invite, menu, [](Menu& m) { m.MainInviteFriendBtn(); });
  auto& more = HomeButton(scene, body, "MoreGamesButton", {330, -430}, {380, 130}, kSlate,
                          MenuIcon::Grid, "moregames", 30);
  On(more, menu, [](Menu& m) { m.MainMoreGames(); });
  auto& board = HomeButton(scene, body, "LeaderboardButton", {730, -430}, {380, 130}, kSlate,
                           MenuIcon::Trophy, "leaderboard", 30);
  On(board, menu, [](Menu& m) { m.MainLeaderboardBtn(); });
}

GameObject& AvatarPlate(Scene& scene, Transform* body, const char* name, Vec2 pos, bool opponent) {
  GameObject& plate = UiNode(scene, name, body, kCenter, pos, {520, 120});
  AddPanel(plate, kNavy);
  (void)opponent;
  return plate;
}

void BuildLobby(Scene& scene, Transform* body, const Ref<Menu>& menu) {
  // Half the distance between the two sides. The name plates sit 60 further in and the avatars 140
  // further out, mirrored about the middle.
  const float x = 548;
  // 0 the player's name, 1 the avatar; 3 and 4 the opponent's.
  GameObject& myName = AvatarPlate(scene, body, "PlayerName", {-x + 60, -330}, false);
  // The names stop short of the find-match button, which sits over the plates' inner ends.
  PlainText(scene, &myName.transform(), "Text", "", kStretch, {32, 0}, {-207, -10}, 46);
  GameObject& myAv = UiNode(scene, "PlayerAvatar", body, kCenter, {-x - 140, -330}, {112, 112});
  AddImage(UiNode(scene, "Image", &myAv.transform(), kStretch, {0, 0}, {0, 0}), AvatarSprites()[0]);
  // This is child 2 of the body, between the player's pair and the opponent's, so the numbers in
  // the comments hold only if it's created here.
  GameObject& vs = UiNode(scene, "Vs", body, kCenter, {0, 40}, {300, 200});
  AddImage(UiNode(scene, "Ring", &vs.transform(), kCenter, {0, 0}, {190, 190}), CircleSprite(),
           kRed);
  PlainText(scene, &vs.transform(), "Text", "VS", kStretch, {0, 0}, {0, 0}, 96, Color::White());
  GameObject& opName = AvatarPlate(scene, body, "OpponentName", {x - 60, -330}, true);
  // The offsets mirror the player's side. The plate is centred at x = 488 and the text at 456 with
  // a width of 520 - 207 = 313, so it runs from 299.5 to 612.5. That leaves 19.5 units both to the
  // button's edge at 280 and to the avatar's edge at 632.
  PlainText(scene, &opName.transform(), "Text", "? ? ?", kStretch, {-32, 0}, {-207, -10}, 46);
  GameObject& opAv = UiNode(scene, "OpponentAvatar", body, kCenter, {x + 140, -330}, {112, 112});
  auto& opImg = AddImage(UiNode(scene, "Image", &opAv.transform(), kStretch, {0, 0}, {0, 0}),
                         AvatarSprites()[0]);
  opImg.SetEnabled(false);  // shown when the opponent is found
  // 5 the mode, 6 a hint.
  GameObject& mode = UiNode(scene, "Mode", body, kCenter, {0, 250}, {760, 90});
  AddPanel(mode, kNavy);
  Label(scene, &mode.transform(), "Text", "play.online", kStretch, {0, 0}, {-30, -6}, 42, kGold);
  Label(scene, &body->gameObject().transform(), "Opponent", "opponent", kCenter, {x, 365},
        {440, 70}, 44);
  // 7 find match.
  Button& find = TextButton(scene, body, "FindMatchButton", kCenter, {0, -330}, {560, 130}, kGreen,
                            "findmatch", 42);
  On(find, menu, [](Menu& m) { m.PlayOnlineFindMatchBtn(); });
  // 8 the searching panel: 0 spinner, 1 text, 2 cancel.
  GameObject& panel = UiNode(scene, "SearchingPanel", body, kCenter, {0, -300}, {440, 420});
  // The last argument makes the panel take presses, so a press on it doesn't reach the part of the
  // find-match button that lies beneath.
  AddPanel(panel, kNavy, true);
  GameObject& spinner = UiNode(scene, "Spinner", &panel.transform(), kCenter, {0, 110}, {120, 120});
  AddImage(spinner, MenuIconSprite(MenuIcon::Wheel), kGold);
  spinner.AddComponent<Spin>();
  Label(scene, &panel.transform(), "Text", "searching", kCenter, {0, -10}, {410, 120}, 40);
  Button& cancel = TextButton(scene, &panel.transform(), "CancelButton", kCenter, {0, -135},
                              {320, 110}, kRed, "cancel", 46);
  On(cancel, menu, [](Menu& m) { m.PlayOnlineCancelMatchBtn(); });
  panel.SetActive(false);
}

// The same point is used throughout, so the node keeps its own size and hangs from the parent's
// top left corner; an offset of {10, -10} moves it right and down.
constexpr Anchor kTopLeftCorner{{0, 1}, {0, 1}, {0, 1}};
constexpr Anchor kLeftMiddle{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};

// What a pair of boots does, beside its picture: how far the curve slider reaches (empty
// without one) and how high the power bar goes, against the best pair's.
void BootMeters(Scene& scene, GameObject& page, int shoe) {
  // Both meters are fractions of pair 9's values, so that pair sets the scale. If another pair
  // becomes the strongest, this index has to change with it.
  const pitch::ShoeEffect e = pitch::ShoeEffectOf(shoe);
  const pitch::ShoeEffect best = pitch::ShoeEffectOf(9);
  GameObject& stats = UiNode(scene, "Stats", &page.transform(), kStretch, {0, 0}, {0, 0});
  auto meter = [&](const char* name, std::string_view key, float x, float fraction) {
    GameObject& m = UiNode(scene, name, &stats.transform(), kCenter, {x, 70}, {132, 300});
    Label(scene, &m.transform(), "Label", key, kTop, {0, 0}, {132, 44}, 22, Color(1, 1, 1, 0.85f));
    GameObject& bar = UiNode(scene, "Bar", &m.transform(), kBottom, {0, 0}, {40, 240});
    AddPanel(bar, Color(1, 1, 1, 0.14f));
    // The track is 240 high, so a pair with half of the best value gets a bar of 120. The clamp
    // keeps a pair that exceeds the reference inside the track.
    const float h = 240.f * std::clamp(fraction, 0.f, 1.f);
    // A value of zero adds no fill at all, and only the faint track shows.
    if (h > 0) AddPanel(UiNode(scene, "Fill", &bar.transform(), kBottom, {0, 0}, {40, h}), kGold);
  };
  // A pair without the curve slider passes 0 whatever its `curveRange` says, so its meter stays
  // empty.
  meter("Curve", "curve", -217, e.curveSlider ? e.curveRange / best.curveRange : 0);
  meter("Power", "power", 217, e.powerTop / best.powerTop);
}

// One page of the shop: 0 the item, 1 its price, 2 buy, 3 wear. The item's picture is made
// when the page is first shown, so a menu load does not paint seventy pictures.
void ShopPage(Scene& scene, Transform* tab, int tabIndex, int id, const Ref<Menu>& menu) {
  GameObject& page = UiNode(scene, Named("Page", id), tab, kStretch, {0, 0}, {0, 0});
  // The view component carries all that the page needs later: which item it is, its price, and
  // handles to the parts that change with the balance and with what the player wears.
  ShopItemView& view = page.AddComponent<ShopItemView>();
  view.tab = tabIndex;
  view.id = id;
  // The price is read once, while the page is built, and the text below is made from this same
  // value.
  view.price = Menu::CustomizePrice(tabIndex, id);
  GameObject& item = UiNode(scene, "Item", &page.transform(), kCenter, {0, 70}, {300, 300});
  AddPanel(item, Color(1, 1, 1, 0.12f));
  Image& picture =
      AddImage(UiNode(scene, "Picture", &item.transform(), kCenter, {0, 6}, {264, 264}), nullptr);
  view.picture = Ref<Image>(picture);
  // Only the two numbers are captured, by value, because this runs long after ShopPage has
  // returned. Until then the picture has no sprite.
  view.makePicture = [tabIndex, id] { return ShopItemPicture(tabIndex, id); };
  // Entry 0 of the hair tab means no hair, so it gets words instead of a number. The other items
  // show their id, such as "#3".
  if (tabIndex == 4 && id == 0)
    Label(scene, &item.transform(), "NoHair", "nohair", kBottom, {0, 10}, {280, 56}, 34);
  else
    PlainText(scene, &item.transform(), "Number", Named("#", id), kBottomRight, {-14, 8}, {120, 56},
              40, Color(1, 1, 1, 0.8f), TextAnchor::LowerRight);
  // The mark on the item the player wears.
  GameObject& worn =
      UiNode(scene, "WornMark", &item.transform(), kTopLeftCorner, {10, -10}, {250, 60});
  AddPanel(worn, kGreen);
  AddImage(UiNode(scene, "Check", &worn.transform(), kLeftMiddle, {8, 0}, {44, 44}),
           MenuIconSprite(MenuIcon::Check));
  Label(scene, &worn.transform(), "Text", "worn", kStretch, {26, 0}, {-64, -6}, 28);
  worn.SetActive(false);
  // The mark starts hidden, and the view gets this handle so that it can show it on the item that
  // is worn.
  view.wornMark = Ref<GameObject>(worn);
  // The price, dimmed while the balance cannot pay it.
  GameObject& priceTag = UiNode(scene, "Price", &page.transform(), kCenter, {0, -125}, {260, 70});
  Image& coin =
      AddImage(UiNode(scene, "CoinIcon", &priceTag.transform(), kCenter, {-70, 0}, {60, 60}),
               MenuIconSprite(MenuIcon::Coin));
  GameObject& priceText =
      PlainText(scene, &priceTag.transform(), "Text", std::to_string(view.price), kCenter, {40, 0},
                {150, 66}, 50, kGold, TextAnchor::MiddleLeft);
  view.coinIcon = Ref<Image>(coin);
  view.priceText = Ref<Text>(*priceText.GetComponent<Text>());
  view.priceColor = kGold;
  Button& buy = TextButton(scene, &page.transform(), "BuyButton", kCenter, {0, -215}, {300, 100},
                           kGreen, "buy", 46);
  // The two buttons overlap: buy covers y from -265 to -165 and wear from -225 to -115, which also
  // reaches over the price tag. They can't both be shown without one covering the other, so the
  // view is given a handle to this one.
  Button& wear = TextButton(scene, &page.transform(), "WearButton", kCenter, {0, -170}, {300, 110},
                            kBlue, "wear", 46);
  view.wearButton = Ref<Button>(wear);
  using Handler = void (Menu::*)(int);
  // Both tables are indexed by the tab: uniforms, shorts, socks, shoes, hairs. The order must
  // match `kTabKeys` and the lists in BuildShop, or a press would buy from another tab. `tabIndex`
  // isn't checked here and has to be from 0 to 4.
  static const Handler kBuy[5] = {&Menu::CustomizeUniformsBuyBtn, &Menu::CustomizeShortsBuyBtn,
                                  &Menu::CustomizeSocksBuyBtn, &Menu::CustomizeShoesBuyBtn,
                                  &Menu::CustomizeHairsBuyBtn};
  static const Handler kWear[5] = {&Menu::CustomizeUniformsSelectBtn,
                                   &Menu::CustomizeShortsSelectBtn, &Menu::CustomizeSocksSelectBtn,
                                   &Menu::CustomizeShoesSelectBtn, &Menu::CustomizeHairsSelectBtn};
  Handler b = kBuy[tabIndex], w = kWear[tabIndex];
  // The chosen member function and the item's id are captured by value, so each page's button
  // calls its own tab's handler with its own item.
  On(buy, menu, [b, id](Menu& m) { (m.*b)(id); });
  On(wear, menu, [w, id](Menu& m) { (m.*w)(id); });
  if (tabIndex == 3) BootMeters(scene, page, id);
  // Each page is built hidden, since the pages of a tab all fill the same area and would lie on
  // top of one another.
  page.SetActive(false);
}

// What the menu needs from the shop after the build: the next button, and the two tab backgrounds
// to swap when another tab is chosen.
struct ShopParts {
  Ref<GameObject> next;
  SpritePtr active, passive;
};

ShopParts BuildShop(Scene& scene, Transform* body, const Ref<Menu>& menu) {
  ShopParts parts;
  // Both tab pictures are made once per process and shared by the five tabs and by later builds of
  // the scene.
  static SpritePtr activeTab = [] {
    auto t = MakeTexture(64, 64, Color::Clear(), "TabActive");
    t->repeat = false;
    Painter(*t).RoundRect(0, 0, 64, 64, 18, kGold);
    return MakeSprite(t, "TabActive");
  }();
  static SpritePtr passiveTab = [] {
    auto t = MakeTexture(64, 64, Color::Clear(), "TabPassive");
    t->repeat = false;
    Painter(*t).RoundRect(0, 0, 64, 64, 18, kSlate);
    return MakeSprite(t, "TabPassive");
  }();
  parts.active = activeTab;
  parts.passive = passiveTab;
  const float cx = 380;
  // A card behind the pages and the tabs.
  // 0 the tab buttons.
  GameObject& tabs = UiNode(scene, "Tabs", body, kCenter, {cx, 205}, {1100, 96});
  static const char* const kTabKeys[5] = {"tab.uniforms", "tab.shorts", "tab.socks", "tab.shoes",
                                          "tab.hairs"};
  // The tabs are centred at -440, -220, 0, 220 and 440. Each is 216 wide, which leaves 4 units
  // between them and fits the row of 1100.
  for (int i = 0; i < 5; ++i) {
    GameObject& b = UiNode(scene, Named("Tab", i), &tabs.transform(), kCenter,
                           {-440.f + 220.f * float(i), 0}, {216, 92});
    // Tab 0 starts with the active picture because its pages are the ones left switched on below.
    // The two choices have to agree.
    Image& img = AddImage(b, i == 0 ? activeTab : passiveTab, Color::White(), true);
    img.type = ImageType::Sliced;
    // The border of 24 is wider than the picture's corner radius of 18, so the round corners lie
    // wholly in the slices that aren't stretched. The 64 by 64 picture can then fill 216 by 92
    // without distorting them.
    img.border = Vec4(24, 24, 24, 24);
    Button& button = b.AddComponent<Button>();
    Label(scene, &b.transform(), "Label", kTabKeys[i], kStretch, {0, 0}, {-10, -8}, 25);
    On(button, menu, [i](Menu& m) { m.CustomizeShowTab(i); });
  }
  // 1 the tabs with their pages.
  GameObject& pages = UiNode(scene, "Pages", body, kCenter, {cx, -150}, {560, 560});
  AddPanel(pages, kNavy);
  const OutfitTextures& o = Outfits();
  // Only the first four tabs have a list of textures. Hairs are counted separately below, with one
  // extra page for no hair.
  const std::vector<TexturePtr>* lists[4] = {&o.uniforms, &o.shorts, &o.socks, &o.shoes};
  for (int t = 0; t < 5; ++t) {
    GameObject& tab = UiNode(scene, Named("Tab", t), &pages.transform(), kStretch, {0, 0}, {0, 0});
    // The ids run from 0 up to the count, so for clothes a page's id is the index of its texture.
    // Adding a texture to a list adds a page with no change here.
    const int count = t < 4 ? int(lists[t]->size()) : kHairCount + 1;
    for (int id = 0; id < count; ++id) ShopPage(scene, &tab.transform(), t, id, menu);
    tab.SetActive(t == 0);
  }
  // 2 and 3 the arrows, 4 next.
  GameObject& left = UiNode(scene, "LeftArrow", body, kCenter, {cx - 380, -100}, {140, 140});
  Button& lb = Pill(scene, left, kBlue);
  Icon(scene, &left.transform(), MenuIcon::ArrowLeft, {0, 0}, 90);
  On(lb, menu, [](Menu& m) { m.CustomizeLeftBtn(); });
  GameObject& right = UiNode(scene, "RightArrow", body, kCenter, {cx + 380, -100}, {140, 140});
  Button& rb = Pill(scene, right, kBlue);
  Icon(scene, &right.transform(), MenuIcon::ArrowRight, {0, 0}, 90);
  On(rb, menu, [](Menu& m) { m.CustomizeRightBtn(); });
  Button& next = TextButton(scene, body, "NextButton", kCenter, {cx + 400, -400}, {300, 120},
                            kGreen, "next", 50);
  On(next, menu, [](Menu& m) { m.CustomizeNextBtn(); });
  // Next starts hidden, and the menu gets its handle as `customizeNextBtn` so that it can show it.
  next.gameObject().SetActive(false);
  parts.next = Ref<GameObject>(next.gameObject());
  return parts;
}

// The daily wheel's picture: eight sectors in alternating colours inside a gold rim.
SpritePtr WheelSprite() {
  // The picture is painted texel by texel once and then reused. With 256 texels a side the centre
  // is at 128 and the sectors reach a radius of 116.
  static SpritePtr s = [] {
    const int n = 256;
    auto t = MakeTexture(n, n, Color::Clear(), "Wheel");
    t->repeat = false;
    Painter p(*t);
    const Color colours[4] = {kRed, kBlue, kGreen, kPurple};
    const float c = n / 2.f, r = n / 2.f - 12;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Adding 0.5 measures from the middle of the texel, which keeps the wheel symmetrical
        // about the centre at 128.
        const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Texels beyond the sectors keep the clear background, so the picture is round and not
        // square.
        if (d > r) continue;
        float a = std::atan2(dy, dx);
        // atan2 gives angles from -pi to pi, and the negative half is moved up so that the sectors
        // count from 0 to 7. An angle of -0.5 becomes 5.78, which divided by 0.785 gives 7.36 and
        // so sector 7.
        if (a < 0) a += 6.2831853f;
        // The remainder matters only at the seam: an angle just below zero can round up to a full
        // turn, which would give sector 8, and this brings it back to 0.
        const int sector = int(a / (6.2831853f / 8)) % 8;
        // The four colours go round twice, so opposite sectors match and neighbours differ, also
        // where sector 7 meets sector 0.
        p.Rect(float(x), float(y), float(x + 1), float(y + 1), colours[sector % 4]);
      }
    }
    p.Ring(c, c, r + 4, 12, kGold);
    p.Circle(c, c, 22, kGold);
    return MakeSprite(t, "Wheel");
  }();
  return s;
}

void BuildDailySpin(Scene& scene, Transform* body, const Ref<Menu>& menu) {
  // 0 the wheel, with its sectors' pictures as children that turn with it.
  GameObject& wheel = UiNode(scene, "Wheel", body, kCenter, {-120, -130}, {600, 600});
  AddImage(wheel, WheelSprite());
  const MenuIcon pictures[8] = {MenuIcon::Coin, MenuIcon::Shirt,  MenuIcon::Boot, MenuIcon::Trophy,
                                MenuIcon::Coin, MenuIcon::Target, MenuIcon::Boot, MenuIcon::Shirt};
  for (int i = 0; i < 8; ++i) {
    // The added half puts the picture in the middle of its sector. Sector 0 spans 0 to 45 degrees,
    // so its picture sits at 22.5 degrees, at about (175.5, 72.7) from the wheel's centre.
    const float a = (float(i) + 0.5f) * 6.2831853f / 8;
    GameObject& sector = UiNode(scene, Named("Sector", i), &wheel.transform(), kCenter,
                                {std::cos(a) * 190, std::sin(a) * 190}, {90, 90});
    // Converts to degrees and takes off a quarter turn, so that the picture's top points outwards
    // from the centre. The one at 22.5 degrees is turned by -67.5.
    sector.transform().SetLocalEulerAngles({0, 0, a * 57.29578f - 90});
    if (pictures[i] == MenuIcon::Coin)
      AddImage(sector, MenuIconSprite(pictures[i]));
    else
      AddImage(sector, MenuIconSprite(pictures[i]), Color::White());
  }
  // 1 the pointer above it.
  GameObject& pointer = UiNode(scene, "Pointer", body, kCenter, {-120, 190}, {90, 90});
  pointer.transform().SetLocalEulerAngles({0, 0, 180});
  AddImage(pointer, MenuIconSprite(MenuIcon::Wheel), kGold);
  // 2 the spin button; the press hands the button itself to the menu.
  GameObject& spinObj = UiNode(scene, "SpinButton", body, kCenter, {520, -130}, {380, 170});
  Button& spin = Pill(scene, spinObj, kGreen);
  Label(scene, &spinObj.transform(), "Label", "spin.button", kStretch, {0, 0}, {-24, -12}, 64);
  // The listener outlives this function, so it captures a handle to the button and looks it up
  // when pressed.
  Ref<Button> spinRef(spin);
  On(spin, menu, [spinRef](Menu& m) { m.DailySpinBtn(spinRef.get()); });
}

// One face of a toggle. It fills the whole toggle, so only one of the two faces should be visible
// at a time.
GameObject& ToggleState(Scene& scene, Transform* toggle, const char* name, std::string_view key,
                        Color color) {
  GameObject& g = UiNode(scene, name, toggle, kStretch, {0, 0}, {0, 0});
  AddPanel(g, color);
  Label(scene, &g.transform(), "Label", key, kStretch, {0, 0}, {-16, -8}, 42);
  return g;
}

// The same row serves each setting: `op` is the menu's member function for it, and the keys and
// colours describe the two states. Nothing is read from the profile here, so the row starts in its
// off state.
void SettingsRow(Scene& scene, Transform* body, const char* name, float y, MenuIcon icon,
                 std::string_view key, std::string_view offKey, std::string_view onKey,
                 Color offColor, Color onColor, const Ref<Menu>& menu, void (Menu::*op)()) {
  GameObject& row = UiNode(scene, name, body, kCenter, {-430, y}, {900, 130});
  AddPanel(row, kNavy);
  // 0 the label with its icon, 1 the toggle (0 off, 1 on).
  GameObject& label = UiNode(scene, "Label", &row.transform(), kStretch, {0, 0}, {0, 0});
  Icon(scene, &label.transform(), icon, {-380, 0}, 84);
  Label(scene, &label.transform(), "Text", key, kCenter, {-90, 0}, {440, 110}, 46, Color::White(),
        TextAnchor::MiddleLeft);
  GameObject& toggle = UiNode(scene, "Toggle", &row.transform(), kCenter, {300, 0}, {260, 100});
  // The image is almost transparent, yet it takes presses over the whole toggle. The two faces
  // aren't press targets themselves, so the button works the same whichever is showing.
  AddImage(toggle, PanelSprite(), Color(1, 1, 1, 0.01f), true);
  Button& b = toggle.AddComponent<Button>();
  ToggleState(scene, &toggle.transform(), "Off", offKey, offColor);
  // Off is created first and so is child 0, with On as child 1 and hidden.
  ToggleState(scene, &toggle.transform(), "On", onKey, onColor).SetActive(false);
  On(b, menu, [op](Menu& m) { (m.*op)(); });
}

void BuildSettings(Scene& scene, Transform* body, const Ref<Menu>& menu) {
  // 0 the languages: a label and six buttons, each in its own language.
  GameObject& langs = UiNode(scene, "Languages", body, kCenter, {520, -100}, {720, 620});
  AddPanel(langs, kNavy);
  GameObject& title = UiNode(scene, "Label", &langs.transform(), kTop, {0, -20}, {680, 80});
  Icon(scene, &title.transform(), MenuIcon::Globe, {-230, 0}, 70);
  AddText(title, "", 48, true, kGold);
  Localise(title, "language");
  auto& marker = langs.AddComponent<LanguageMarker>();
  static const char* const kNames[6] = {"Türkçe",  "English",  "Deutsch",
                                        "Русский", "Français", "Italiano"};
  for (int i = 0; i < 6; ++i) {
    // Even numbers go to the left column and odd ones to the right, and the whole-number division
    // gives the row. Language 3 gets x = 170 and y = 140 - 150 = -10, which the 70 taken off below
    // moves to -80.
    const float x = i % 2 ? 170 : -170, y = 140 - float(i / 2) * 150;
    GameObject& g =
        UiNode(scene, Named("Language", i), &langs.transform(), kCenter, {x, y - 70}, {320, 120});
    Button& b = Pill(scene, g, kBlue);
    // The buttons are added in the loop's order, so the index matches both the language number
    // that LanguageMarker compares with and the one passed to the menu below.
    marker.buttons.push_back(Ref<Image>(g.GetComponent<Image>()));
    GameObject& l = UiNode(scene, "Label", &g.transform(), kStretch, {0, 0}, {-20, -10});
    AddText(l, kNames[i], 46, true);
    // The same name is given for every language, so a button keeps its own language's name
    // whichever is chosen and a player can find the way back.
    Localise(l, std::vector<std::string>(kLanguageCount, kNames[i]));
    On(b, menu, [i](Menu& m) { m.SettingsLanguageBtn(i); });
  }
  // 1 sound, 2 music, 3 striker side.
  SettingsRow(scene, body, "SoundRow", 150, MenuIcon::Speaker, "sound", "off", "on", kSlate, kGreen,
              menu, &Menu::SettingsSoundBtn);
  SettingsRow(scene, body, "MusicRow", 0, MenuIcon::Note, "music", "off", "on", kSlate, kGreen,
              menu, &Menu::SettingsMusicBtn);
  // Both states use the same colour, because left and right are two equal choices and neither
  // means off.
  SettingsRow(scene, body, "StrikerRow", -150, MenuIcon::Boot, "striker", "left", "right", kBlue,
              kBlue, menu, &Menu::SettingsStrikerBtn);
  // 4 larger text over the whole UI, 5 a calm camera (no intro flight).
  SettingsRow(scene, body, "LargeTextRow", -300, MenuIcon::Gear, "largeText", "off", "on", kSlate,
              kGreen, menu, &Menu::SettingsLargeTextBtn);
  SettingsRow(scene, body, "ReducedMotionRow", -450, MenuIcon::Gear, "reducedMotion", "off", "on",
              kSlate, kGreen, menu, &Menu::SettingsReducedMotionBtn);
}

void BuildLeaderboard(Scene& scene, Transform* body) {
  const float width = 1560;
  // 0 a caption, 1 the column headings, 2 the scroll view with its rows.
  GameObject& caption = UiNode(scene, "Caption", body, kCenter, {-600, 230}, {360, 60});
  AddImage(UiNode(scene, "Trophy", &caption.transform(), kCenter, {0, 0}, {60, 60}),
           MenuIconSprite(MenuIcon::Trophy), kGold);
  static const char* const kColumns[8] = {"col.player", "col.played",   "col.won",   "col.lost",
                                          "col.goals",  "col.conceded", "col.score", "col.average"};
  // Gives a column's left edge measured from the table's centre; callers add half the width to
  // measure from the table's left edge. From there the name starts at 40 and the numbers at 520,
  // 668 and so on to 1408, which with a width of 144 ends at 1552, inside 1560.
  auto columnX = [&](int c) {
    return c == 0 ? -width / 2 + 40 : -width / 2 + 520 + float(c - 1) * 148;
  };
  auto columnW = [](int c) { return c == 0 ? 460.f : 144.f; };
  GameObject& heads = UiNode(scene, "Columns", body, kCenter, {0, 170}, {width, 70});
  AddPanel(heads, kNavy);
  for (int c = 0; c < 8; ++c)
    Label(scene, &heads.transform(), Named("Col", c), kColumns[c],
          {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {columnX(c) + width / 2, 0}, {columnW(c), 60}, 24,
          kGold, c == 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
  GameObject& view = UiNode(scene, "ScrollView", body, kCenter, {0, -190}, {width, 640});
  // The image has no picture of its own: it darkens the background, and its last argument makes
  // the area receive presses, so a drag can start between the rows.
  AddImage(view, nullptr, Color(0, 0, 0, 0.35f), true);
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& viewport = UiNode(scene, "Viewport", &view.transform(), kStretch, {0, 0}, {0, 0});
  // The mask cuts off rows outside the view. The twelve rows are 12 * 81 = 972 high and the view
  // is 640, so 332 units have to be scrolled.
  viewport.AddComponent<RectMask>();
  const int rows = 12;
  GameObject& content =
      UiNode(scene, "Content", &viewport.transform(), kTop, {0, 0}, {width, float(rows) * 81});
  scroll.content = Ref<RectTransform>(content.GetComponent<RectTransform>());
  const auto& names = LobbyHandles();
  for (int i = 0; i < rows; ++i) {
    GameObject& row = UiNode(scene, Named("Row", i), &content.transform(), kTop,
                             {0, -81.f * float(i)}, {width, 81});
    GameObject& bg = UiNode(scene, "Background", &row.transform(), kStretch, {0, 0}, {-8, -6});
    AddPanel(bg, i % 2 ? Color(1, 1, 1, 0.06f) : Color(1, 1, 1, 0.12f));
    // The designer's sample standings, until a supplier fills the rows.
    const int played = 60 - i * 4, won = 44 - i * 3;
    const int values[7] = {played,     won,     played - won,      131 - i * 8,
                           40 + i * 2, 3 * won, won * 100 / played};
    // The index wraps, so a list shorter than the table repeats names. The list must not be empty,
    // since its size is the divisor.
    std::string first = std::to_string(i + 1) + ". " + names[size_t(i) % names.size()];
    PlainText(scene, &row.transform(), "Name", first, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {40, 0},
              {460, 70}, 36, Color::White(), TextAnchor::MiddleLeft);
    // Value 0 belongs under heading 1, because heading 0 is the player's name; hence the `c + 1`.
    for (int c = 0; c < 7; ++c)
      PlainText(scene, &row.transform(), Named("Value", c), std::to_string(values[c]),
                {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {columnX(c + 1) + width / 2, 0}, {144, 70}, 36);
  }
}

void BuildInvite(Scene& scene, Transform* body) {
  GameObject& icon = UiNode(scene, "Icon", body, kCenter, {0, 130}, {220, 220});
  AddImage(icon, MenuIconSprite(MenuIcon::People), kGold);
  Label(scene, body, "Text", "invite.text", kCenter, {0, -60}, {1300, 130}, 50);
  PlainText(scene, body, "Link", "spotkick.game/invite", kCenter, {0, -160}, {800, 60}, 36,
            Color(1, 1, 1, 0.7f));
  // 3 the send panel, 4 what shows once it is pressed.
  GameObject& send = UiNode(scene, "SendPanel", body, kCenter, {0, -300}, {560, 140});
  Button& b = TextButton(scene, &send.transform(), "SendButton", kStretch, {0, 0}, {0, 0}, kGreen,
                         "invite.send", 52);
  // This panel takes the place of the send panel at the same centre, so it starts hidden and the
  // press swaps the two.
  GameObject& sent = UiNode(scene, "SentPanel", body, kCenter, {0, -300}, {900, 140});
  AddPanel(sent, kNavy);
  Icon(scene, &sent.transform(), MenuIcon::Check, {-380, 0}, 90, kGreen);
  Label(scene, &sent.transform(), "Text", "invite.sent", kCenter, {50, 0}, {720, 120}, 50);
  sent.SetActive(false);
  // The swap needs nothing from the menu, so the listener holds the two handles itself and checks
  // each before use.
  Ref<GameObject> sendRef(send), sentRef(sent);
  b.onClick.AddListener([sendRef, sentRef] {
    if (sendRef) sendRef->SetActive(false);
    if (sentRef) sentRef->SetActive(true);
  });
}

Ref<Transform> BuildTestLevels(Scene& scene, Transform* body, const Ref<Menu>& menu) {
  GameObject& caption = UiNode(scene, "Caption", body, kCenter, {0, 200}, {200, 80});
  AddImage(UiNode(scene, "Target", &caption.transform(), kCenter, {0, 0}, {80, 80}),
           MenuIconSprite(MenuIcon::Target), kGold);
  GameObject& levels = UiNode(scene, "Levels", body, kCenter, {0, -120}, {1700, 400});
  // The number put into each level's target text, by level: 1, 2 and then 3 for the remaining
  // levels.
  static const int kTargets[5] = {1, 2, 3, 3, 3};
  // Takes the words by value, so the shared table isn't changed. In each language's text the first
  // "{n}" is replaced: "Level {n}" with 2 becomes "Level 2". A text without the mark stays as it
  // is.
  auto fill = [](std::vector<std::string> words, int n) {
    for (std::string& w : words)
      if (auto at = w.find("{n}"); at != std::string::npos)
        w = w.substr(0, at) + std::to_string(n) + w.substr(at + 3);
    return words;
  };
  for (int i = 0; i < 5; ++i) {
    GameObject& lv = UiNode(scene, Named("Level", i), &levels.transform(), kCenter,
                            {-680.f + 340.f * float(i), 0}, {310, 380});
    AddPanel(lv, kSlate);  // not a raycast target: only an open level takes a press
    // The button is on the level itself and each level gets a listener, including the locked ones.
    // What decides whether a press arrives is the "Open" panel below, the only part here that is
    // made a press target.
    Button& b = lv.AddComponent<Button>();
    On(b, menu, [i](Menu& m) { m.TestYourselfLevelBtn(i); });
    // 0 the label, 1 the lock, 2 the open level (covers the lock).
    GameObject& label = UiNode(scene, "Label", &lv.transform(), kTop, {0, -20}, {290, 80});
    AddText(label, "", 44, true);
    Localise(label, fill(Words("level"), i + 1));
    GameObject& lock = UiNode(scene, "Lock", &lv.transform(), kStretch, {0, -50}, {-20, -120});
    Icon(scene, &lock.transform(), MenuIcon::Lock, {0, 30}, 120, Color(1, 1, 1, 0.6f));
    Label(scene, &lock.transform(), "Text", "locked", kBottom, {0, 20}, {280, 60}, 36,
          Color(1, 1, 1, 0.7f));
    // It has the same position and size as the lock and is created after it, so it's drawn over
    // the lock. Opening a level only needs this child switched on.
    GameObject& open = UiNode(scene, "Open", &lv.transform(), kStretch, {0, -50}, {-20, -120});
    AddPanel(open, kPurple, true);
    Icon(scene, &open.transform(), MenuIcon::Target, {0, 40}, 120);
    GameObject& target = UiNode(scene, "Target", &open.transform(), kBottom, {0, 16}, {280, 70});
    AddText(target, "", 36, true, kGold);
    Localise(target, fill(Words("level.target"), kTargets[i]));
    // Level 1 is open from the start. The parent of all the levels is returned so that the menu
    // can open the others.
    open.SetActive(i == 0);
  }
  return Ref<Transform>(levels.transform());
}

void BuildConnection(Scene& scene, ScreenParts s, const Ref<Menu>& menu) {
  // Over the whole screen, since the overlays go while it shows.
  AddImage(*s.root, nullptr, Color(0.01f, 0.03f, 0.08f, 0.8f), true);
  Transform* body = s.body;
  GameObject& icon = UiNode(scene, "Icon", body, kCenter, {0, 170}, {180, 180});
  AddImage(icon, CircleSprite(), kRed);
  PlainText(scene, &icon.transform(), "Mark", "!", kStretch, {0, 0}, {0, 0}, 130);
  GameObject& box = UiNode(scene, "MessageBox", body, kCenter, {0, -30}, {1200, 170});
  AddPanel(box, kNavy);
  // The message is written by the menu in the language of the moment, so it has no words.
  PlainText(scene, &box.transform(), "Message", "", kStretch, {0, 0}, {-40, -20}, 56);
  Button& quit =
      TextButton(scene, body, "QuitButton", kCenter, {0, -250}, {420, 130}, kRed, "quit", 54);
  On(quit, menu, [](Menu& m) { m.ConnectionProblemCloseBtn(); });
  // The quit button is built hidden, so the screen first appears with only its message.
  quit.gameObject().SetActive(false);
}

// Makes a child object with its own source, so each sound keeps its clip and volume. Nothing is
// played here.
AudioSource& Sound(Scene& scene, Transform* parent, const char* name, AudioClipPtr clip,
                   float volume = 1) {
  GameObject& g = Obj(scene, name, parent);
  auto& as = g.AddComponent<AudioSource>();
  as.clip = std::move(clip);
  as.volume = volume;
  return as;
}

}  // namespace

// [SECTION] The builder

MenuScene BuildMenuScene(Scene& scene) {
  MenuScene out;
  AddAdsManager(scene);
  scene.renderSettings.fog = false;
  scene.renderSettings.ambientLight = Color(0.5f, 0.52f, 0.6f, 1);
  scene.renderSettings.sunDirection = Vec3(0.35f, -0.8f, 0.6f);
  scene.renderSettings.skyColor = Color::Hex(0x06122b);

  // The camera looks at the stage from the front (+z is away from it).
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  // The camera stands 7.2 in front of the figures, which are at z = 0, and is tipped 2 degrees
  // downwards. The backdrop at z = 6 is about 13 away, well within the far plane of 60.
  cam.transform().SetPosition({0, 1.3f, -7.2f});
  cam.transform().SetEulerAngles({2, 0, 0});
  auto& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 30;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 60;
  camera.backgroundColor = scene.renderSettings.skyColor;
  out.camera = Ref<GameObject>(cam);

  Stage stage = BuildStage(scene);

  GameObject& music = scene.CreateObject("Music");
  AudioSource& musicAS = Sound(scene, nullptr, "Track", MenuMusic1(), 0.55f);
  // The track is made without a parent and then moved under "Music". Passing false keeps its local
  // placement instead of its place in the world.
  musicAS.gameObject().transform().SetParent(&music.transform(), false);
  musicAS.loop = true;
  GameObject& click = scene.CreateObject("ButtonSound");
  AudioSource& clickAS = click.AddComponent<AudioSource>();
  clickAS.clip = ButtonClickSound();
  GameObject& fx = scene.CreateObject("SoundFx");
  // The menu gets only the parent of these four sounds, so their order and names are what tell
  // them apart.
  const MenuEffects& e = MenuEffectSounds();
  Sound(scene, &fx.transform(), "Coin", e.coin, 0.8f);
  Sound(scene, &fx.transform(), "Whoosh", e.whoosh, 0.6f);
  Sound(scene, &fx.transform(), "WheelTick", e.tick, 0.7f);
  Sound(scene, &fx.transform(), "Reveal", e.reveal, 0.8f);

  GameObject& canvasObj = UiNode(scene, "Canvas", nullptr, kStretch, {0, 0}, {0, 0});
  canvasObj.AddComponent<Canvas>();
  out.canvas = Ref<GameObject>(canvasObj);
  Transform* c = &canvasObj.transform();
  // Later siblings are drawn over earlier ones, so the screens are created before the top bar and
  // the logo, which then stay on top.
  GameObject& screensObj = UiNode(scene, "Screens", c, kStretch, {0, 0}, {0, 0});
  TopBar top = BuildTopBar(scene, c);
  BuildLogo(scene, c);

  // The controller comes after everything it is wired to; its buttons find it by handle.
  GameObject& ctlObj = scene.CreateObject("MenuController");
  // The menu is added before the screens because the builders copy its handle into their
  // listeners. Its fields are filled in only at the end of this function, so no menu operation may
  // run in between.
  Menu& menu = ctlObj.AddComponent<Menu>();
  Ref<Menu> m(menu);
  out.menu = m;

  Transform* sc = &screensObj.transform();
  // The index is the screen's number in the menu. Nothing is stored at 3 and 8, so those entries
  // stay empty handles, and code that walks the list has to check each one.
  std::vector<Ref<Transform>> screens(11);
  // Stores a handle to the screen's root under its number. The number isn't checked, so a new
  // screen above 10 also needs a longer list.
  auto keep = [&](int id, const ScreenParts& s) {
    screens[size_t(id)] = Ref<Transform>(s.root->transform());
  };
  ScreenParts home = NewScreen(scene, sc, "Home", {}, m, false);
  BuildHome(scene, home.body, m);
  keep(0, home);
  ScreenParts lobby = NewScreen(scene, sc, "Lobby", {}, m, true);
  BuildLobby(scene, lobby.body, m);
  keep(1, lobby);
  ScreenParts shop = NewScreen(scene, sc, "Shop", "shop", m, true);
  ShopParts shopParts = BuildShop(scene, shop.body, m);
  keep(2, shop);
  ScreenParts spin = NewScreen(scene, sc, "DailySpin", "spin", m, true);
  BuildDailySpin(scene, spin.body, m);
  keep(4, spin);
  ScreenParts settings = NewScreen(scene, sc, "Settings", "settings", m, true);
  BuildSettings(scene, settings.body, m);
  keep(5, settings);
  ScreenParts board = NewScreen(scene, sc, "Leaderboard", "leaderboard", m, true);
  BuildLeaderboard(scene, board.body);
  keep(6, board);
  ScreenParts invite = NewScreen(scene, sc, "Invite", "invite", m, true);
  BuildInvite(scene, invite.body);
  keep(7, invite);
  ScreenParts test = NewScreen(scene, sc, "TestLevels", "test", m, true);
  Ref<Transform> levels = BuildTestLevels(scene, test.body, m);
  keep(9, test);
  ScreenParts conn = NewScreen(scene, sc, "ConnectionProblem", "connection.title", m, false);
  BuildConnection(scene, conn, m);
  keep(10, conn);
  out.screens = screens;

  // The left podium serves three screens, while the opponent's belongs to the lobby alone. Each
  // figure is tied to one screen, which keeps the three that share the left spot from showing
  // together. On all other screens the stage is empty.
  auto& show = stage.root->AddComponent<FigureStage>();
  show.pairs = {{Ref<GameObject>(*stage.home), {screens[0]}},
                {Ref<GameObject>(*stage.shop), {screens[2]}},
                {Ref<GameObject>(*stage.lobbyPlayer), {screens[1]}},
                {Ref<GameObject>(*stage.lobbyBot), {screens[1]}},
                {Ref<GameObject>(*stage.podium), {screens[0], screens[1], screens[2]}},
                {Ref<GameObject>(*stage.opponentPodium), {screens[1]}}};

  // The designer's fields.
  menu.socketPrefab = [](Scene& s) -> GameObject& {
    // Nothing calls into it; it only has to exist once for the life of the game.
    return s.CreateObject("SocketManager");
  };
  menu.playerModelMenu = Ref<GameObject>(*stage.home);
  menu.playerModel = Ref<GameObject>(*stage.shop);
  menu.playerModelPlay = Ref<GameObject>(*stage.lobbyPlayer);
  menu.botModelPlay = Ref<GameObject>(*stage.lobbyBot);
  // A function and not an object, so nothing is created until the menu calls it with the scene it
  // wants the object in.
  menu.connectionProblemPrefab = [](Scene& s) -> GameObject& {
    return s.CreateObject("ConnectionProblem");
  };
  menu.screens = screens;
  menu.soundFx = Ref<Transform>(fx.transform());
  menu.canvas = Ref<Transform>(canvasObj.transform());
  const OutfitTextures& o = Outfits();
  menu.uniform = o.uniforms;
  menu.shorts = o.shorts;
  menu.socks = o.socks;
  menu.shoes = o.shoes;
  // A plain, nearly black texture, made once and shared by later builds of the scene.
  static TexturePtr black = MakeTexture(4, 4, Color::Hex(0x101010), "Silhouette");
  menu.blackTex = black;
  menu.skinTex = o.skin;
  menu.bgMusicAS = Ref<AudioSource>(musicAS);
  menu.buttonAS = Ref<AudioSource>(clickAS);
  menu.moneyText = top.money;
  menu.userNameText = top.name;
  menu.userPhotoImg = top.avatar;
  // These are the same two sprites the tabs were built with, so a tab the menu restyles looks like
  // the ones it hasn't touched.
  menu.customizeButtonActive = shopParts.active;
  menu.customizeButtonPassive = shopParts.passive;
  menu.opponentAvatars = AvatarSprites();
  menu.randomNames = LobbyHandles();
  // The first track is also the clip that the music source already holds; the menu gets both so
  // that it can change between them.
  menu.menuSound1 = MenuMusic1();
  menu.menuSound2 = MenuMusic2();
  menu.customizeNextBtn = shopParts.next;
  menu.testYourselfLevelParent = levels;
  return out;
}

void RegisterMenuScene(SceneManager& scenes) {
  // The messages are static members of Menu, so they are set once at registration, before this
  // scene can be built. Each entry holds the text in all languages, and the menu writes the one it
  // needs into the message box.
  Menu::connectionMessages[0] = Words("connection.internet");
  Menu::connectionMessages[1] = Words("connection.server");
  scenes.Register("Menu", [](Scene& scene) { BuildMenuScene(scene); });
}

}  // namespace sk::content
