// The stadium's scripts on hand-made objects in a bare engine: the board's frame clock, the
// crowd's chain, the fog settings, the heading follower and the net follower.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/cloth.h"
#include "platform/render/renderer.h"
#include "platform/store/store.h"
#include "stadium/board.h"
#include "stadium/camera_follow.h"
#include "stadium/fog_controller.h"
#include "stadium/goal_field.h"
#include "stadium/stadium_fx.h"

namespace sk {
namespace {

class StadiumScripts : public ::testing::Test {
 protected:
  StadiumScripts() : engine(EngineDesc{11}) {
    engine.SetStore(std::make_unique<MemoryStore>());
    Log::SetQuiet(true);
  }
  ~StadiumScripts() override { Log::SetQuiet(false); }
  Scene& scene() { return engine.scenes().ActiveScene(); }

  /// A board as the stadium builds one: child 0 the frame, child 1 the face with a material.
  Board& MakeBoard(int frames) {
    GameObject& g = scene().CreateObject("Board");
    scene().CreateObject("Frame", &g.transform());
    GameObject& face = scene().CreateObject("Face", &g.transform());
    auto& mr = face.AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>("Unlit");
    shared->SetMainTexture(Tex("shared"));
    mr.sharedMaterials.push_back(shared);
    sharedMat = shared;
    Board& b = g.AddComponent<Board>();
    for (int i = 0; i < frames; ++i) b.boardAnimTex.push_back(Tex("frame" + std::to_string(i)));
    return b;
  }
  static TexturePtr Tex(std::string name) {
    auto t = std::make_shared<Texture>(2, 2, Color::White());
    t->name = std::move(name);
    return t;
  }
  static std::string Shown(const Board& b) { return b.boardMat->mainTexture()->name; }

  StadiumFX& MakeCrowd(int clips) {
    GameObject& g = scene().CreateObject("StadiumFX");
    scene().CreateObject("Stands", &g.transform());
    GameObject& fans = scene().CreateObject("Fans", &g.transform());
    fans.AddComponent<AudioSource>();
    StadiumFX& fx = g.AddComponent<StadiumFX>();
    for (int i = 0; i < clips; ++i) {
      auto c = std::make_shared<AudioClip>();
      c->name = "Clip" + std::to_string(i);
      c->sampleRate = 1000;
      c->samples.assign(size_t(500 + 250 * i), 0.1f);  // 0.5 s, 0.75 s, 1 s ...
      fx.fanSounds.push_back(c);
    }
    return fx;
  }
  /// The crowd's clips in the order they started, and when.
  std::vector<AudioPlayRecord> CrowdPlays() {
    std::vector<AudioPlayRecord> out;
    for (const auto& r : engine.audio().records())
      if (r.source == "Fans") out.push_back(r);
    return out;
  }

