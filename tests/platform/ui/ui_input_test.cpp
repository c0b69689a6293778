// The pointer as SDL delivers it (mouse and fingers as one pointer), keys, coordinates, and
// the camera ray through the pointer.
#include "platform/ui/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace sk {
namespace {

// Builds SDL events by hand, passes them to Input::HandleSdlEvent, and checks what Input reports
// before and after the next engine frame. A press or release shows as an edge until Engine::Frame
// runs, while held state lasts from press to release, so the tests read edges first and then step
// the engine. Input and the Camera screen size are static state shared by the tests. The last two
// tests turn from events to geometry: screen to canvas and back, and the camera ray through a
// screen point.
class UiInputTest : public ::testing::Test {
 public:
  // Width and height differ so that a finger's 0..1 coordinates scale by a different factor on
  // each axis, and swapped axes would show up.
  UiInputTest() { Camera::SetScreenSize(1000, 500); }
  // The screen size is static and outlives the fixture, and some tests change it in their loops,
  // so a fixed size is put back for whatever runs next.
  ~UiInputTest() override { Camera::SetScreenSize(1280, 720); }

  // SDL_Event is a union: motion and button events keep their coordinates in different members, so
  // the type must decide which one is filled. The button argument has no effect on motion.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0,
                         Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // x and y are fractions of the window, not pixels. The default touch device differs from
  // SDL_MOUSE_TOUCHID, so the event counts as a real finger unless a test asks otherwise.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Only the scancode is filled in and the keycode stays zero, so a lookup by keycode would fail
  // these tests.
  static SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
  }
  /// Feeds events, runs a frame, and notes what the pointer looked like during it.
  std::string Step(std::vector<SDL_Event> events) {
    // The whole batch lands in one frame, and the flags are read before Frame because Frame
    // retires the edges. A fresh press reads "BH-", and the same press one step later reads "-H-".
    for (const SDL_Event& e : events) Input::HandleSdlEvent(e);
    std::string seen = std::string(Input::PointerBegan() ? "B" : "-") +
                       (Input::PointerHeld() ? "H" : "-") + (Input::PointerEnded() ? "E" : "-");
    engine.Frame(1.f / 60.f);
    return seen;
  }

  Engine engine;
};

TEST_F(UiInputTest, MouseAndFingersAreOnePointer) {
  // On the 1000x500 screen, 0.5 * 1000 = 500 and 0.25 * 500 = 125.
  EXPECT_EQ(Step({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)}), "BH-");
  EXPECT_EQ(Input::PointerPosition(), Vec2(500, 125)) << "fingers come normalised";
  // While the finger is down, the mouse SDL makes of it, other fingers and the real mouse
  // change nothing.
  EXPECT_EQ(Step({Mouse(SDL_MOUSEBUTTONDOWN, 500, 125, SDL_TOUCH_MOUSEID),
                  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Mouse(SDL_MOUSEBUTTONDOWN, 10, 10),
                  Mouse(SDL_MOUSEMOTION, 20, 20), Finger(SDL_FINGERUP, 8, 0.9f, 0.9f)}),
            "-H-");
  EXPECT_EQ(Input::PointerPosition(), Vec2(500, 125));
  // Finger 7 still owns the pointer after all that noise: 0.1 * 1000 = 100 and 0.2 * 500 = 100.
  EXPECT_EQ(Step({Finger(SDL_FINGERMOTION, 7, 0.1f, 0.2f)}), "-H-");
  EXPECT_EQ(Input::PointerPosition(), Vec2(100, 100));
  EXPECT_EQ(Step({Finger(SDL_FINGERUP, 7, 0.1f, 0.2f)}), "--E");
  // With no new events the release is gone, so an ended press is reported for one frame only.
  EXPECT_EQ(Step({}), "---");

  // The mouse: only the left button, and a touch SDL makes of it is not a second pointer.
  EXPECT_EQ(Step({Mouse(SDL_MOUSEBUTTONDOWN, 30, 40, 0, SDL_BUTTON_RIGHT)}), "---");
  // The finger event sits at (0, 0) on purpose: if it were taken as a pointer, the position would
  // jump away from (30, 40).
  EXPECT_EQ(Step({Mouse(SDL_MOUSEBUTTONDOWN, 30, 40),
                  Finger(SDL_FINGERDOWN, 1, 0, 0, SDL_MOUSE_TOUCHID)}),
            "BH-");
  EXPECT_EQ(Input::PointerPosition(), Vec2(30, 40));
  // The lifted finger is SDL's copy of the mouse, so it must not end a press whose button is still
  // down.
  EXPECT_EQ(
      Step({Mouse(SDL_MOUSEMOTION, 35, 45), Finger(SDL_FINGERUP, 1, 0, 0, SDL_MOUSE_TOUCHID)}),
      "-H-");
  EXPECT_EQ(Step({Mouse(SDL_MOUSEBUTTONUP, 35, 45)}), "--E");
}

