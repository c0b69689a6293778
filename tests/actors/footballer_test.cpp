// The striker: dressing, placing, the walk-in of the penalty match and the free kicks.
#include <gtest/gtest.h>

#include <string>

#include "match/match_harness.h"
#include "platform/audio/audio_system.h"
#include "platform/render/renderer.h"

namespace sk {
namespace {

// Reads the striker's look back from the scene: textures are matched to the outfit lists and hair
// is judged by which models are active. The tests can then compare stored indices with what is
// really worn.
class FootballerTest : public MatchTest {
 protected:
  /// The outfit texture a material slot wears, as "uniform3", or "" for another one.
  std::string Slot(int i) {
    auto& mats = striker().model->GetComponent<Renderer>()->materials();
    auto t = mats[size_t(i)]->mainTexture();
    Footballer& f = striker();
    // Lists are searched in this order and the first match wins, so a texture present in two lists
    // is reported under the earlier name.
    for (auto [name, list] : {std::pair{"uniform", &f.uniform}, std::pair{"shorts", &f.shorts},
                              std::pair{"socks", &f.socks}, std::pair{"shoes", &f.shoes}})
      for (size_t k = 0; k < list->size(); ++k)
        if ((*list)[k] == t) return name + std::to_string(k);
    return "";
  }
  int ShownHair() {
    Transform* hairs = striker().HairContainer();
    int shown = -1, count = 0;
    for (int i = 0; i < hairs->childCount(); ++i)
      if (hairs->GetChild(i)->gameObject().activeSelf()) shown = i, ++count;
    // -1 means no hair and -2 means several models at once, so a model left on after a change
    // cannot pass for a correct index.
    return count > 1 ? -2 : shown;
  }
  // All eight values differ, so a category read from the wrong key, or the bot's outfit mixed with
  // the player's, shows up as a wrong number.
  void StoreOutfits() {
    store->SetInt("uniformSelected", 3);
    store->SetInt("shortSelected", 4);
    store->SetInt("socksSelected", 5);
    store->SetInt("shoesSelected", 6);
    store->SetInt("botUniform", 7);
    store->SetInt("botShort", 8);
    store->SetInt("botSocks", 9);
    store->SetInt("botShoes", 2);
  }
};

TEST_F(FootballerTest, DressesForThePlayerAndForTheBot) {
  StoreOutfits();
  store->SetInt("hairSelected", 1);
  store->SetInt("botHair", 5);
  Load("Freekick");
  striker().isLocal = true;
  striker().ChangeClothes();
  // The shirt covers four material slots, 1 to 4. Shoes come before socks in the slots, at 6 and
  // 7, unlike the order of the stored keys.
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(Slot(s), "uniform3");
  EXPECT_EQ(Slot(5), "shorts4");
  EXPECT_EQ(Slot(6), "shoes6");
  EXPECT_EQ(Slot(7), "socks5");

  EXPECT_EQ(ShownHair(), 0);  // hair value 1 is model 0
  // The same striker is dressed again without a reload, so the bot's outfit must fully replace the
  // player's, including switching hair model 0 off.
  striker().isLocal = false;
  striker().ChangeClothes();
  EXPECT_EQ(Slot(1), "uniform7");
  EXPECT_EQ(Slot(5), "shorts8");
  EXPECT_EQ(Slot(6), "shoes2");
  EXPECT_EQ(Slot(7), "socks9");
  EXPECT_EQ(ShownHair(), 4);  // the bot's value 5 is model 4 on the pitch
}

TEST_F(FootballerTest, HairValueZeroShowsNoHair) {
  store->SetInt("hairSelected", 0);
  store->SetInt("botHair", 0);
  Load("Offline 1");
  for (bool local : {true, false}) {
    striker().isLocal = local;
    striker().ChangeClothes();
    EXPECT_EQ(ShownHair(), -1);
  }
}

TEST_F(FootballerTest, StoredOutfitIndicesOutOfRangeWearTheFirstItem) {
  // The three values cover both ends: 40 and 77 lie past their lists and -2 lies below. Clothes
  // fall back to item 0, but bad hair falls back to none.
  store->SetInt("uniformSelected", 40);
  store->SetInt("shoesSelected", -2);
  store->SetInt("hairSelected", 77);
  Load("Offline 1");
  striker().isLocal = true;
  striker().ChangeClothes();
  EXPECT_EQ(Slot(1), "uniform0");
  EXPECT_EQ(Slot(6), "shoes0");
  EXPECT_EQ(ShownHair(), -1);
  int lines = 0;
  for (auto& l : Log::All()) lines += l.find("striker:") != std::string::npos;
  // One line for each damaged key; the count must still be 3 after dressing again.
  EXPECT_EQ(lines, 3);
  striker().ChangeClothes();  // logged once only
  lines = 0;
  for (auto& l : Log::All()) lines += l.find("striker:") != std::string::npos;
  EXPECT_EQ(lines, 3);
}

TEST_F(FootballerTest, TrainingDrawsTheBotsOutfitInRange) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    // Seeding comes before the load because the outfit is drawn while the scene starts; twenty
    // seeds try different draws against the range limits.
    engine.random().Seed(seed);
    Load("Offline");
    Footballer& f = striker();
    EXPECT_TRUE(f.botUniform >= 0 && f.botUniform < 12);
    EXPECT_TRUE(f.botShoes >= 0 && f.botShoes < 10);
    EXPECT_TRUE(f.botHair >= 0 && f.botHair < 20);
    EXPECT_TRUE(f.botStriker == 0 || f.botStriker == 1);
  }
}

