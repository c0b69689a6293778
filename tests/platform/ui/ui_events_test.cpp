// Pointer routing: the topmost target, press/release/click, drags, the per-frame pointer
// flags, keyboard shortcuts and the driver's UI commands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/event_system.h"
#include "platform/ui/ui_driver.h"
#include "support/ui_fixture.h"

namespace sk::test {
namespace {

// [SECTION] Which target a click reaches

// Two buttons A and B overlap at (150, 150); each case adds or changes something and names
// the button that must get the click (or none).
struct OverlapCase {
  const char* name;
  // Runs after both buttons are wired and before the tap. It gets the fixture so that it can add
  // covers or canvases of its own.
  std::function<void(UiFixture&, GameObject& a, GameObject& b)> arrange;
  const char* winner;  // "A", "B" or ""
};

class OverlapTest : public UiFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, ClickReachesOnlyTheTopmostTarget) {
  const OverlapCase& c = GetParam();
  GameObject& a = Panel("A", {100, 100}, {100, 100});
  // A covers 100..200 and B 120..220 in both directions, so the tap at (150, 150) lies inside
  // both. B is created second and is on top unless the case changes that.
  GameObject& b = Panel("B", {120, 120}, {100, 100});
  CountingButton ca, cb;
  Wire(ca, a);
  Wire(cb, b);
  c.arrange(*this, a, b);
  Tap({150, 150});
  // A is looked at first, so a click that reached both would be reported as A. The check on the
  // sum catches that, and the press count must agree with the winner too.
  std::string winner = ca.click ? "A" : cb.click ? "B" : "";
  EXPECT_EQ(winner, c.winner);
  EXPECT_LE(ca.click + cb.click, 1) << "one click reached both buttons";
  EXPECT_EQ(ca.press + cb.press, winner.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, OverlapTest,
    ::testing::Values(
        OverlapCase{"LaterSiblingIsOnTop", [](UiFixture&, GameObject&, GameObject&) {}, "B"},
        OverlapCase{
            "SiblingOrderChanged",
            [](UiFixture&, GameObject& a, GameObject&) { a.transform().SetAsLastSibling(); }, "A"},
        OverlapCase{"HigherSortingOrderCanvasWins",
                    [](UiFixture& f, GameObject& a, GameObject&) {
                      // A moves to a canvas created later, but B's canvas sorts above it.
                      f.canvas->sortingOrder = 5;
                      GameObject& top = f.scene().CreateObject("Overlay");
                      top.AddComponent<Canvas>().sortingOrder = 2;
                      // A has to cover (150, 150) on its new canvas as well. Otherwise B would win
                      // for want of a rival and the case would prove nothing about sorting.
                      a.transform().SetParent(&top.transform(), false);
                    },
                    "B"},
        OverlapCase{"CanvasWithHigherOrderDrawsOver",
                    [](UiFixture& f, GameObject& a, GameObject&) {
                      GameObject& top = f.scene().CreateObject("Overlay");
                      top.AddComponent<Canvas>().sortingOrder = 1;
                      a.transform().SetParent(&top.transform(), false);
                    },
                    "A"},
        OverlapCase{"PlainImageOnTopBlocks",
                    [](UiFixture& f, GameObject&, GameObject&) {
                      // The curtain has an image but no button. It takes the pointer and has no
                      // handler to pass it to, so neither button hears of it.
                      f.Panel("Curtain", {0, 0}, {1920, 1080});
                    },
                    ""},
        OverlapCase{"TextOnTopLetsThrough",
                    [](UiFixture& f, GameObject&, GameObject&) {
                      // A text as large as the screen is drawn above both buttons but is no
                      // pointer target, so labels on buttons do not swallow their clicks.
                      f.Box("Label", {0, 0}, {1920, 1080}).AddComponent<Text>().text = "Hi";
                    },
                    "B"},
        OverlapCase{"InactiveCoverLetsThrough",
                    [](UiFixture& f, GameObject&, GameObject&) {
                      f.Panel("Curtain", {0, 0}, {1920, 1080}).SetActive(false);
                    },
                    "B"},
        OverlapCase{
            "DisabledImageCoverLetsThrough",
            [](UiFixture& f, GameObject&, GameObject&) {
              f.Panel("Curtain", {0, 0}, {1920, 1080}).GetComponent<Image>()->SetEnabled(false);
            },
            "B"},
        OverlapCase{
            "ImageWithoutRaycastTargetLetsThrough",
            [](UiFixture& f, GameObject&, GameObject&) {
              // The image is still drawn; it merely drops out of the search for a target. The case
              // before it disables the whole component instead.
              f.Panel("Glow", {0, 0}, {1920, 1080}).GetComponent<Image>()->raycastTarget = false;
            },
            "B"},
        OverlapCase{"ChildImageOfTheLowerButtonStillCountsAsTheLowerButton",
                    [](UiFixture& f, GameObject& a, GameObject& b) {
                      // A's icon is a child of A, drawn after B: the click goes to A's handler.
                      a.transform().SetAsLastSibling();
                      // The icon spans 140..160 in both directions on the canvas, so the tap hits
                      // it before A's own image. Having no handler itself, it passes the click up
                      // to its parent.
                      f.Panel("Icon", {40, 40}, {20, 20}, &a);
                      (void)b;
                    },
                    "A"},
        OverlapCase{"InactiveButtonObjectIsNoTarget",
                    [](UiFixture&, GameObject&, GameObject& b) { b.SetActive(false); }, "A"},
        OverlapCase{"DisabledCanvasIsNoTarget",
                    [](UiFixture& f, GameObject&, GameObject&) { f.canvas->SetEnabled(false); },
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, NonInteractableButtonIgnoresClicksAndStillCoversWhatIsUnder) {
  GameObject& under = Panel("Under", {100, 100}, {200, 200});
  GameObject& over = Panel("Over", {100, 100}, {200, 200});
  CountingButton cu, co;
  Wire(cu, under);
  Wire(co, over);
  co.button->interactable = false;
  Tap({200, 200});
  // A click made from code obeys the interactable flag as well, so all counts stay at zero after
  // both attempts.
  co.button->Click();
  EXPECT_EQ(co.press + co.release + co.click, 0);
  EXPECT_EQ(cu.press + cu.release + cu.click, 0);

  // The same tap with the flag back on shows that the zeros above came from the flag and not from
  // bad wiring.
  co.button->interactable = true;
  Tap({200, 200});
  EXPECT_EQ(co.click, 1);
  EXPECT_EQ(cu.click, 0);
}

TEST_F(UiFixture, ClicksMissOutsideTheRectAndFollowRotationAndScale) {
  GameObject& g = Panel("Wheel", {0, 0}, {0, 0});
  // Pivot in the middle, at (1000, 450): the box spans 800..1200 x 400..500.
  g.GetComponent<RectTransform>()->Set({0, 0}, {0.5f, 0.5f}, {1000, 450}, {400, 100});
  CountingButton c;
  Wire(c, g);
  Tap({1100, 470});  // inside the unturned rectangle
  EXPECT_EQ(c.click, 1);
  // Turned a quarter about its centre (1000, 450), the box now spans y 250..650, x 950..1050.
  g.transform().SetLocalEulerAngles({0, 0, 90});
  // This point lies inside the unturned box but outside the turned one, and the next tap is the
  // other way round. Together they show that the hit test uses the turned shape.
  Tap({1150, 450});
  EXPECT_EQ(c.click, 1);
  Tap({1000, 620});
  EXPECT_EQ(c.click, 2);
  g.transform().SetLocalEulerAngles({0, 0, 0});
  g.transform().SetLocalScale({0.5f, 0.5f, 1});  // 900..1100 x 425..475
  // Inside the full-size box, which starts at x = 800, but left of the scaled one, which starts at
  // 900.
  Tap({880, 450});
  EXPECT_EQ(c.click, 2);
  Tap({1090, 470});
  EXPECT_EQ(c.click, 3);
}

// [SECTION] Press and release of the shoot button

struct ReleaseCase {
  const char* name;
  bool down;    // is there a pointer down at all?
  Vec2 downAt;  // where it goes down
  Vec2 upAt;    // where it comes up
  // Counts expected on the shoot button once the pointer is up; the other button must not click in
  // any case.
  int press, release, click;
};

class ShootButtonTest : public UiFixture, public ::testing::WithParamInterface<ReleaseCase> {};

// A release is due in two situations: the button was pressed, wherever the pointer comes up, or
// the pointer comes up over it, whatever was pressed. When both hold it still arrives once. A
// click also needs the press to have started on the button.
TEST_P(ShootButtonTest, PressAndReleaseReachTheButton) {
  const ReleaseCase& c = GetParam();
  GameObject& other = Panel("Other", {600, 100}, {200, 200});
  GameObject& shoot = Panel("Shoot", {100, 100}, {200, 200});
  CountingButton cs, co;
  Wire(cs, shoot);
  Wire(co, other);
  // Without a pointer down, the Up below is fed by itself. The button under it still gets a
  // release, without a press or a click.
  if (c.down) {
    Down(c.downAt);
    Frame();
    // The halfway point may lie off the button: from (150, 150) to (1500, 900) it is (825, 525).
    // Sliding off must not release the button while the pointer is still held.
    Move((c.downAt + c.upAt) * 0.5f);
    Frame();
  }
  EXPECT_EQ(cs.release, 0) << "released before the pointer came up";
  Up(c.upAt);
  Frame();
  EXPECT_EQ(cs.press, c.press);
  EXPECT_EQ(cs.release, c.release);
  EXPECT_EQ(cs.click, c.click);
  EXPECT_EQ(co.click, 0) << "a click needs down and up on the same button";
}

INSTANTIATE_TEST_SUITE_P(
    Ui, ShootButtonTest,
    ::testing::Values(
        ReleaseCase{"PressAndReleaseOnIt", true, {150, 150}, {160, 160}, 1, 1, 1},
        ReleaseCase{"PressOnItReleaseElsewhere", true, {150, 150}, {1500, 900}, 1, 1, 0},
        ReleaseCase{"PressOnItReleaseOnAnotherButton", true, {150, 150}, {700, 200}, 1, 1, 0},
        ReleaseCase{"ReleaseWithNoPressAtAll", false, {0, 0}, {150, 150}, 0, 1, 0},
        ReleaseCase{"PressOnEmptyScreenReleaseOnIt", true, {1500, 900}, {150, 150}, 0, 1, 0},
        ReleaseCase{"PressOnAnotherButtonReleaseOnIt", true, {700, 200}, {150, 150}, 0, 1, 0},
        ReleaseCase{"NeitherOnIt", true, {1500, 900}, {1600, 950}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, EventsArriveInTheFrameAfterTheyAreFed) {
  GameObject& g = Panel("Button", {100, 100}, {200, 200});
  CountingButton c;
  Wire(c, g);
  Down({150, 150});
  Up({150, 150});
  // Feeding only queues the events. The frame below then delivers the press, the release and the
  // click together, so a tap shorter than a frame is not lost.
  EXPECT_EQ(c.click, 0);
  Frame();
  EXPECT_EQ(c.press, 1);
  EXPECT_EQ(c.release, 1);
  EXPECT_EQ(c.click, 1);
}

TEST_F(UiFixture, ButtonInsideScrollViewClicksOnTapAndScrollsOnDrag) {
  GameObject& view = Panel("View", {100, 100}, {400, 400});
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = Box("Content", {0, 0}, {400, 1000}, &view);
  auto* crt = content.GetComponent<RectTransform>();
  crt->Set({0, 1}, {0, 1}, {0, 0}, {400, 1000});  // hangs from the view's top
  scroll.content = crt;
  // The content hangs from the view's top at y = 500 and reaches down to -500. A row at 900 from
  // its bottom therefore covers 400..500 on the canvas, the top strip of the view.
  GameObject& row = Panel("Row", {0, 900}, {400, 100}, &content);
  CountingButton c;
  Wire(c, row);

  Tap({300, 450});
  EXPECT_EQ(c.click, 1);

  // A sideways wiggle becomes a drag of the view: the press on the row ends once, and coming
  // back up over the row neither releases it again nor clicks it.
  Down({300, 450});
  Move({380, 450});
  Move({300, 450});
  Up({300, 450});
  Frame();
  EXPECT_EQ(c.click, 1);
  // One release belongs to the tap above, the other to the moment the drag took the press away
  // from the row.
  EXPECT_EQ(c.release, 2);
  EXPECT_EQ(crt->anchoredPosition, Vec2(0)) << "a vertical view does not move sideways";

  Down({300, 450});
  Frame();
  Move({300, 520});
  Frame();
  Move({300, 600});
  Frame();
  Up({300, 600});
  Frame();
  EXPECT_EQ(c.click, 1) << "a drag is not a click";
  // The content moves the full 600 - 450 = 150 pixels. The distance covered before the movement
  // was recognised as a drag is not lost.
  EXPECT_NEAR(crt->anchoredPosition.y, 150, 1e-3);

  // Dragging far past the end stops at the last row.
  Down({300, 150});
  Move({300, 1050});
  Up({300, 1050});
  Frame();
  // Adding 900 to 150 would give 1050, but the content can travel no further than its height less
  // the view's, 1000 - 400 = 600.
  EXPECT_NEAR(crt->anchoredPosition.y, 600, 1e-3);
}

TEST_F(UiFixture, MaskedRowsOutsideTheViewAreNotHit) {
  GameObject& view = Panel("View", {100, 100}, {400, 200});
  view.AddComponent<ScrollRect>();
  // The row covers y 350..450 on the canvas while the view ends at 300. The tap at y = 400 is
  // inside the row's rectangle, so clipping alone decides whether it hits.
  GameObject& row = Panel("Row", {0, 250}, {400, 100}, &view);  // above the view, hidden
  CountingButton c;
  Wire(c, row);
  Tap({300, 400});
  EXPECT_EQ(c.click, 0);
  view.GetComponent<ScrollRect>()->clipContent = false;
  Tap({300, 400});
  EXPECT_EQ(c.click, 1);
}

// [SECTION] The pointer flags of a frame

class PointerProbe : public Behaviour {
 public:
  std::vector<std::string> frames;
  // Adds one entry per update, with a dash for each flag that is not set. The tests compare the
  // whole history, so a flag that lasts a frame too long fails as surely as a missing one.
  void Update() override {
    frames.push_back(std::string(Input::PointerBegan() ? "B" : "-") +
                     (Input::PointerHeld() ? "H" : "-") + (Input::PointerEnded() ? "E" : "-"));
  }
};

TEST_F(UiFixture, PointerBeganOnlyInTheFrameThePointerWentDown) {
  auto& probe = scene().CreateObject("Probe").AddComponent<PointerProbe>();
  Frame();
  Down({10, 10});
  Frame();
  Move({20, 20});
  Frame();
  Frame();
  Up({20, 20});
  Frame();
  Frame();
  // Tap runs a frame of its own, which makes eight entries out of seven Frame calls. That frame
  // reads B-E: the pointer began and ended in it but was no longer held when Update looked.
  Tap({30, 30});  // down and up between two frames
  Frame();
  EXPECT_EQ(probe.frames,
            (std::vector<std::string>{"---", "BH-", "-H-", "-H-", "--E", "---", "B-E", "---"}));
  EXPECT_EQ(Input::PointerPosition(), Input::CanvasToScreen({30, 30}));
}

TEST_F(UiFixture, SecondDownWhileHeldIsIgnored) {
  auto& probe = scene().CreateObject("Probe").AddComponent<PointerProbe>();
  Down({10, 10});
  Frame();
  // The first pointer keeps control: no second "began" is reported, and the position stays where
  // the first one went down.
  Down({500, 500});
  Frame();
  EXPECT_EQ(probe.frames, (std::vector<std::string>{"BH-", "-H-"}));
  EXPECT_EQ(Input::PointerPosition(), Input::CanvasToScreen({10, 10}));
}

// [SECTION] Dragging controls

TEST_F(UiFixture, DraggingMovesSliderAndJoystickAndReleaseCentresTheStick) {
  GameObject& s = Panel("Slider", {100, 100}, {400, 40});
  auto& slider = s.AddComponent<Slider>();
  slider.minValue = -1.5f;
  slider.maxValue = 1.5f;
  std::vector<float> heard;
  slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  Down({300, 120});  // the middle
  // The track runs from 100 to 500, so 400 is three quarters along: -1.5 + 0.75 * 3 = 0.75.
  Move({400, 120});
  Move({900, 120});  // far past the right end
  Up({900, 120});
  Frame();
  EXPECT_NEAR(slider.value(), 1.5f, 1e-5);
  // Pressing in the middle gives 0 and is not heard, because the slider already stood there. The
  // two values heard are 0.75 and the clamped 1.5.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[0], 0.75f, 1e-4);

  GameObject& j = Panel("Stick", {1000, 100}, {300, 300});  // centre (1150, 250), radius 150
  auto& stick = j.AddComponent<Joystick>();
  GameObject& knob = Box("Knob", {0, 0}, {80, 80}, &j);
  knob.GetComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
  stick.handle = knob.GetComponent<RectTransform>();
  Down({1150, 250});
  Move({1225, 250});  // a small move counts at once: no drag threshold for a stick
  Frame();
  EXPECT_NEAR(stick.Horizontal(), 0.5f, 1e-4);
  EXPECT_NEAR(stick.handle->anchoredPosition.x, 75, 1e-3);
  // 750 pixels above the centre, five times the radius. The direction is kept and the length is
  // cut to 1.
  Move({1150, 1000});
  Frame();
  EXPECT_NEAR(stick.Vertical(), 1, 1e-4);
  EXPECT_NEAR(stick.Horizontal(), 0, 1e-4);
  Up({1150, 1000});
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0));
  EXPECT_EQ(stick.handle->anchoredPosition, Vec2(0));
}

TEST_F(UiFixture, WheelScrollsTheViewUnderThePointer) {
  GameObject& view = Panel("View", {100, 100}, {400, 400});
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = Box("Content", {0, 0}, {400, 1000}, &view);
  auto* crt = content.GetComponent<RectTransform>();
  crt->Set({0, 1}, {0, 1}, {0, 0}, {400, 1000});
  scroll.content = crt;
  // The wheel has no position of its own, so the pointer must first be moved over the view that is
  // to scroll.
  Move({300, 300});
  Input::FeedScroll(-2);  // towards the player: further down the list
  Frame();
  // Each wheel unit moves the content 81 canvas pixels, so -2 gives 162. The +10 that follows
  // would go to 162 - 810, far above the top, and is stopped at 0.
  EXPECT_NEAR(crt->anchoredPosition.y, 162, 1e-3);
  Input::FeedScroll(10);
  Frame();
  EXPECT_NEAR(crt->anchoredPosition.y, 0, 1e-3);
}

// [SECTION] Keyboard shortcuts

TEST_F(UiFixture, SpaceHoldsTheShootButtonAndEscapeClicksPause) {
  GameObject& shootObject = Panel("Shoot", {100, 100}, {200, 200});
  GameObject& pauseObject = Panel("Pause", {1700, 900}, {100, 100});
  CountingButton shoot, pause;
  Wire(shoot, shootObject);
  Wire(pause, pauseObject);
  engine.events().SetShortcut(Shortcut::Shoot, shoot.button);
  engine.events().SetShortcut(Shortcut::Pause, pause.button);

  Input::FeedKey(Key::Space, true);
  Frame();
  EXPECT_EQ(shoot.press, 1);
  EXPECT_EQ(shoot.release, 0);
  Frame();
  Input::FeedKey(Key::Space, false);
  Frame();
  EXPECT_EQ(shoot.release, 1);
  // The Shoot shortcut delivers a press and a release but no click, whereas Escape delivers a
  // click, even when the key goes down and up within one frame.
  EXPECT_EQ(shoot.click, 0);

  Input::FeedKey(Key::Escape, true);
  Input::FeedKey(Key::Escape, false);
  Frame();
  EXPECT_EQ(pause.click, 1);

  // Under the pause panel neither key reaches its button, as a finger would not; and a Space
  // press that found the button covered releases nothing once the panel has gone.
  GameObject& panel = Panel("PausePanel", {0, 0}, {1920, 1080});
  Input::FeedKey(Key::Space, true);
  Input::FeedKey(Key::Escape, true);
  Frame();
  // The panel goes before the key comes up, so the button is free again at the release. The count
  // must still stay at 1, because this key press did not reach it.
  panel.SetActive(false);
  Input::FeedKey(Key::Space, false);
  Frame();
  EXPECT_EQ(shoot.press, 1);
  EXPECT_EQ(shoot.release, 1);
  EXPECT_EQ(pause.click, 1);
}

TEST_F(UiFixture, SpaceReleaseReachesAButtonCoveredAfterThePress) {
  GameObject& shootObject = Panel("Shoot", {100, 100}, {200, 200});
  CountingButton shoot;
  Wire(shoot, shootObject);
  engine.events().SetShortcut(Shortcut::Shoot, shoot.button);
  Input::FeedKey(Key::Space, true);
  Frame();
  // The reverse of the covered press: here the button did get its press, so it is owed the release
  // even though the curtain now hides it. Without it the button would stay held.
  Panel("Curtain", {0, 0}, {1920, 1080});
  Input::FeedKey(Key::Space, false);
  Frame();
  EXPECT_EQ(shoot.press, 1);
  EXPECT_EQ(shoot.release, 1);
}

TEST_F(UiFixture, EnterClicksTheFocusedButton) {
  GameObject& a = Panel("A", {100, 100}, {200, 200});
  GameObject& b = Panel("B", {500, 100}, {200, 200});
  CountingButton ca, cb;
  Wire(ca, a);
  Wire(cb, b);
  Input::FeedKey(Key::Enter, true);
  Frame();
  EXPECT_EQ(ca.click + cb.click, 0) << "nothing has focus yet";
  Input::FeedKey(Key::Enter, false);
  // The tap clicks B and gives it the focus, so the Enter that follows makes the second click.
  Tap({600, 200});
  Input::FeedKey(Key::Enter, true);
  Frame();
  EXPECT_EQ(cb.click, 2);
  Input::FeedKey(Key::Enter, false);
  // Focus can also be moved from code, without a click on the button that receives it.
  engine.events().SetFocus(ca.button);
  Input::FeedKey(Key::Enter, true);
  Frame();
  EXPECT_EQ(ca.click, 1);
}

TEST_F(UiFixture, ArrowKeysMoveTheJoystickAndLeaveItThere) {
  GameObject& j = Panel("Stick", {100, 100}, {300, 300});
  auto& stick = j.AddComponent<Joystick>();
  Input::FeedKey(Key::Right, true);
  // 20 frames of 1/60 s at 1.5 per second add up to 0.5.
  for (int i = 0; i < 20; ++i) Frame();  // 1/3 s at 1.5 per second
  EXPECT_NEAR(stick.Horizontal(), 0.5f, 1e-3);
  Input::FeedKey(Key::Right, false);
  Frame();
  EXPECT_NEAR(stick.Horizontal(), 0.5f, 1e-3) << "the stick stays where the keys left it";
  Input::FeedKey(Key::W, true);
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(glm::length(stick.Direction()), 1, 1e-4) << "held keys stop at the rim";
  // At length 1, a vertical part above 0.99 leaves at most about 0.14 for the horizontal one. The
  // 0.5 set earlier has thus been nearly squeezed out at the rim.
  EXPECT_GT(stick.Vertical(), 0.99f);
  Input::FeedKey(Key::W, false);
  stick.ResetToCenter();
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0));
}

// [SECTION] Driver commands

TEST_F(UiFixture, DriverClickFindsTheButtonByPathOrSaysWhy) {
  GameObject& pause = Box("Pause", {0, 0}, {1920, 1080});
  GameObject& yes = Panel("Yes", {800, 400}, {200, 100}, &pause);
  CountingButton cy;
  Wire(cy, yes);
  Panel("Label", {800, 600}, {200, 100}, &pause);
  GameObject& no = Panel("No", {1100, 400}, {200, 100}, &pause);
  CountingButton cn;
  Wire(cn, no);
  // Still wired, so the refusal below comes from the flag and not from a missing button.
  cn.button->interactable = false;
  GameObject& hidden = Panel("Hidden", {0, 0}, {10, 10}, &pause);
  CountingButton ch;
  Wire(ch, hidden);
  hidden.SetActive(false);

  // An empty result means the click was accepted, not that it has happened: it goes through the
  // pointer queue and arrives as press, release and click.
  EXPECT_EQ(UiDriver::Click("Canvas/Pause/Yes"), std::nullopt);
  EXPECT_EQ(cy.click, 0) << "the click lands at the next frame";
  Frame();
  EXPECT_EQ(cy.click, 1);
  EXPECT_EQ(cy.press, 1);
  EXPECT_EQ(cy.release, 1);

  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"Canvas/Pause/Maybe", "Canvas/Pause/Maybe not found"},
      {"Canvas/Pause/Hidden", "Canvas/Pause/Hidden is not active"},
      {"Canvas/Pause/Label", "Canvas/Pause/Label has no button"},
      {"Canvas/Pause/No", "Canvas/Pause/No is not interactable"},
  };
  for (const Case& c : cases) EXPECT_EQ(UiDriver::Click(c.path), std::string(c.error)) << c.path;