TEST_F(UiInputTest, HighDensityMouseCoordinatesScaleToPixels) {
  // The second argument is the number of pixels per window unit, here 2 on both axes. The position
  // is read without a frame in between, so it must change as soon as the event is handled.
  Input::HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50), Vec2(2));
  EXPECT_EQ(Input::PointerPosition(), Vec2(200, 100));
}

TEST_F(UiInputTest, KeysByScancodeWithoutRepeats) {
  struct Case {
    SDL_Scancode scancode;
    Key key;
  } cases[] = {{SDL_SCANCODE_SPACE, Key::Space},  {SDL_SCANCODE_ESCAPE, Key::Escape},
               {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter},
               {SDL_SCANCODE_LEFT, Key::Left},    {SDL_SCANCODE_RIGHT, Key::Right},
               {SDL_SCANCODE_UP, Key::Up},        {SDL_SCANCODE_DOWN, Key::Down},
               {SDL_SCANCODE_W, Key::W},          {SDL_SCANCODE_A, Key::A},
               {SDL_SCANCODE_S, Key::S},          {SDL_SCANCODE_D, Key::D},
               {SDL_SCANCODE_F11, Key::F11}};
  // Return and keypad Enter map to the same Key, so each round has to release its key and step a
  // frame, or the second one would not start as a fresh press.
  for (const Case& c : cases) {
    Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, c.scancode));
    EXPECT_TRUE(Input::GetKeyDown(c.key)) << int(c.scancode);
    EXPECT_TRUE(Input::GetKey(c.key));
    engine.Frame(1.f / 60.f);
    Input::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, c.scancode, 1));  // held: SDL repeats
    EXPECT_FALSE(Input::GetKeyDown(c.key)) << int(c.scancode);
    EXPECT_TRUE(Input::GetKey(c.key));
    Input::HandleSdlEvent(KeyEvent(SDL_KEYUP, c.scancode));
    // Handling the release changes both answers at once: the up edge appears and the held state
    // drops before any frame runs.
    EXPECT_TRUE(Input::GetKeyUp(c.key));
    EXPECT_FALSE(Input::GetKey(c.key));
    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(Input::GetKeyUp(c.key));
  }
  EXPECT_FALSE(Input::HandleSdlEvent(SDL_Event{}));  // not input
}

TEST_F(UiInputTest, GamepadButtonsAreKeysAndSticksHaveADeadZone) {
  const struct {
    SDL_GameControllerButton button;
    Key key;
  } buttons[] = {{SDL_CONTROLLER_BUTTON_A, Key::PadA},
                 {SDL_CONTROLLER_BUTTON_B, Key::PadB},
                 {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
                 {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
                 {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
                 {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PadLeftShoulder},
                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::PadRightShoulder}};
  for (const auto& c : buttons) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = Uint8(c.button);
    EXPECT_TRUE(Input::HandleSdlEvent(e));
    EXPECT_TRUE(Input::GetKeyDown(c.key)) << int(c.button);
    // The same event is reused for the release with no frame in between, so a tap that begins and
    // ends within one frame must still show its up edge.
    e.type = SDL_CONTROLLERBUTTONUP;
    Input::HandleSdlEvent(e);
    EXPECT_TRUE(Input::GetKeyUp(c.key)) << int(c.button);
    EXPECT_FALSE(Input::GetKey(c.key));
    engine.Frame(1.f / 60.f);
  }
  // Raw axis -> the stick's reading: nothing inside the dead zone, then travel from zero.
  const struct {
    int raw;
    float x;
  } axes[] = {{0, 0}, {6000, 0}, {-6000, 0}, {32767, 1}, {-32768, -1}, {20480, 0.5f}};
  // A dead zone of 8192 with linear travel beyond it fits the table: 20480 gives (20480 - 8192) /
  // (32768 - 8192) = 0.5, while 6000 stays inside and reads 0.
  for (const auto& c : axes) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = Sint16(c.raw);
    Input::HandleSdlEvent(e);
    EXPECT_NEAR(Input::GetPadStick(PadStick::Left).x, c.x, 0.01f) << c.raw;
    // Moving one stick must leave the other exactly at rest.
    EXPECT_EQ(Input::GetPadStick(PadStick::Right), Vec2(0));
  }
  // SDL's y runs down; the stick's reading runs up.
  SDL_Event up{};
  up.type = SDL_CONTROLLERAXISMOTION;
  up.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
  up.caxis.value = -32768;
  Input::HandleSdlEvent(up);
  EXPECT_NEAR(Input::GetPadStick(PadStick::Right).y, 1, 0.01f);
  // The stick goes back to rest although no axis event has said that it moved.
  Input::ReleaseAll();
  EXPECT_EQ(Input::GetPadStick(PadStick::Right), Vec2(0));
}

