/*
 * Builds the match HUD's whole node tree in one pass and returns references to the parts that are
 * driven later. The order of the UiNode calls under one parent matters: it sets the child numbers
 * that index paths rely on, and the curtain must come last to cover the rest. Panels, hints and
 * the banner are built up front and left inactive, so no nodes have to be made in the middle of a
 * match. The MatchHud component is filled in only after the controls, hints and buttons it refers
 * to exist.
 */
#include "content/hud.h"

#include <string>

#include "content/avatars.h"
#include "content/hud_words.h"
#include "content/match_hud.h"
#include "content/textures.h"
#include "content/ui_build.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace sk::content {

namespace {

const Color kNavy = Color(0.05f, 0.1f, 0.2f, 0.88f);
const Color kGold = Color::Hex(0xffc72c);

// Lamps 56 wide, centred at -80, 0 and 80, leave gaps of 24 and span -108 to 108, inside the row's
// 240. BuildHud keeps no reference to a row or its lamps, so a lamp is found by its place: the
// row's child number in the strip, then 0 to 2.
GameObject& LampRow(Scene& scene, GameObject& strip, const char* name, float x) {
  GameObject& row = UiNode(scene, name, &strip.transform(), kCenter, {x, -36}, {240, 64});
  for (int i = 0; i < 3; ++i) {
    GameObject& lamp = UiNode(scene, "Lamp" + std::to_string(i), &row.transform(), kCenter,
                              {-80.f + 80.f * float(i), 0}, {56, 56});
    AddImage(lamp, LampEmptySprite());
  }
  return row;
}

// Centred at y 34 and 60 high, a plate covers 4 to 64, while a lamp row at -36 and 64 high covers
// -68 to -4. The two stack without touching inside the strip's 150.
GameObject& NamePlate(Scene& scene, GameObject& strip, const char* name, float x,
                      const std::string& text) {
  GameObject& plate = UiNode(scene, name, &strip.transform(), kCenter, {x, 34}, {380, 60});
  AddTextChild(scene, plate, text, 42, Color::White());
  return plate;
}

}  // namespace

