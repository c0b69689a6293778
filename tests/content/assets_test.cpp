// The shared procedural assets: outfit textures, hair models, avatars, handles, the figures'
// clips (the run-up meets the ball, the dives reach their zones) and the sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/avatars.h"
#include "content/board_frames.h"
#include "content/crowd_sounds.h"
#include "content/figures.h"
#include "content/hair.h"
#include "content/handles.h"
#include "content/outfits.h"
#include "content/sounds.h"
#include "content/textures.h"
#include "platform/anim/animation.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk::content {
namespace {

using pitch::kBallRadius;
using pitch::kDropBallEvent;
using pitch::kGoalLineZ;
using pitch::kKickEvent;
using pitch::kPenaltySpot;
using pitch::kRunUpSpeed;

// Builds the generated assets in memory and judges them by measuring pixels, bone positions and
// samples, with no stored reference to compare against. Each test gets its own fixture, so a fresh
// engine whose active scene holds the figures it builds, while the log is shared and must be
// emptied first for the line counts to belong to one test. Textures are reduced to colourless
// patterns, clips are stepped at 60 frames a second, and sounds are read sample by sample. Several
// tests make one asset twice, at once and on demand, and need identical results.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::Clear();
  }
  void TearDown() override { Log::SetQuiet(false); }
  Scene& scene() { return engine.scenes().ActiveScene(); }
  // Counts lines by plain substring, whatever their level, so a needle must be specific enough not
  // to match unrelated messages.
  int ErrorLines(const std::string& needle) {
    int n = 0;
    for (const std::string& l : Log::All())
      if (l.find(needle) != std::string::npos) ++n;
    return n;
  }
  Engine engine;
};

// [SECTION] Outfits

// The pattern of a texture with its colours taken away: a pixel is on when its colour is far
// from the texture's commonest colour. Two items whose signatures agree (or agree inverted)
// differ only in colour.
std::vector<bool> Signature(const Texture& t) {
  // Packs a colour into one of 512 bins, 8 levels a channel. The factor 7.99 keeps a full channel
  // in level 7 instead of spilling into 8: (1, 0.5, 0) gives 7*64 + 3*8 + 0 = 472.
  auto quantise = [](Color c) {
    return int(c.r * 7.99f) * 64 + int(c.g * 7.99f) * 8 + int(c.b * 7.99f);
  };
  std::vector<int> counts(512, 0);
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) ++counts[size_t(quantise(t.GetPixel(x, y)))];
  // On a tie max_element returns the first, so the lowest bin wins and the signature stays
  // repeatable.
  const int mode = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
  // Unpacks the bin number to the middle of its colour cell: 472 gives levels 7, 3 and 0, so
  // (0.9375, 0.4375, 0.0625).
  const Vec3 dominant((float(mode / 64) + 0.5f) / 8, (float(mode / 8 % 8) + 0.5f) / 8,
                      (float(mode % 8) + 0.5f) / 8);
  std::vector<bool> sig;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      Color c = t.GetPixel(x, y);
      // A colour in the dominant bin lies within about 0.11 of the cell's middle, so the 0.25
      // threshold leaves the background off and also ignores slight shading around it.
      sig.push_back(glm::length(Vec3(c.r, c.g, c.b) - dominant) > 0.25f);
    }
  return sig;
}