TEST_F(FootballerTest, PenaltySpotsFollowThePlayersSideForBothShooters) {
  store->SetInt("striker", 1);
  Load("Offline");
  // The side is the player's own setting, yet the bot's turn must use the right-hand spot as well.
  for (bool local : {true, false}) {
    striker().isLocal = local;
    striker().ResetPosRot();
    EXPECT_NEAR(glm::distance(striker().transform().position(), striker().startPosR), 0, 1e-4);
    EXPECT_NEAR(DeltaAngle(striker().transform().eulerAngles().y, striker().startRotR), 0, 1e-3);
  }
}

TEST_F(FootballerTest, TheWalkInEndsOnTheLeftSpotAndARightSidedPlayerJumpsRight) {
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    store->SetInt("striker", side);
    Load("Offline 1");
    Footballer& f = striker();
    EXPECT_EQ(f.GetComponent<Animator>()->currentStateName(), "Walk");
    // Steps add up from the load: 7.1 s, then 10.6 s, then 10.9 s. Each check falls inside a
    // different phase of the walk-in, so changing one duration can move the later checks into the
    // wrong phase.
    Step(7.1);
    EXPECT_NEAR(glm::distance(f.transform().position(), Vec3(0, 0, -41.6f)), 0, 0.05f);
    Step(3.5);  // 10.6 s: walking backwards to the left spot
    EXPECT_EQ(f.GetComponent<Animator>()->currentStateName(), "Walk Backward");
    Step(0.3);  // 10.9 s: the walk-in is over
    // The walk-in itself always heads for the left spot; a player with side 1 is moved to the
    // right one only when it ends.
    const Vec3 expected = side ? f.startPosR : f.startPosL;
    EXPECT_NEAR(glm::distance(f.transform().position(), expected), 0, 1e-3);
    // The ball was put down on its spot under gravity.
    EXPECT_NEAR(ball().transform().position().z, ball().startPos.z, 0.05f);
    EXPECT_TRUE(ball().rb->useGravity());
  }
}