  Panel("Curtain", {0, 0}, {1920, 1080});
  EXPECT_EQ(UiDriver::Click("Canvas/Pause/Yes"),
            std::string("Canvas/Pause/Yes is covered by Canvas/Curtain"));
  // Runs a frame to show that a refused click left nothing in the queue: the count is still 1 from
  // the first click.
  Frame();
  EXPECT_EQ(cy.click, 1);
}

TEST_F(UiFixture, DriverPointerUsesCanvasPixelsWhateverTheWindow) {
  // Anchored to the bottom-right corner, so its canvas position depends on the canvas width.
  GameObject& g = Panel("Corner", {0, 0}, {200, 200});
  g.GetComponent<RectTransform>()->Set({1, 0}, {1, 0}, {0, 0}, {200, 200});
  CountingButton c;
  Wire(c, g);
  const Vec2 windows[] = {{1920, 1080}, {1280, 720}, {2340, 1080}, {1024, 768}};
  int expected = 0;
  for (Vec2 w : windows) {
    Camera::SetScreenSize(int(w.x), int(w.y));
    Vec2 canvasSize = canvas->CanvasSize();
    SCOPED_TRACE(testing::Message() << w.x << "x" << w.y);
    // The corner button is 200 pixels wide and high, so this is its centre at any canvas width. A
    // fixed x would miss it on some of the windows.
    EXPECT_EQ(UiDriver::Pointer("down", canvasSize.x - 100, 100), std::nullopt);
    EXPECT_EQ(UiDriver::Pointer("up", canvasSize.x - 100, 100), std::nullopt);
    Frame();
    EXPECT_EQ(c.click, ++expected);
    // The pointer position is kept in screen pixels, so it is turned back into canvas pixels
    // before comparing, with some tolerance for rounding on the way.
    EXPECT_NEAR(Input::ScreenToCanvas(Input::PointerPosition()).x, canvasSize.x - 100, 1e-2);
  }
  EXPECT_EQ(UiDriver::Pointer("press", 1, 1),
            std::string("pointer phase must be down, up or move"));
}

TEST_F(UiFixture, DriverJoystickSetsTheActiveStick) {
  EXPECT_EQ(UiDriver::Joystick(0.5f, 0), std::string("no active joystick"));
  GameObject& j = Panel("Stick", {100, 100}, {300, 300});
  auto& stick = j.AddComponent<Joystick>();
  // A direction outside the unit circle is accepted and shortened: (3, 4) has length 5 and becomes
  // (0.6, 0.8). NaN has no such reading and is answered with an error.
  EXPECT_EQ(UiDriver::Joystick(3, 4), std::nullopt);
  EXPECT_NEAR(stick.Horizontal(), 0.6f, 1e-5);
  EXPECT_NEAR(stick.Vertical(), 0.8f, 1e-5);
  EXPECT_NE(UiDriver::Joystick(std::nanf(""), 0), std::nullopt);
}

}  // namespace
}  // namespace sk::test