TEST_F(UiInputTest, ReleaseAllLetsGoOfPointerAndKeys) {
  Input::FeedPointer(PointerPhase::Down, {10, 10});
  Input::FeedKey(Key::Space, true);
  // Stepping a frame retires the down edges, so the release below starts from a pointer and key
  // that are merely held.
  engine.Frame(1.f / 60.f);
  Input::ReleaseAll();
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_TRUE(Input::PointerEnded());
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
}

TEST_F(UiInputTest, CanvasAndScreenPixelsConvertBothWays) {
  // The first two windows share one shape; the square is narrower and the last is wider, so the
  // conversion is tried on both sides of 16:9.
  const Vec2 windows[] = {{1920, 1080}, {1280, 720}, {800, 800}, {2400, 1080}};
  for (Vec2 w : windows) {
    Camera::SetScreenSize(int(w.x), int(w.y));
    for (Vec2 p : {Vec2(0, 0), Vec2(960, 540), Vec2(1920, 1080), Vec2(13.5f, 1000)}) {
      Vec2 back = Input::ScreenToCanvas(Input::CanvasToScreen(p));
      EXPECT_NEAR(back.x, p.x, 1e-3);
      EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // The canvas origin is the bottom left of the screen.
    EXPECT_EQ(Input::CanvasToScreen({0, 0}), Vec2(0, w.y));
  }
}

TEST_F(UiInputTest, RayThroughTheScreenCentreIsTheCameraForward) {
  GameObject& g = engine.scenes().ActiveScene().CreateObject("Main Camera");
  Camera& cam = g.AddComponent<Camera>();
  const Vec3 poses[] = {{0, 0, 0}, {9, -180, 0}, {-30, 45, 10}, {80, 270, 0}};
  for (Vec3 euler : poses) {
    // Landscape, 2:1 and portrait: the centre ray must not depend on the aspect ratio.
    for (Vec2 screen : {Vec2(1280, 720), Vec2(1000, 500), Vec2(720, 1280)}) {
      Camera::SetScreenSize(int(screen.x), int(screen.y));
      g.transform().SetPositionAndRotation({0, 3.1f, -31.64f}, EulerToQuat(euler));
      Ray r = cam.ScreenPointToRay(screen * 0.5f);
      EXPECT_NEAR(glm::distance(r.direction, g.transform().forward()), 0, 1e-5)
          << euler.x << "," << euler.y << "," << euler.z;
      // The ray starts at the camera itself, not at a point further along the view.
      EXPECT_NEAR(glm::distance(r.origin, g.transform().position()), 0, 1e-5);
      // Up the screen is up in the camera's view: the top edge's ray leans along its up axis.
      Ray top = cam.ScreenPointToRay({screen.x * 0.5f, 0});
      // Screen y is 0 at the top edge, so a flipped y would make this dot product negative.
      EXPECT_GT(glm::dot(top.direction, g.transform().up()), 0.1f);
      // And the ray through the pointer's position is what a tap there means.
      Input::FeedPointer(PointerPhase::Down, {screen.x * 0.5f, screen.y * 0.5f});
      Ray tap = cam.ScreenPointToRay(Input::PointerPosition());
      EXPECT_NEAR(glm::distance(tap.direction, r.direction), 0, 1e-6);
      // Releasing here lets the next round's Down begin a new press instead of landing on a held
      // pointer.
      Input::FeedPointer(PointerPhase::Up, {screen.x * 0.5f, screen.y * 0.5f});
    }
  }
}

}  // namespace
}  // namespace sk