// Counts the smaller of the agreeing and disagreeing pixels, so an inverted pattern is as close as
// an equal one: of 10 pixels, 9 agreeing or 1 agreeing both give 1. The result never passes half
// the size, and b must be at least as long as a.
int PatternDistance(const std::vector<bool>& a, const std::vector<bool>& b) {
  int same = 0;
  for (size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
  return std::min(same, int(a.size()) - same);
}

TEST_F(AssetsTest, OutfitListsHoldEnoughItemsThatDifferInPattern) {
  struct Case {
    const char* what;
    const std::vector<TexturePtr>& list;
    size_t atLeast;
  };
  const Case cases[] = {{"uniforms", UniformTextures(), 12},
                        {"shorts", ShortsTextures(), 12},
                        {"socks", SocksTextures(), 12},
                        {"shoes", ShoesTextures(), 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must stop the test on failure, because the code below reads the first signature and the
    // first texture without asking whether they exist.
    ASSERT_GE(c.list.size(), c.atLeast);
    std::vector<std::vector<bool>> sigs;
    for (const TexturePtr& t : c.list) {
      ASSERT_TRUE(t);
      EXPECT_EQ(t->width(), kOutfitTextureSize);
      sigs.push_back(Signature(*t));
    }
    // Every pair differs in at least 4% of its pixels once the colours are taken away.
    const int minDiffer = int(sigs[0].size()) / 25;
    // Starting j after i compares each pair once and never an item with itself, which would score
    // 0 and fail; 12 items make 66 pairs.
    for (size_t i = 0; i < sigs.size(); ++i)
      for (size_t j = i + 1; j < sigs.size(); ++j)
        EXPECT_GE(PatternDistance(sigs[i], sigs[j]), minDiffer) << i << " and " << j;
    // Made once: a second call hands out the same textures.
    EXPECT_EQ(cases[0].list[0].get(), UniformTextures()[0].get());
  }
}

TEST_F(AssetsTest, DressingSetsEachSlotAndOutOfRangeWearsItemZeroWithOneError) {
  Figure f = BuildStriker(scene());
  SkinnedMeshRenderer& body = *f.rig.body;
  auto& mats = body.materials();
  // Slots 0 to 7 are indexed below, so a shorter list has to end the test here.
  ASSERT_GE(mats.size(), 8u);
  // Slot 0 is kept aside to show that dressing leaves it untouched.
  const TexturePtr skin = mats[0]->mainTexture();

  // Four different numbers make a mixed-up slot visible. The order given is uniform, shorts,
  // socks, shoes, yet the material slots hold shoes in 6 and socks in 7, so the last two cross
  // over.
  DressFigure(body, {3, 4, 5, 6});
  for (size_t slot = 1; slot <= 4; ++slot)
    EXPECT_EQ(mats[slot]->mainTexture(), UniformTextures()[3]);
  EXPECT_EQ(mats[5]->mainTexture(), ShortsTextures()[4]);
  EXPECT_EQ(mats[6]->mainTexture(), ShoesTextures()[6]);
  EXPECT_EQ(mats[7]->mainTexture(), SocksTextures()[5]);
  EXPECT_EQ(mats[0]->mainTexture(), skin);

  // Three different bad values, below and above the range, must add up to one log line per kind of
  // item, so the logging has to be once per kind and not once per value.
  for (int bad : {-1, 99, 1000}) DressFigure(body, {bad, bad, bad, bad});
  EXPECT_EQ(mats[1]->mainTexture(), UniformTextures()[0]);
  EXPECT_EQ(mats[5]->mainTexture(), ShortsTextures()[0]);
  EXPECT_EQ(mats[6]->mainTexture(), ShoesTextures()[0]);
  EXPECT_EQ(mats[7]->mainTexture(), SocksTextures()[0]);
  EXPECT_EQ(ErrorLines("outfit: uniform"), 1);
  EXPECT_EQ(ErrorLines("outfit: socks"), 1);
}

// [SECTION] Hair

TEST_F(AssetsTest, HairValueZeroShowsNoneAndKShowsModelKMinusOne) {
  Figure f = BuildStriker(scene());
  // The hair parent is found by child indices from the root, so reordering the figure's hierarchy
  // breaks this lookup even if the hair itself is unchanged.
  Transform* hair = Child(&f.root->transform(), {1, 0, 2, 0, 1, 0});
  ASSERT_NE(hair, nullptr);
  ASSERT_GE(hair->childCount(), 20);
  std::set<const Mesh*> meshes;
  for (int i = 0; i < hair->childCount(); ++i) {
    EXPECT_FALSE(hair->GetChild(i)->gameObject().activeSelf()) << "hidden by default: " << i;
    auto* r = hair->GetChild(i)->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->mesh);
    EXPECT_GT(r->mesh->TriangleCount(), 20u);
    EXPECT_LT(r->mesh->TriangleCount(), 1500u) << "low-poly";
    // Meshes are told apart by address, so the count below fails as soon as two children share one
    // mesh object.
    meshes.insert(r->mesh.get());
  }
  EXPECT_EQ(int(meshes.size()), hair->childCount()) << "every model is its own shape";

  // Gathers every visible model rather than checking the expected one, so a model left on from an
  // earlier case shows up as an extra index.
  auto shown = [&] {
    std::vector<int> on;
    for (int i = 0; i < hair->childCount(); ++i)
      if (hair->GetChild(i)->gameObject().activeSelf()) on.push_back(i);
    return on;
  };
  struct Case {
    int value;
    std::vector<int> expected;
  };
  // The cases run in order on the same hair: 3 shows model 2, then 0 must hide it again.
  // kHairModelCount is the last valid value; one more, or a negative, shows nothing.
  const Case cases[] = {{3, {2}},
                        {0, {}},
                        {1, {0}},
                        {kHairModelCount, {kHairModelCount - 1}},
                        {kHairModelCount + 1, {}},
                        {-4, {}}};
  for (const Case& c : cases) {
    ShowHair(*hair, c.value);
    EXPECT_EQ(shown(), c.expected) << "hair value " << c.value;
  }
  EXPECT_EQ(ErrorLines("hair "), 1) << "out-of-range values log once";
}

// [SECTION] Avatars and handles

TEST_F(AssetsTest, AvatarsAreDistinctPictures) {
  const auto& avatars = AvatarSprites();
  ASSERT_GE(avatars.size(), 12u);
  std::set<uint64_t> pictures;  // a hash of each picture's pixels
  for (const SpritePtr& s : avatars) {
    ASSERT_TRUE(s && s->texture);
    EXPECT_EQ(s->texture->width(), kAvatarSize);
    EXPECT_EQ(s->texture->height(), kAvatarSize);
    // Every picture starts from the same value, so equal pixels give equal hashes. The xor before
    // each multiply makes byte order count, and the unsigned overflow simply wraps.
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : s->texture->pixels()) h = (h ^ b) * 1099511628211ull;
    pictures.insert(h);
  }
  EXPECT_EQ(pictures.size(), avatars.size());
  // Any two differ in a real share of their pixels, not in a few.
  for (size_t i = 0; i < avatars.size(); ++i)
    for (size_t j = i + 1; j < avatars.size(); ++j) {
      const auto& a = avatars[i]->texture->pixels();
      const auto& b = avatars[j]->texture->pixels();
      size_t differ = 0;
      // Steps over four bytes a pixel and leaves the fourth, alpha, out. The sum binds tighter
      // than the comparison, so each pixel adds 0 or 1: channel differences of 20, 20 and 20 make
      // 60 and do not count, 21, 20 and 20 do.
      for (size_t k = 0; k < a.size(); k += 4)
        differ += std::abs(int(a[k]) - int(b[k])) + std::abs(int(a[k + 1]) - int(b[k + 1])) +
                      std::abs(int(a[k + 2]) - int(b[k + 2])) >
                  60;
      // Bytes divided by 4 are pixels, and a tenth of those must be exceeded: a picture of 100
      // pixels needs at least 11 that differ.
      EXPECT_GT(differ, a.size() / 4 / 10) << i << " and " << j;
    }
  EXPECT_EQ(AvatarOrFirst(-1), avatars[0]);
  EXPECT_EQ(AvatarOrFirst(int(avatars.size())), avatars[0]);
  // The two lookups above are out of range at opposite ends, yet together they may log only one
  // line.
  EXPECT_EQ(ErrorLines("avatar"), 1);
}

