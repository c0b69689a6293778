// Scene start and the turn set-up: modes, the intro of "Offline 1", the shoes table and the
// roles of each turn.
#include <gtest/gtest.h>

#include "match/match_harness.h"
#include "platform/render/camera.h"

namespace sk {
namespace {

// Checks what a scene looks like once its scripts have started, and what the set-up of a turn
// changes. Stored values are written first, because the scripts read them as the scene starts.
// Tests that compare with the designer's values use Build, read them, and then run one frame; the
// others use Load, which does both steps. The last part follows one player's turn into the bot's,
// to show that nothing from the first is left over.
class SetupTest : public MatchTest {};

TEST_F(SetupTest, PenaltyIntroHoldsTheMatchUntilTheCurtainOpens) {
  Load("Offline 1");
  Offline& o = ctl();
  EXPECT_TRUE(o.animCam->activeSelf());
  EXPECT_FALSE(o.ballArrow->gameObject().activeSelf());
  // The intro camera, then a 0.7 s fade in and a 0.7 s fade out.
  Step(9.9);
  EXPECT_TRUE(o.animCam->activeSelf());
  EXPECT_FALSE(o.ballArrow->gameObject().activeSelf());
  EXPECT_EQ(o.status, Status::NONE);
  // The intro camera must go off between 9.9 and 10.1 s.
  Step(0.2);
  EXPECT_FALSE(o.animCam->activeSelf());
  Step(1.15);  // 11.25 s
  EXPECT_EQ(o.status, Status::NONE);
  // Two fades of 0.7 s after the 10 s intro end at about 11.4 s, between this check and the one at
  // 11.25 s.
  Step(0.25);  // 11.5 s
  EXPECT_EQ(o.status, Status::READY);
  EXPECT_TRUE(o.ballArrow->gameObject().activeSelf());
  EXPECT_FALSE(o.isFading);
}

TEST_F(SetupTest, TrainingAndTestAreReadyAtOnceAndKeepTheDesignersOpponent) {
  for (const char* scene : {"Offline", "Test yourself"}) {
    SCOPED_TRACE(scene);
    // A bot name is stored on purpose: these two scenes must ignore it, while the player's own
    // name is still shown.
    store->SetInt("botName", 3);
    store->SetString("username", "Kerem");
    Build(scene);
    // Read before the first frame, since a script's Start could already have replaced it.
    const std::string designed = StripText({0, 3, 0}).text;
    const bool avatarShown = ctl().opponentAvatarImg->enabled();
    const SpritePtr avatar = ctl().opponentAvatarImg->sprite;
    Frames(1);
    EXPECT_EQ(ctl().status, Status::READY);
    EXPECT_EQ(StripText({0, 1, 0}).text, "Kerem");
    EXPECT_EQ(StripText({0, 3, 0}).text, designed);
    EXPECT_EQ(ctl().opponentAvatarImg->enabled(), avatarShown);
    EXPECT_EQ(ctl().opponentAvatarImg->sprite, avatar);
  }
}

TEST_F(SetupTest, MatchesAgainstTheBotShowItsStoredHandleAndAvatar) {
  for (const char* scene : {"Offline 1", "Freekick"}) {
    SCOPED_TRACE(scene);
    // The two indices differ, so a mix-up between name and avatar would show.
    store->SetInt("botName", 4);
    store->SetInt("botAvatar", 5);
    Load(scene);
    EXPECT_EQ(StripText({0, 3, 0}).text, ctl().randomNames[4]);
    ASSERT_TRUE(ctl().opponentAvatarImg->enabled());
    EXPECT_EQ(ctl().opponentAvatarImg->sprite, ctl().opponentAvatars[5]);
  }
}

TEST_F(SetupTest, StoredIndicesOutOfRangeFallBackToTheFirstItemAndLogOnce) {
  store->SetInt("avatar", 99);
  store->SetInt("botAvatar", -4);
  store->SetInt("botName", 12345);
  Load("Offline 1");
  // The player's picture comes from the same list as the opponent's, so both fall back to its
  // first entry.
  EXPECT_EQ(ctl().myAvatarImg->sprite, ctl().opponentAvatars[0]);
  EXPECT_EQ(ctl().opponentAvatarImg->sprite, ctl().opponentAvatars[0]);
  EXPECT_EQ(StripText({0, 3, 0}).text, ctl().randomNames[0]);
  int errors = 0;
  for (auto& line : Log::All())
    if (line.find("stored \"") != std::string::npos) ++errors;
  // One line for each of the three bad indices. The fixture clears the log when it is built, so
  // older lines are not counted.
  EXPECT_EQ(errors, 3);
}

// One row of the shoes table: the stored number and the slider and power multiplier expected after
// the first frame.
struct ShoeCase {
  int shoes;  // -1: no key at all
  bool sliderShown;
  float range;  // 0: untouched
  float top;
};

class ShoesTest : public MatchTest, public ::testing::WithParamInterface<ShoeCase> {};

TEST_P(ShoesTest, ShoesSetTheCurveSliderAndTheTopOfThePowerBar) {
  const ShoeCase c = GetParam();
  // Row -1 leaves the key out altogether; a stored -1 has its own test below.
  if (c.shoes >= 0) store->SetInt("shoesSelected", c.shoes);
  Build("Offline");
  const float designedMax = ctl().ballSlider->maxValue;
  const bool designedShown = ctl().ballSlider->gameObject().activeSelf();
  Frames(1);
  Slider& slider = *ctl().ballSlider;
  // Shoes can hide the slider but not bring up one that the designer had hidden.
  EXPECT_EQ(slider.gameObject().activeSelf(), c.sliderShown && designedShown);
  // The ends are symmetric about zero: shoes 9 give -1.7 to 1.7. A row with range 0 expects the
  // designer's maximum to stay.
  if (c.range > 0) {
    EXPECT_FLOAT_EQ(slider.minValue, -c.range);
    EXPECT_FLOAT_EQ(slider.maxValue, c.range);
  } else {
    EXPECT_FLOAT_EQ(slider.maxValue, designedMax);
  }
  EXPECT_FLOAT_EQ(ctl().shootPowerMultiplier, c.top);
}

// Number 42 has no shoes of its own: the slider shows with the designer's maximum, and the
// multiplier is 0.
INSTANTIATE_TEST_SUITE_P(Table, ShoesTest,
                         ::testing::Values(ShoeCase{-1, false, 0, 0.2f},
                                           ShoeCase{0, false, 0, 0.2f}, ShoeCase{1, false, 0, 0.3f},
                                           ShoeCase{2, true, 0.3f, 0.4f},
                                           ShoeCase{9, true, 1.7f, 1.2f},
                                           ShoeCase{42, true, 0, 0}));

TEST_F(SetupTest, StoredShoeMinusOneIsTheBareFoot) {
  store->SetInt("shoesSelected", -1);
  Load("Offline");
  EXPECT_FALSE(ctl().ballSlider->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(ctl().shootPowerMultiplier, 0.2f);
}

TEST_F(SetupTest, EachTurnSetUpGivesTheRolesCameraAndControls) {
  store->SetInt("shoesSelected", 4);
  Load("Offline");
  Offline& o = ctl();
  ASSERT_TRUE(WaitReady());
  // The player's turn.
  EXPECT_TRUE(o.isFootballer);
  EXPECT_TRUE(striker().isLocal);
  EXPECT_FALSE(keeper().isLocal);
  EXPECT_FALSE(o.detectGoalkeeper->activeSelf());
  EXPECT_TRUE(o.detectFootballer->activeSelf());
  EXPECT_TRUE(o.screens[0]->transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_TRUE(o.ballArrow->gameObject().activeSelf());
  EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(0, 3.1f, -31.64f)), 0, 1e-4);
  // The cosine of 9 degrees is about 0.988, so the view runs almost straight along negative z. In
  // the bot's turn below it faces the other way.
  EXPECT_NEAR(o.transform().forward().z, -std::cos(9 * kDeg2Rad), 1e-4);

  // The previous turn's zoom, stick and curve are undone by the next set-up.
  Stick().SetDirection(Vec2(0.8f, 0.5f));
  o.ballSlider->SetValue(0.5f);
  // The stick, the slider and the zoom are all moved off their defaults first; otherwise the
  // checks after the change of turn would pass without any reset.
  HoldShoot(10);
  Step(1.2);
  EXPECT_LT(o.camera->fieldOfView, 32);
  // Waiting for READY as well as for the change of roles makes sure the new set-up has finished.
  ASSERT_TRUE(StepUntil([&] { return !o.isFootballer && o.status == Status::READY; }, 10));
  // The bot's turn: the player keeps goal from behind it.
  EXPECT_TRUE(keeper().isLocal);
  EXPECT_FALSE(striker().isLocal);
  EXPECT_TRUE(o.detectGoalkeeper->activeSelf());
  EXPECT_FALSE(o.detectFootballer->activeSelf());
  EXPECT_FALSE(o.screens[0]->transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_FALSE(o.screens[0]->transform().GetChild(2)->gameObject().activeSelf());
  EXPECT_FALSE(o.ballArrow->gameObject().activeSelf());
  EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(0, 5.47f, -63.57f)), 0, 1e-4);
  EXPECT_GT(o.transform().forward().z, 0.9f);
  EXPECT_FLOAT_EQ(o.camera->fieldOfView, 32);
  EXPECT_EQ(Stick().Direction(), Vec2(0));
  EXPECT_FLOAT_EQ(o.ballSlider->value(), 0);
  // The middle control point bends the path, so an x of 0 means the curve itself was reset and not
  // just the slider's value.
  Transform* mid = o.ballDots->Child({1, 1});
  EXPECT_FLOAT_EQ(mid->localPosition().x, 0);
}

TEST_F(SetupTest, MusicOffDisablesTheControllersMusicSource) {
  store->SetInt("music", 1);
  Load("Offline");
  // A stored 1 means the music is off.
  EXPECT_FALSE(ctl().GetComponent<AudioSource>()->enabled());
}

TEST_F(SetupTest, InstanceIsTheLiveControllerOfTheCurrentScene) {
  Load("Offline");
  Offline* first = Offline::Instance();
  ASSERT_NE(first, nullptr);
  // No frame runs after this load, so the instance must be in place before any Start.
  engine.LoadSceneNow("Freekick");
  ASSERT_NE(Offline::Instance(), nullptr);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Freekick");
  // The new controller is recognised by the object it sits on. Comparing it with the old pointer
  // would prove little, as a new object may be given the same address.
  EXPECT_EQ(&Offline::Instance()->gameObject().transform(), &Find("Main Camera").transform());
}

}  // namespace
}  // namespace sk