  Engine engine;
  MaterialPtr sharedMat;
};

// [SECTION] Board

// A four-frame board cycles 0, 1, 2, 3, 0, 1 ...: at 240 frames a second it advances on the
// frame that gathers 0.1 s (the 24th), dropping the rest; at 0.25 s frames it advances on
// every frame, never skipping one.
TEST_F(StadiumScripts, FourFrameBoardAdvancesOnceATenthHasGatheredAndAtMostOncePerFrame) {
  struct Case {
    const char* name;
    float frame;
    int framesPerAdvance;
  };
  for (const Case& c : {Case{"240 Hz", 1.f / 240.f, 24}, Case{"60 Hz", 1.f / 60.f, 6},
                        Case{"0.25 s frames", 0.25f, 1}}) {
    SCOPED_TRACE(c.name);
    Board& b = MakeBoard(4);
    engine.Frame(c.frame);  // Start, then the first Update
    ASSERT_TRUE(b.boardMat);
    EXPECT_NE(b.boardMat, sharedMat) << "the board writes its own copy of the material";
    std::vector<int> shown;
    int updates = 1;  // the first frame's Update counts towards the first advance
    for (int advance = 0; advance < 6; ++advance) {
      while (updates < (advance + 1) * c.framesPerAdvance) {
        EXPECT_EQ(Shown(b), "frame" + std::to_string(advance % 4)) << "update " << updates;
        engine.Frame(c.frame);
        ++updates;
      }
      shown.push_back(b.animIndex);
      EXPECT_EQ(Shown(b), "frame" + std::to_string(b.animIndex));
      EXPECT_FLOAT_EQ(b.animTime, 0.f) << "the time beyond the tenth is dropped";
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(sharedMat->mainTexture()->name, "shared");
    Destroy(b.gameObject());
    engine.Frame(c.frame);
  }
}

// The face texture is written only when the frame changes: a texture put on the material
// between changes stays until the next one.
TEST_F(StadiumScripts, BoardWritesItsTextureOnlyWhenTheFrameChanges) {
  Board& b = MakeBoard(4);
  engine.Frame(1.f / 60.f);
  b.boardMat->SetMainTexture(Tex("marker"));
  engine.RunFrames(4, 1.f / 60.f);  // 5/60 s gathered: no change yet
  EXPECT_EQ(Shown(b), "marker");
  engine.RunFrames(1, 1.f / 60.f);
  EXPECT_EQ(Shown(b), "frame1");
}

TEST_F(StadiumScripts, OneFrameBoardKeepsShowingItsFrame) {
  Board& b = MakeBoard(1);
  engine.Frame(1.f / 60.f);
  for (int i = 0; i < 120; ++i) {
    engine.Frame(1.f / 60.f);
    ASSERT_EQ(Shown(b), "frame0");
    ASSERT_EQ(b.animIndex, 0);
  }
}

// [SECTION] Crowd

// Two clips alternate strictly; with three no clip ever follows itself. Each starts as the one
// before it ends (within the frame the wait resumes in).
TEST_F(StadiumScripts, CrowdChainsClipsEndToEndAndNeverRepeatsOne) {
  for (int clips : {2, 3}) {
    SCOPED_TRACE(clips);
    engine.audio().ClearRecords();
    StadiumFX& fx = MakeCrowd(clips);
    engine.RunSeconds(40, 1.f / 60.f);
    auto plays = CrowdPlays();
    ASSERT_GT(plays.size(), 30u);
    for (size_t i = 1; i < plays.size(); ++i) {
      EXPECT_NE(plays[i].clip, plays[i - 1].clip) << i;
      if (clips == 2) {
        EXPECT_EQ(plays[i].clip, plays[i % 2].clip) << i;
      }
      EXPECT_TRUE(plays[i].oneShot);
      // The gap between one clip's end and the next start is under a frame.
      int previous = plays[i - 1].clip.back() - '0';
      double end = plays[i - 1].time + fx.fanSounds[size_t(previous)]->length();
      EXPECT_GE(plays[i].time + 1e-6, end) << i;
      EXPECT_LT(plays[i].time, end + 1.0 / 60.0 + 1e-6) << i;
    }
    if (clips == 3) {
      // Every clip gets its turn.
      for (int k = 0; k < 3; ++k)
        EXPECT_GT(std::count_if(plays.begin(), plays.end(),
                                [&](auto& r) { return r.clip == "Clip" + std::to_string(k); }),
                  5);
    }
    // One routine at a time: each replaces itself with the next.
    EXPECT_EQ(engine.RoutineCount(), 1u);
    Destroy(fx.gameObject());
    engine.Frame(1.f / 60.f);
  }
}

// The crowd is not a sound effect: it plays, audibly, with "sound" set to off.
TEST_F(StadiumScripts, CrowdPlaysWhenSoundIsOff) {
  engine.store().SetInt("sound", 1);
  MakeCrowd(2);
  engine.RunSeconds(3, 1.f / 60.f);
  auto plays = CrowdPlays();
  ASSERT_GE(plays.size(), 3u);
  for (const auto& p : plays) EXPECT_TRUE(p.audible);
}

TEST_F(StadiumScripts, CrowdWithOneClipRepeatsItAndWithNoneStaysSilent) {
  MakeCrowd(1);
  engine.RunSeconds(2, 1.f / 60.f);
  EXPECT_GE(CrowdPlays().size(), 3u);
  Destroy(*scene().Find("StadiumFX"));
  engine.Frame(1.f / 60.f);
  engine.audio().ClearRecords();
  MakeCrowd(0);
  engine.RunSeconds(1, 1.f / 60.f);
  EXPECT_TRUE(CrowdPlays().empty());
}

// [SECTION] Fog

TEST_F(StadiumScripts, FogControllerWritesItsFieldsAtStartAndOnSetFog) {
  GameObject& g = scene().CreateObject("Fog");
  auto& fog = g.AddComponent<FogController>();
  fog.isFogActive = true;
  fog.fogColor = Color(0.1f, 0.2f, 0.3f, 1);
  fog.fogMode = FogMode::Exponential;
  fog.fogStartDistance = 12;
  fog.fogEndDistance = 99;
  const RenderSettings& rs = scene().renderSettings;
  EXPECT_FALSE(rs.fog);
  engine.Frame(1.f / 60.f);
  EXPECT_TRUE(rs.fog);
  EXPECT_EQ(rs.fogMode, FogMode::Exponential);
  EXPECT_FLOAT_EQ(rs.fogColor.b, 0.3f);
  EXPECT_FLOAT_EQ(rs.fogStartDistance, 12);
  EXPECT_FLOAT_EQ(rs.fogEndDistance, 99);
  // Later changes wait for SetFog.
  fog.isFogActive = false;
  fog.fogEndDistance = 50;
  engine.Frame(1.f / 60.f);
  EXPECT_TRUE(rs.fog);
  fog.SetFog();
  EXPECT_FALSE(rs.fog);
  EXPECT_FLOAT_EQ(rs.fogEndDistance, 50);
}

// [SECTION] Heading follower

// A target turned 90 degrees about the vertical, whatever its pitch and roll, turns the
// follower to exactly (0, 90, 0); the follower's position stays.
TEST_F(StadiumScripts, FollowerTakesOnlyTheTargetsHeading) {
  GameObject& target = scene().CreateObject("Target");
  GameObject& follower = scene().CreateObject("Follower");
  follower.transform().SetPosition({3, 1, -2});
  follower.transform().SetEulerAngles({20, 0, 40});
  follower.AddComponent<CameraFollow>().ball = Ref<Transform>(target.transform());
  for (Vec3 other :
       {Vec3(0, 0, 0), Vec3(30, 0, 0), Vec3(0, 0, -45), Vec3(60, 0, 80), Vec3(-70, 0, 10)}) {
    SCOPED_TRACE(testing::Message() << other.x << ", " << other.z);
    target.transform().SetEulerAngles({other.x, 90, other.z});
    ASSERT_NEAR(target.transform().eulerAngles().y, 90, 1e-3f);
    engine.Frame(1.f / 60.f);
    Vec3 e = follower.transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 90, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    Vec3 p = follower.transform().position();
    EXPECT_NEAR(glm::length(p - Vec3(3, 1, -2)), 0, 1e-5f);
  }
}

// [SECTION] Net

// Child i takes vertex i, in the net object's space; children past the vertices keep their
// place, and a net with fewer children than vertices places what it has.
TEST_F(StadiumScripts, NetChildrenFollowTheClothVertices) {
  ClothDesc d;
  d.resolutionX = 4;
  d.resolutionY = 3;
  for (int children : {12 + 1, 5}) {
    SCOPED_TRACE(children);
    GameObject& net = scene().CreateObject("Net");
    net.transform().SetPosition({1, 0, -50});
    net.transform().SetEulerAngles({0, 180, 0});
    Cloth& cloth = net.AddComponent<Cloth>(d);
    for (int i = 0; i < children; ++i)
      scene().CreateObject("Knot", &net.transform()).transform().SetLocalPosition({9, 9, 9});
    auto& field = net.AddComponent<GoalField>();
    engine.RunFrames(10, 1.f / 60.f);
    ASSERT_EQ(field.vertices.size(), 12u);
    const auto& v = cloth.vertices();
    for (int i = 0; i < children; ++i) {
      Vec3 want = i < 12 ? v[size_t(i)] : Vec3(9, 9, 9);
      EXPECT_NEAR(glm::length(net.transform().GetChild(i)->localPosition() - want), 0, 1e-6f) << i;
    }
    Destroy(net);
    engine.Frame(1.f / 60.f);
  }
}

// A net with no cloth vertices to read (no cloth on its object) moves no child.
TEST_F(StadiumScripts, NetWithoutVerticesMovesNoChild) {
  GameObject& net = scene().CreateObject("Net");
  for (int i = 0; i < 3; ++i)
    scene().CreateObject("Knot", &net.transform()).transform().SetLocalPosition({float(i), 2, 0});
  auto& field = net.AddComponent<GoalField>();
  engine.RunFrames(5, 1.f / 60.f);
  EXPECT_TRUE(field.vertices.empty());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(net.transform().GetChild(i)->localPosition(), Vec3(float(i), 2, 0));
}

}  // namespace
}  // namespace sk