TEST_F(AssetsTest, OutfitsPaintedOnDemandAreTheOutfitsPaintedAtOnce) {
  for (OutfitSlot slot :
       {OutfitSlot::Uniform, OutfitSlot::Shorts, OutfitSlot::Socks, OutfitSlot::Shoes}) {
    // The flag picks painting at once or on demand. The two sets are made separately, so equality
    // also demands that the painting gives the same result on every run.
    const auto now = MakeOutfitTextures(slot, false), later = MakeOutfitTextures(slot, true);
    ASSERT_EQ(later.size(), now.size());
    // Two empty lists would match in size and skip the loop, passing without a single comparison.
    ASSERT_FALSE(now.empty());
    for (size_t i = 0; i < now.size(); ++i) {
      SCOPED_TRACE(now[i]->name);
      EXPECT_EQ(later[i]->name, now[i]->name);
      EXPECT_EQ(later[i]->width(), now[i]->width());
      EXPECT_EQ(later[i]->height(), now[i]->height());
      // Pixels are asked for last, so the name and size have already been compared by the time the
      // whole picture is needed.
      EXPECT_EQ(later[i]->pixels(), now[i]->pixels());
    }
  }
}

TEST_F(AssetsTest, BoardFramesPaintedOnDemandAreTheFramesPaintedAtOnce) {
  for (int a = 0; a < BoardAnimationCount(); ++a) {
    const auto now = MakeBoardAnimation(a, false), later = MakeBoardAnimation(a, true);
    ASSERT_EQ(later.size(), now.size());
    ASSERT_GE(now.size(), 4u);
    for (size_t i = 0; i < now.size(); ++i) {
      SCOPED_TRACE(now[i]->name);
      EXPECT_EQ(later[i]->name, now[i]->name);
      EXPECT_EQ(later[i]->width(), now[i]->width());
      EXPECT_EQ(later[i]->height(), now[i]->height());
      // The wrap setting is not part of the pixels, so it needs its own check or an on-demand
      // frame could tile differently unnoticed.
      EXPECT_EQ(later[i]->repeat, now[i]->repeat);
      EXPECT_EQ(later[i]->pixels(), now[i]->pixels());
    }
  }
}