TEST_F(FootballerTest, FreeKicksDrawASpotMoveTheCameraAndTheBotReusesIt) {
  // The camera for each of the four spots of the test scene.
  struct Cam {
    float x, z, yaw;
  };
  const Cam cams[4] = {
      {11.8f, -25.8f, -166.2f}, {0, -24.56f, -180}, {-12, -27.7f, -214}, {-15.4f, -23.76f, -214}};
  Load("Freekick");
  Offline& o = ctl();
  Footballer& f = striker();
  EXPECT_EQ(f.botStriker, 0);
  // The spot is drawn at random, so several rounds are played and each reads the drawn index back
  // instead of expecting a particular one.
  for (int shot = 0; shot < 8; ++shot) {
    f.isLocal = true;
    f.ResetPosRot();
    const int i = f.lastPositionIndex;
    const int count = o.randomPositionParent->childCount();
    ASSERT_GE(i, 0);
    ASSERT_LT(i, count);
    Transform* p = o.randomPositionParent->GetChild(i);
    // Child 1 of a spot may be active only for the spot in use, which also proves that the
    // previous round's was switched off.
    for (int j = 0; j < count; ++j)
      EXPECT_EQ(o.randomPositionParent->GetChild(j)->GetChild(1)->gameObject().activeSelf(),
                j == i);
    // Child 0 is where the striker stands, while the ball goes to the spot object itself. Height
    // is left out of the striker's comparison.
    const Vec3 spot = p->GetChild(0)->position();
    EXPECT_NEAR(f.transform().position().x, spot.x, 1e-4);
    EXPECT_NEAR(f.transform().position().z, spot.z, 1e-4);
    const Cam cam = i < 4 ? cams[i] : Cam{spot.x, spot.z, -216};
    EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(cam.x, 3.1f, cam.z)), 0, 1e-3);
    // Compared as an angle difference, so a table yaw of -214 agrees with a heading read back as
    // 146.
    EXPECT_NEAR(DeltaAngle(o.transform().eulerAngles().y, cam.yaw), 0, 1e-2);
    EXPECT_NEAR(DeltaAngle(o.transform().eulerAngles().x, 9), 0, 1e-2);
    EXPECT_NEAR(glm::distance(ball().transform().position(), p->position()), 0, 1e-4);
    // The bot shoots from the same spot; the camera stays where it is.
    o.transform().SetPosition(Vec3(0, 5.47f, -63.57f));
    f.isLocal = false;
    f.ResetPosRot();
    EXPECT_EQ(f.lastPositionIndex, i);
    EXPECT_NEAR(f.transform().position().x, spot.x, 1e-4);
    // The camera was moved to this z just before the bot's turn, so a reset that placed it again
    // would bring back the table's value.
    EXPECT_NEAR(o.transform().position().z, -63.57f, 1e-4);
  }
}

TEST_F(FootballerTest, AFreeKickSpotBeyondTheTablePutsTheCameraOverIt) {
  Load("Freekick");
  Offline& o = ctl();
  // A fifth spot.
  Scene& s = engine.scenes().ActiveScene();
  GameObject& p = s.CreateObject("ExtraPosition", o.randomPositionParent.get());
  // The new object is appended last, so its index is the child count minus one, past the end of
  // the camera table.
  const int extra = o.randomPositionParent->childCount() - 1;
  p.transform().SetPosition(Vec3(5, 0, -25));
  GameObject& spot = s.CreateObject("Spot", &p.transform());
  spot.transform().SetLocalPosition(Vec3(0.5f, 0, 2));
  // Creation order matters: the standing spot has to be child 0 and the wall child 1, because
  // placing reads them by index.
  s.CreateObject("Wall", &p.transform());
  Footballer& f = striker();
  f.isLocal = true;
  // Spots are drawn until the new one comes up; the limit of 200 makes a spot that is never drawn
  // fail the assertion below instead of hanging the test.
  for (int tries = 0; tries < 200 && f.lastPositionIndex != extra; ++tries) f.ResetPosRot();
  ASSERT_EQ(f.lastPositionIndex, extra);
  // Read back in world space, since the local offset (0.5, 0, 2) passes through the parents'
  // transforms.
  const Vec3 sp = spot.transform().position();
  EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(sp.x, 3.1f, sp.z)), 0, 1e-3);
  EXPECT_NEAR(DeltaAngle(o.transform().eulerAngles().y, -216), 0, 1e-2);
}

TEST_F(FootballerTest, ABotShotBeforeAnyPlayerShotUsesTheFirstSpot) {
  Load("Freekick");
  striker().isLocal = false;
  striker().lastPositionIndex = 0;
  striker().ResetPosRot();
  // A bot's turn draws no spot of its own, so it must still switch on the wall of the remembered
  // spot 0.
  EXPECT_TRUE(ctl().randomPositionParent->GetChild(0)->GetChild(1)->gameObject().activeSelf());
}

TEST_F(FootballerTest, TheKickEventStartsTheShotOnlyOnce) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  ctl().status = Status::WAIT;
  engine.audio().ClearRecords();
  striker().OnAnimationEvent("ShootBall");
  EXPECT_TRUE(ctl().shoot);
  // The event is repeated while the shot is already running; a second start would record another
  // sound from "Ball" and make the count 2.
  striker().OnAnimationEvent("ShootBall");
  int kicks = 0;
  for (auto& r : engine.audio().records()) kicks += r.source == "Ball";
  EXPECT_EQ(kicks, 1);
}

}  // namespace
}  // namespace sk