HudParts BuildHud(Scene& scene, MatchMode mode, int language) {
  const HudWords& w = WordsFor(language);
  HudParts hud;
  GameObject& canvas = UiNode(scene, "Canvas", nullptr, kStretch, {0, 0}, {0, 0});
  canvas.AddComponent<Canvas>();
  hud.canvas = Ref<GameObject>(canvas);
  Transform* c = &canvas.transform();

  // canvas:0 — the HUD proper, screens[0].
  GameObject& screen = UiNode(scene, "Screen", c, kStretch, {0, 0}, {0, 0});
  hud.screen = Ref<GameObject>(screen);
  GameObject& strip = UiNode(scene, "ScoreStrip", &screen.transform(), kTop, {0, -14}, {1240, 150});
  AddPanel(strip, kNavy);
  LampRow(scene, strip, "MyLamps", -330);             // 0
  NamePlate(scene, strip, "MyName", -330, "Player");  // 1
  GameObject& myAv = UiNode(scene, "MyAvatar", &strip.transform(), kCenter, {-545, 0}, {124, 124});
  hud.myAvatar = Ref<Image>(AddImage(myAv, AvatarSprites()[0]));  // 2
  NamePlate(scene, strip, "OpponentName", 330, w.opponent);       // 3
  GameObject& opAv =
      UiNode(scene, "OpponentAvatar", &strip.transform(), kCenter, {545, 0}, {124, 124});
  hud.opponentAvatar = Ref<Image>(AddImage(opAv, BallIconSprite()));  // 4
  LampRow(scene, strip, "BotLamps", 330);                             // 5
  GameObject& vs = UiNode(scene, "Vs", &strip.transform(), kCenter, {0, 0}, {120, 100});
  AddTextChild(scene, vs, "VS", 54, kGold);
  // The numbers are child positions in creation order: 3 the opponent's name, 4 the avatar, 5 the
  // bot's lamps, 6 the VS mark. A node inserted earlier in the strip would shift them and hide the
  // wrong ones. The nodes are switched off, not removed, so hud.opponentAvatar still refers to an
  // existing image in a test.
  if (mode == MatchMode::Test) {
    // The test is the player's alone: the opponent's half of the strip would only confuse.
    for (int i : {3, 4, 5, 6}) Child(&strip.transform(), {i})->gameObject().SetActive(false);
  }

  // screens[0]:1 — the aim stick.
  GameObject& aim =
      UiNode(scene, "AimControls", &screen.transform(), kBottomLeft, {70, 60}, {380, 440});
  GameObject& stickObj = UiNode(scene, "Joystick", &aim.transform(), kBottom, {0, 0}, {360, 360});
  AddImage(stickObj, RingSprite(), Color(1, 1, 1, 0.85f), true);
  auto& stick = stickObj.AddComponent<Joystick>();
  GameObject& handle = UiNode(scene, "Handle", &stickObj.transform(), kCenter, {0, 0}, {150, 150});
  AddImage(handle, CircleSprite(), Color(1, 1, 1, 0.95f));
  stick.handle = Ref<RectTransform>(handle.GetComponent<RectTransform>());
  auto& knob = stickObj.AddComponent<JoystickKnob>();
  knob.stick = Ref<Joystick>(stick);
  // The ring is 360 across and the handle 150, so (360 - 150) / 2 = 105 is the offset at which the
  // handle's edge meets the ring's. Resizing either one calls for a new radius.
  knob.radius = 105;
  hud.joystick = Ref<Joystick>(stick);
  GameObject& aimLabel = UiNode(scene, "Label", &aim.transform(), kTop, {0, 0}, {380, 60});
  AddTextChild(scene, aimLabel, w.aim, 36, Color(1, 1, 1, 0.9f));

  // screens[0]:2 — the shot: the shoot button and the curve slider.
  GameObject& shot =
      UiNode(scene, "ShootControls", &screen.transform(), kBottomRight, {-70, 60}, {820, 420});
  GameObject& shootObj =
      UiNode(scene, "ShootButton", &shot.transform(), kBottomRight, {0, 0}, {300, 300});
  AddImage(shootObj, BallIconSprite(), Color::White(), true);
  hud.shootButton = Ref<Button>(shootObj.AddComponent<Button>());
  GameObject& shootLabel = UiNode(scene, "Label", &shootObj.transform(), kTop, {0, 60}, {300, 60});
  AddTextChild(scene, shootLabel, w.shoot, 40, kGold);
  GameObject& sliderObj =
      UiNode(scene, "CurveSlider", &shot.transform(), kBottomLeft, {0, 40}, {440, 80});
  AddPanel(sliderObj, kNavy, true);
  auto& slider = sliderObj.AddComponent<Slider>();
  slider.minValue = -1;
  slider.maxValue = 1;
  // Zero is the middle of -1 to 1, where the knob is also built. It is set without notifying, so
  // building the HUD does not count as a change of the curve.
  slider.SetValueWithoutNotify(0);
  hud.curveSlider = Ref<Slider>(slider);
  GameObject& track = UiNode(scene, "Track", &sliderObj.transform(), kCenter, {0, 0}, {380, 12});
  AddImage(track, nullptr, Color(1, 1, 1, 0.6f));
  GameObject& knobObj = UiNode(scene, "Handle", &sliderObj.transform(), kCenter, {0, 0}, {64, 64});
  AddImage(knobObj, CircleSprite(), kGold);
  auto& sk = sliderObj.AddComponent<SliderKnob>();
  sk.slider = Ref<Slider>(slider);
  sk.knob = Ref<RectTransform>(knobObj.GetComponent<RectTransform>());
  // Half of the track's 380: a knob 190 from the centre stands on the very end of the track. Keep
  // the two in step.
  sk.travel = 190;
  GameObject& curveLabel = UiNode(scene, "Label", &sliderObj.transform(), kTop, {0, 56}, {440, 50});
  AddTextChild(scene, curveLabel, w.curve, 34, Color(1, 1, 1, 0.9f));

  // screens[0]:3 and :4 — who does what this turn. Each holds its hint as child 0, which the
  // HUD script shows only while the control it names is live.
  GameObject& keeperHint =
      UiNode(scene, "KeeperHint", &screen.transform(), kBottom, {0, 70}, {1100, 90});
  GameObject& keeperText = UiNode(scene, "Hint", &keeperHint.transform(), kStretch, {0, 0}, {0, 0});
  AddPanel(keeperText, kNavy);
  AddTextChild(scene, keeperText, w.keeperHint, 46, kGold);
  keeperText.SetActive(false);
  hud.detectGoalkeeper = Ref<GameObject>(keeperHint);
  GameObject& strikerHint =
      UiNode(scene, "StrikerHint", &screen.transform(), kBottom, {0, 24}, {760, 56});
  GameObject& strikerText =
      UiNode(scene, "Hint", &strikerHint.transform(), kStretch, {0, 0}, {0, 0});
  // The wording for a held shot with the curve slider is just the starting text. The director gets
  // this Text along with the words table, which holds the other three variants.
  Text& strikerWords =
      AddTextChild(scene, strikerText, w.strikerHintHoldCurve, 30, Color(1, 1, 1, 0.85f), false);
  strikerText.SetActive(false);
  hud.detectFootballer = Ref<GameObject>(strikerHint);

  // canvas:1 — the pause panel.
  GameObject& pause = UiNode(scene, "PausePanel", c, kStretch, {0, 0}, {0, 0});
  GameObject& dim = UiNode(scene, "Dim", &pause.transform(), kStretch, {0, 0}, {0, 0});
  AddImage(dim, nullptr, Color(0, 0, 0, 0), true);
  GameObject& question = UiNode(scene, "Question", &pause.transform(), kCenter, {0, 0}, {820, 420});
  AddPanel(question, kNavy);
  GameObject& qText = UiNode(scene, "Text", &question.transform(), kTop, {0, -40}, {760, 160});
  auto& qt = qText.AddComponent<Text>();
  qt.text = w.leave;
  qt.fontSize = 52;
  qt.bold = true;
  GameObject& yes =
      UiNode(scene, "YesButton", &question.transform(), kBottom, {-180, 50}, {300, 110});
  hud.pauseYes = Ref<Button>(AddButton(scene, yes, w.yes, Color::Hex(0xe63946)));
  GameObject& no = UiNode(scene, "NoButton", &question.transform(), kBottom, {180, 50}, {300, 110});
  hud.pauseNo = Ref<Button>(AddButton(scene, no, w.no, Color::Hex(0x2dc653)));
  // The question is switched off as well as the panel around it, so activating the panel alone
  // does not bring up the yes and no buttons.
  question.SetActive(false);
  pause.SetActive(false);

  // canvas:2 — the connection-problem panel.
  GameObject& conn = UiNode(scene, "ConnectionPanel", c, kStretch, {0, 0}, {0, 0});
  GameObject& cdim = UiNode(scene, "Dim", &conn.transform(), kStretch, {0, 0}, {0, 0});
  AddImage(cdim, nullptr, Color(0, 0, 0, 0.75f), true);
  GameObject& box = UiNode(scene, "Box", &conn.transform(), kCenter, {0, 0}, {980, 460});
  AddPanel(box, kNavy);
  GameObject& title = UiNode(scene, "Icon", &box.transform(), kTop, {0, -24}, {120, 120});
  AddImage(title, CircleSprite(), Color::Hex(0xe63946));
  AddTextChild(scene, title, "!", 80);
  // HudParts carries no reference to this text. It is reached by the path 1/1/0 under the panel:
  // the box, this node, then its text child. Putting a node before the box, or before this one
  // inside the box, would break that path.
  GameObject& msg = UiNode(scene, "Message", &box.transform(), kCenter, {0, 10}, {900, 140});
  AddTextChild(scene, msg, "", 46);
  GameObject& close = UiNode(scene, "CloseButton", &box.transform(), kBottom, {0, 40}, {300, 110});
  hud.connectionClose = Ref<Button>(AddButton(scene, close, "OK", Color::Hex(0x1d4ed8)));
  conn.SetActive(false);

  // canvas:3 — the pause button.
  GameObject& pauseBtn = UiNode(scene, "PauseButton", c, kTopRight, {-36, -36}, {128, 128});
  AddImage(pauseBtn, PauseIconSprite(), Color::White(), true);
  hud.pauseButtonButton = Ref<Button>(pauseBtn.AddComponent<Button>());
  hud.pauseButton = Ref<GameObject>(pauseBtn);

  auto& director = screen.AddComponent<MatchHud>();
  director.strikerHint = Ref<GameObject>(strikerText);
  director.keeperHint = Ref<GameObject>(keeperText);
  director.strikerHintText = Ref<Text>(strikerWords);
  // These two are copied from hud, so they must come after the lines that fill hud.shootButton and
  // hud.curveSlider; copied earlier they would still be unset.
  director.shootButton = hud.shootButton;
  director.curveSlider = hud.curveSlider;
  director.scoreStrip = Ref<RectTransform>(strip.GetComponent<RectTransform>());
  director.keeperHintBox = Ref<RectTransform>(keeperHint.GetComponent<RectTransform>());
  director.pauseButton = Ref<RectTransform>(pauseBtn.GetComponent<RectTransform>());
  // The words live in a static array inside WordsFor, so the pointer stays valid after this
  // function returns. It points at one language's entry and does not follow a later change of
  // language.
  director.words = &w;
  // In a penalty match both flags are false.
  director.freekick = mode == MatchMode::Freekick;
  director.test = mode == MatchMode::Test;
  hud.director = Ref<MatchHud>(director);

  // canvas:4 — a shot's moment: the banner across the middle and, top left, the replay's mark
  // with its skip hint. Under the curtain, which closes over both.
  GameObject& moment = UiNode(scene, "Moment", c, kStretch, {0, 0}, {0, 0});
  hud.moment = Ref<GameObject>(moment);
  GameObject& banner = UiNode(scene, "Banner", &moment.transform(), kCenter, {0, 170}, {1100, 230});
  AddPanel(banner, Color(0.05f, 0.1f, 0.2f, 0.8f));
  // Built with the goal word; the Text is handed out so that the words for a save or a miss can
  // replace it.
  hud.bannerText = Ref<Text>(AddTextChild(scene, banner, w.goal, 168, kGold));
  banner.SetActive(false);
  hud.banner = Ref<GameObject>(banner);
  GameObject& mark =
      UiNode(scene, "ReplayMark", &moment.transform(), kTopLeft, {36, -200}, {420, 150});
  GameObject& markBox = UiNode(scene, "Mark", &mark.transform(), kTop, {0, 0}, {420, 96});
  AddPanel(markBox, Color::Hex(0xe63946));
  AddTextChild(scene, markBox, w.replay, 58, Color::White());
  GameObject& skip = UiNode(scene, "Skip", &mark.transform(), kBottom, {0, 0}, {420, 50});
  AddTextChild(scene, skip, w.skipReplay, 30, Color(1, 1, 1, 0.9f), false);
  mark.SetActive(false);
  hud.replayMark = Ref<GameObject>(mark);

  // Last: the curtain. The penalty match opens on its intro camera, so its curtain starts
  // hidden and clear; every other match opens by fading it out.
  GameObject& curtain = UiNode(scene, "Curtain", c, kStretch, {0, 0}, {0, 0});
  auto& ci = AddImage(curtain, nullptr, Color(0, 0, 0, mode == MatchMode::Penalty ? 0.f : 1.f));
  // The curtain spans the canvas above everything else, so as a raycast target it could swallow
  // taps meant for the buttons beneath it.
  ci.raycastTarget = false;
  // Closing the curtain later in a penalty match takes two steps, activating it and raising its
  // alpha from 0.
  if (mode == MatchMode::Penalty) curtain.SetActive(false);
  hud.curtain = Ref<GameObject>(curtain);
  return hud;
}

}  // namespace sk::content