TEST_F(AssetsTest, AvatarsPaintedOnDemandAreTheAvatarsPaintedAtOnce) {
  const std::vector<SpritePtr> now = MakeAvatars(false), later = MakeAvatars(true);
  ASSERT_EQ(later.size(), now.size());
  for (size_t i = 0; i < now.size(); ++i) {
    SCOPED_TRACE(now[i]->name);
    EXPECT_EQ(later[i]->name, now[i]->name);
    EXPECT_EQ(later[i]->texture->name, now[i]->texture->name);
    EXPECT_EQ(later[i]->texture->width(), now[i]->texture->width());
    EXPECT_EQ(later[i]->texture->repeat, now[i]->texture->repeat);
    // Reads a single pixel before the full buffer is requested, so GetPixel must give the right
    // colour on an on-demand texture by itself.
    EXPECT_EQ(later[i]->texture->GetPixel(128, 128), now[i]->texture->GetPixel(128, 128));
    EXPECT_EQ(later[i]->texture->pixels(), now[i]->texture->pixels());
  }
}

TEST_F(AssetsTest, HudSpritesPaintedOnDemandAreTheSpritesPaintedAtOnce) {
  const SpritePtr sprites[] = {LampEmptySprite(),  LampGoalSprite(), LampOutSprite(),
                               PanelSprite(),      CircleSprite(),   RingSprite(),
                               PauseIconSprite(),  BallIconSprite(), RibbonSprite(true),
                               RibbonSprite(false)};
  for (const SpritePtr& now : sprites) {
    ASSERT_TRUE(now && now->texture);
    SCOPED_TRACE(now->name);
    // The sprite's own name is the lookup key, so renaming a sprite without its recipe makes this
    // return null and fails the next line.
    const SpritePtr later = HudSpriteMadeAfresh(now->name, true);
    ASSERT_TRUE(later && later->texture);
    EXPECT_EQ(later->name, now->name);
    EXPECT_EQ(later->texture->name, now->texture->name);
    EXPECT_EQ(later->texture->width(), now->texture->width());
    EXPECT_EQ(later->texture->height(), now->texture->height());
    EXPECT_EQ(later->texture->repeat, now->texture->repeat);
    EXPECT_EQ(later->texture->filterNearest, now->texture->filterNearest);
    EXPECT_EQ(later->texture->pixels(), now->texture->pixels());
  }
  // An unknown name has to give null rather than some default sprite.
  EXPECT_EQ(HudSpriteMadeAfresh("no such sprite", true), nullptr);
}

TEST_F(AssetsTest, ThirteenShortHandlesTheFirstTwelveBeingTheLobbys) {
  const auto& all = MatchHandles();
  // Checked before the comparison with the lobby's list, because std::equal reads 12 entries from
  // this list with no bound of its own.
  ASSERT_EQ(all.size(), 13u);
  ASSERT_EQ(LobbyHandles().size(), 12u);
  EXPECT_TRUE(std::equal(LobbyHandles().begin(), LobbyHandles().end(), all.begin()));
  std::set<std::string> unique(all.begin(), all.end());
  EXPECT_EQ(unique.size(), all.size());
  int withDigits = 0;
  for (const std::string& h : all) {
    EXPECT_GE(h.size(), 4u);
    EXPECT_LE(h.size(), 14u) << h;
    // any_of yields 0 or 1, so a handle with several digits still counts once.
    withDigits += std::any_of(h.begin(), h.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  EXPECT_GE(withDigits, 7);
  // The valid indices are 0 to 12, so 13 is the first one past the end.
  EXPECT_EQ(HandleOrFirst(13), all[0]);
}

// [SECTION] Clips

TEST_F(AssetsTest, BothFiguresHaveTheirStatesAndEventsAtSaneTimes) {
  auto striker = StrikerController();
  auto keeper = KeeperController();
  for (const char* s : {"Idle-0", "Walk", "DropBall", "Walk Backward", "LRun", "RRun", "Joy0",
                        "Joy1", "Joy2", "Joy3", "Joy4", "NotHappy-0", "Win", "Lose"})
    EXPECT_TRUE(striker->states.count(s)) << s;
  for (const char* s : {"Walk", "Idle-0", "Idle-1", "Idle-2", "LeftDown", "LeftMid", "LeftUp",
                        "MidDown", "MidMid", "MidUp", "RightDown", "RightMid", "RightUp"})
    EXPECT_TRUE(keeper->states.count(s)) << s;

  const AnimationClip& drop = *striker->states.at("DropBall");
  EXPECT_NEAR(drop.length, 1.767f, 1e-3f) << "the walk-in waits 1.767 s for the ball";
  // Exactly one event is required: a second would call for the ball twice, and with none the reads
  // below would have nothing to look at.
  ASSERT_EQ(drop.events.size(), 1u);
  EXPECT_EQ(drop.events[0].name, kDropBallEvent);
  EXPECT_GT(drop.events[0].time, 0.3f);
  EXPECT_LT(drop.events[0].time, drop.length);
  for (const char* run : {"LRun", "RRun"}) {
    const AnimationClip& c = *striker->states.at(run);
    ASSERT_EQ(c.events.size(), 1u) << run;
    EXPECT_EQ(c.events[0].name, kKickEvent);
    EXPECT_NEAR(c.events[0].time, KickEventTime(), 1e-4f);
    // A looping run would come round to its kick event again.
    EXPECT_FALSE(c.loop);
  }
  for (const char* loop : {"Idle-0", "Walk", "Walk Backward"})
    EXPECT_TRUE(striker->states.at(loop)->loop);
}

// The match carries the striker straight at the ball's centre at 2 m/s; at the kick event the
// kicking foot must be at the ball.
TEST_F(AssetsTest, RunUpKickEventMeetsTheBall) {
  struct Case {
    const char* state;
    bool rightSide;
    const char* foot;
  };
  // The side and the foot go together: LRun starts on the left and strikes with the right foot,
  // RRun the other way round.
  for (const Case c : {Case{"LRun", false, "RightFoot"}, Case{"RRun", true, "LeftFoot"}}) {
    SCOPED_TRACE(c.state);
    FigureOptions o;
    o.position = StrikerStartPos(kPenaltySpot, c.rightSide);
    o.yaw = StrikerStartYaw(c.rightSide);
    Figure f = BuildStriker(scene(), o);
    Animator& a = *f.rig.animator;
    Transform& root = f.root->transform();
    const Vec3 ball = kPenaltySpot;  // the ball's centre on the spot
    a.Play(c.state);
    const float te = KickEventTime(), dt = 1.f / 60;
    float t = 0;
    // Steps a sixtieth at a time and shortens the last step to land on the event itself: for an
    // event at 0.51 s, 30 full steps are followed by one of 0.01 s. The small margin keeps
    // rounding from adding a needless extra step.
    while (t < te - 1e-6f) {
      float step = std::min(dt, te - t);
      // The root is moved by the same step as the clip, so body and pose belong to the same moment
      // when the feet are measured. At 2 m/s a full step covers about 3.3 cm.
      root.SetPosition(MoveTowards(root.position(), ball, kRunUpSpeed * step));
      a.Advance(step);
      t += step;
    }
    Transform* foot = f.rig.Bone(c.foot);
    ASSERT_NE(foot, nullptr);
    // The middle of the shoe's instep.
    Vec3 instep = foot->position() + foot->rotation() * Vec3(0, 0.0f, 0.08f);
    // The instep lies 8 cm along the foot bone's own z axis and turns with the bone, so a badly
    // angled foot can miss even when the ankle is close. The gap runs to the ball's centre, hence
    // the radius in the limit.
    float gap = glm::length(instep - ball);
    EXPECT_LT(gap, kBallRadius + 0.1f)
        << "instep " << instep.x << "," << instep.y << "," << instep.z;
    // The other foot stands on the grass beside the ball, not on it.
    Transform* other = f.rig.Bone(std::string(c.foot) == "RightFoot" ? "LeftFoot" : "RightFoot");
    EXPECT_GT(glm::length(other->position() - ball), kBallRadius + 0.08f);
    // Allows the bone a height from -0.01 to 0.19, which rules out a standing foot that floats or
    // sinks.
    EXPECT_LT(std::fabs(other->position().y - 0.09f), 0.1f) << other->position().y;
  }
}

// Takes the midpoint of the two hand bones and shifts it 8.5 cm along the left hand's own downward
// axis, from wrist towards glove. Depth is dropped, so only the position across the goal's face
// counts. Both bones must exist, as neither is checked.
Vec2 GloveMiddle(const Figure& f) {
  Vec3 l = f.rig.Bone("LeftHand")->position(), r = f.rig.Bone("RightHand")->position();
  Vec3 down = f.rig.Bone("LeftHand")->rotation() * Vec3(0, -0.085f, 0);
  Vec3 m = (l + r) * 0.5f + down;
  return {m.x, m.y};
}

// Each dive carries the gloves to its zone by the time a well-struck shot of moderate pace
// arrives, and a hard shot into the top corner beats it.
TEST_F(AssetsTest, DivesReachTheirZonesInTime) {
  struct Case {
    const char* zone;
    float reachBy;
  };
  // Side and high dives by the reach time the clips are authored to (a shot of moderate pace
  // takes a little longer to arrive); the middle ones earlier.
  const float side = kDiveReachSeconds + 0.5f / 60;
  // The side limit carries half a frame of slack, so a pose sampled right at the reach time is not
  // lost to rounding.
  const Case cases[] = {{"LeftDown", side},  {"LeftMid", side},  {"LeftUp", side},
                        {"MidDown", 0.5f},   {"MidMid", 0.5f},   {"MidUp", side},
                        {"RightDown", side}, {"RightMid", side}, {"RightUp", side}};
  const Vec3 keeperAt(0, 0, kGoalLineZ + 0.3f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    FigureOptions o;
    o.position = keeperAt;
    Figure f = BuildKeeper(scene(), o);
    Animator& a = *f.rig.animator;
    a.Play("Idle-0");
    // Lets the idle run for 0.3 s first, so each dive starts from a standing pose part-way through
    // a clip, as in play.
    a.Advance(0.3f);
    a.Play(c.zone);
    const Vec2 target = DiveTarget(c.zone);
    float best = 1e9f, bestAt = 0;
    Vec2 at04(0);
    // Here t is the time before the step, so the pose measured in the body belongs to t + 1/60;
    // the checks below add that frame back.
    for (float t = 0; t < 1.0f; t += 1.f / 60) {
      a.Advance(1.f / 60);
      // Subtracts the keeper's place so the gloves can be compared with a target given relative to
      // him.
      Vec2 g = GloveMiddle(f) - Vec2(keeperAt.x, keeperAt.y);
      // The half-frame window around 0.4 s catches one sample, the 24th, without relying on exact
      // float equality.
      if (std::fabs(t + 1.f / 60 - 0.4f) < 0.5f / 60) at04 = g;
      float d = glm::length(g - target);
      // Later poses are ignored, so a dive that reaches its zone too late still fails.
      if (t + 1.f / 60 <= c.reachBy && d < best) {
        best = d;
        bestAt = t;
      }
    }
    EXPECT_LT(best, 0.3f) << "closest " << best << " at " << bestAt;
    // Selects LeftUp and RightUp only; MidUp also contains "Up" but begins with M and has no
    // corner. The sign of the target's x then picks the matching post.
    if (std::string(c.zone).find("Up") != std::string::npos && c.zone[0] != 'M') {
      // The top corner, just inside the post and under the bar: too far at 0.4 s.
      Vec2 corner(target.x > 0 ? 3.4f : -3.4f, 2.25f);
      EXPECT_GT(glm::length(at04 - corner), 0.6f);
    }
  }
}

// [SECTION] Sounds

TEST_F(AssetsTest, EverySoundIsMadeAudibleAndWithinRange) {
  struct Case {
    const char* what;
    AudioClipPtr clip;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {{"kick", KickSound(), 0.1f, 0.6f},
                        {"post", PostSound(), 0.4f, 2.f},
                        {"board", BoardSound(), 0.1f, 1.f},
                        {"whistle", WhistleSound(), 0.5f, 2.f},
                        {"penalty whistle", PenaltyWhistleSound(), 0.2f, 1.f},
                        {"start", StartSound(), 1.f, 5.f},
                        {"cheer", CheerSound(), 2.f, 8.f},
                        {"click", ButtonClickSound(), 0.02f, 0.2f},
                        {"normal goal", NormalGoalLine(), 0.4f, 6.f},
                        {"awesome 1", AwesomeGoalLine1(), 0.4f, 6.f},
                        {"awesome 2", AwesomeGoalLine2(), 0.4f, 6.f},
                        {"first penalty", FirstPenaltyLine(), 0.4f, 6.f},
                        {"penalty", PenaltyLine(), 0.2f, 4.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.clip);
    EXPECT_GE(c.clip->length(), c.minSeconds);
    EXPECT_LE(c.clip->length(), c.maxSeconds);
    float peak = 0;
    double energy = 0;
    for (float s : c.clip->Floats()) {
      // Must come before the peak: std::max keeps the old value when handed a NaN, so a broken
      // sample would slip past the peak checks.
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
      energy += double(s) * double(s);
    }
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(peak, 0.3f) << "loud enough to hear";
    // Mean power catches what the peak cannot: one sample of 0.5 among 10,000 silent ones passes
    // the peak check but averages 0.000025 and fails here.
    EXPECT_GT(energy / double(c.clip->frameCount()), 1e-4) << "not a click in silence";
  }
  // Made once.
  EXPECT_EQ(KickSound().get(), KickSound().get());
  EXPECT_NE(AwesomeGoalLine1()->Floats(), AwesomeGoalLine2()->Floats());
}

TEST_F(AssetsTest, EverySoundMadeOnDemandIsTheSoundMadeAtOnce) {
  // A headless run goes by the names and lengths of sounds made on demand: they must be the
  // very clips the windowed game plays.
  Sounds();
  // The results are dropped; both calls have to run before the recipe list is read, and at least
  // 15 recipes must be in it by then.
  CrowdRecordings();
  const auto& recipes = SoundRecipes();
  ASSERT_GE(recipes.size(), 15u);
  for (const SoundRecipe& r : recipes) {
    SCOPED_TRACE(r.name);
    AudioClipPtr now = r.make();
    // The on-demand clip gets its name, rate and frame count from the recipe's own figures, so the
    // checks before MakeSamples show that those figures agree with what the recipe really
    // produces.
    AudioClipPtr later =
        AudioClip::OnDemand(r.name, r.rate, synth::SilenceFrames(r.seconds, r.rate), r.make);
    EXPECT_EQ(later->name, now->name);
    EXPECT_EQ(later->sampleRate, now->sampleRate);
    EXPECT_EQ(later->frameCount(), now->samples.size());
    EXPECT_EQ(later->length(), now->length());
    later->MakeSamples();
    // The comparison is exact, so a recipe must yield the same samples on every run; any noise in
    // it has to restart from the same state.
    EXPECT_EQ(later->samples, now->samples);
  }
}

TEST_F(AssetsTest, CrowdTakesDifferAndLoopWithoutASeam) {
  const auto& takes = CrowdMurmurs();
  ASSERT_GE(takes.size(), 2u) << "the stands need two takes to alternate";
  for (size_t i = 0; i < takes.size(); ++i) {
    const std::vector<float> s = takes[i]->Floats();
    ASSERT_GT(s.size(), 1000u);
    // Across the loop point the signal moves no more than it does between any neighbours.
    float biggestStep = 0;
    for (size_t k = 1; k < s.size(); ++k)
      biggestStep = std::max(biggestStep, std::fabs(s[k] - s[k - 1]));
    // Treats the jump from last sample to first as one more step: with a biggest step of 0.05,
    // ends at 0.01 and -0.03 jump 0.04 and pass.
    EXPECT_LE(std::fabs(s.front() - s.back()), biggestStep + 1e-6f) << i;
    for (size_t j = i + 1; j < takes.size(); ++j) EXPECT_NE(takes[i]->Floats(), takes[j]->Floats());
  }
}

// The score lamps read without colour: the goal's tick and the miss's cross differ in the
// lamp's light marks alone, and the empty lamp has none.
TEST_F(AssetsTest, ScoreLampsTellGoalFromMissByShape) {
  // Bright, nearly white pixels: the marks, whatever the lamp's colour (rows top first).
  auto marks = [](const SpritePtr& s) {
    const Texture& t = *s->texture;
    std::vector<bool> m(size_t(t.width() * t.height()));
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        const Color c = t.GetPixel(x, y);
        // The weakest channel must be bright, which only near-white colours manage: (1, 0.9, 0.88)
        // is a mark, a strong green of (0.2, 1, 0.3) is not.
        m[size_t(y * t.width() + x)] = c.a > 0.5f && std::min({c.r, c.g, c.b}) > 0.85f;
      }
    return m;
  };
  const auto goal = marks(LampGoalSprite()), miss = marks(LampOutSprite());
  const auto empty = marks(LampEmptySprite());
  const int w = LampGoalSprite()->texture->width();
  // Uses the goal lamp's width for every mask, so all the lamps must share one size, as the
  // pixel-by-pixel loop below also needs.
  auto at = [w](const std::vector<bool>& m, int x, int y) { return bool(m[size_t(y * w + x)]); };
  int differing = 0, emptyMarks = 0;
  for (size_t i = 0; i < goal.size(); ++i) {
    differing += goal[i] != miss[i] ? 1 : 0;
    emptyMarks += empty[i] ? 1 : 0;
  }
  EXPECT_GT(differing, 150) << "the tick and the cross are different shapes";
  EXPECT_EQ(emptyMarks, 0);
  // The cross crosses at the lamp's centre, where the tick leaves a gap; the tick's corner
  // sits low left of centre, where the cross has none.
  EXPECT_TRUE(at(miss, 32, 32));
  EXPECT_FALSE(at(goal, 32, 32));
  // With rows counted from the top, (28, 41) is 4 pixels left of (32, 32) and 9 below it.
  // Redrawing or resizing the marks means choosing these points again.
  EXPECT_TRUE(at(goal, 28, 41));
  EXPECT_FALSE(at(miss, 28, 41));
}

TEST_F(AssetsTest, AnnouncerLinesFallBackToStandInsWithoutTheirFiles) {
  for (const char* line :
       {"NormalGoal", "AwesomeGoal1", "AwesomeGoal2", "FirstPenalty", "Penalty"}) {
    SCOPED_TRACE(line);
    // A folder that does not exist forces the fallback even on a machine where the spoken lines
    // are present.
    AudioClipPtr missing = LoadAnnouncerLine(line, "/nonexistent/voices");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(IsSpokenLine(*missing));
    EXPECT_GT(missing->length(), 0.3f);
    // Where the build rendered the lines (espeak-ng installed), the embedded one is used.
    AudioClipPtr found = LoadAnnouncerLine(line);
    ASSERT_TRUE(found);
    EXPECT_EQ(IsSpokenLine(*found), EmbeddedLineCount() > 0);
  }
  // An unknown name gives null, unlike a known line whose file is absent, which still gets a clip.
  EXPECT_EQ(LoadAnnouncerLine("NoSuchLine"), nullptr);
  EXPECT_EQ(ErrorLines("wav"), 0) << "a missing line is not an error";
}

}  // namespace
}  // namespace sk::content
