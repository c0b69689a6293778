// The instant replay: the pictures of a goal's replay show the poses recorded in that shot,
// frame for frame at a third of the speed, from the side camera and then the net camera; and a
// match books the same shots on the same frames, with the same coins, with replays on or off.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "match/match_harness.h"
#include "match/match_moment.h"
#include "platform/render/render_backend.h"
#include "profile/profile.h"

namespace sk {
namespace {

// What each drawn picture showed: the posed transforms as drawn, the replay's state and the
// camera drawing it.
struct Picture {
  float time = 0;
  bool replaying = false;
  int shown = -1;
  ShotMoment moment = ShotMoment::None;
  std::string camera;
  ReplayPose pose;
};

class PictureLog : public RenderBackend {
 public:
  std::vector<Picture> pictures;
  bool keepPoses = true;
  void Render(Scene&, Scene&) override {
    MatchMoment* m = FindObjectOfType<MatchMoment>(true);
    if (!m) return;
    Picture p;
    p.time = Time::time();
    p.replaying = m->replaying();
    p.shown = m->replayShown();
    p.moment = m->lastMoment();
    if (Camera* c = Camera::Main()) p.camera = c->gameObject().name;
    if (keepPoses)
      for (Transform* t : m->PosedTransforms()) {
        p.pose.position.push_back(t->localPosition());
        p.pose.rotation.push_back(t->localRotation());
      }
    pictures.push_back(std::move(p));
  }
};

bool SamePose(const ReplayPose& a, const ReplayPose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

class InstantReplayTest : public MatchTest {
 protected:
  InstantReplayTest() : MatchTest(2) {}
  ~InstantReplayTest() override { MatchMoment::replaysOn = false; }
};

TEST_F(InstantReplayTest, AGoalsReplayDrawsItsRecordedPosesFrameForFrameFromTheSideAndTheNet) {
  MatchMoment::replaysOn = true;
  auto log = std::make_unique<PictureLog>();
  PictureLog& pictures = *log;
  engine.SetRenderer(std::move(log));
  Autoplay::SetEnabled(engine, true);
  Autoplay::Instance()->emit = [](const nlohmann::json&) {};
  Load("Offline");
  MatchMoment* moment = FindObjectOfType<MatchMoment>(true);
  ASSERT_NE(moment, nullptr);

  // Play until a goal's replay has run to its end, then look at its pictures at once, before
  // the next shot's recording starts.
  bool wasReplayingGoal = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        const bool now = moment->replaying() && moment->lastMoment() == ShotMoment::Goal;
        const bool ended = wasReplayingGoal && !moment->replaying();
        wasReplayingGoal = now;
        return ended;
      },
      300))
      << "no goal was replayed";

  const std::vector<ReplayPose>& recorded = moment->recordedPoses();
  ASSERT_FALSE(recorded.empty());
  // The live pictures of the shot, by their time.
  std::map<float, const Picture*> live;
  for (const Picture& p : pictures.pictures)
    if (!p.replaying) live[p.time] = &p;

  std::vector<const Picture*> replay;
  for (const Picture& p : pictures.pictures)
    if (p.replaying && p.time > recorded.front().time) replay.push_back(&p);
  ASSERT_GE(replay.size(), 60u) << "about a second of replay at least";

  int last = -1, run = 0;
  std::vector<std::string> cameras;
  for (size_t i = 0; i < replay.size(); ++i) {
    const Picture& p = *replay[i];
    ASSERT_GE(p.shown, 0);
    ASSERT_LT(p.shown, int(recorded.size()));
    // The picture shows the recorded pose, and that pose is what was drawn live at its frame.
    EXPECT_TRUE(SamePose(p.pose, recorded[size_t(p.shown)])) << "picture " << i;
    auto original = live.find(recorded[size_t(p.shown)].time);
    ASSERT_NE(original, live.end()) << "pose " << p.shown << " was never drawn live";
    EXPECT_TRUE(SamePose(original->second->pose, recorded[size_t(p.shown)])) << p.shown;
    // Frame for frame, each drawn three times: a third of the speed.
    if (last >= 0) {
      EXPECT_TRUE(p.shown == last || p.shown == last + 1) << last << " then " << p.shown;
      if (p.shown != last) {
        EXPECT_EQ(run, 3) << "pose " << last;
        run = 0;
      }
    }
    last = p.shown;
    ++run;
    if (cameras.empty() || cameras.back() != p.camera) cameras.push_back(p.camera);
  }
  EXPECT_EQ(cameras, (std::vector<std::string>{"ReplaySideCamera", "ReplayNetCamera"}));

  // The picture after the replay is the live match again, from the match camera.
  Frames(1);
  ASSERT_FALSE(pictures.pictures.back().replaying);
  EXPECT_EQ(pictures.pictures.back().camera, "Main Camera");
}

// A whole autoplay match: its lines, the frames its shots were booked and its status changed
// on, and the stored profile.
struct Played {
  std::vector<nlohmann::json> lines;
  std::vector<std::pair<int64_t, int>> bookings, statuses;
  nlohmann::json profile;
  int replays = 0;
};

Played Play(const std::string& scene, bool replays) {
  Played out;
  Engine engine(EngineDesc{5});
  auto s = std::make_unique<MemoryStore>();
  MemoryStore& store = *s;
  engine.SetStore(std::move(s));
  store.SetInt("money", 10);
  content::RegisterMatchScenes(engine.scenes());
  auto log = std::make_unique<PictureLog>();
  log->keepPoses = false;
  engine.SetRenderer(std::move(log));
  MatchMoment::replaysOn = replays;
  bool done = false;
  Autoplay::SetEnabled(engine, true);
  Autoplay::Instance()->emit = [&](const nlohmann::json& j) { out.lines.push_back(j); };
  Autoplay::Instance()->onResult = [&] { done = true; };
  engine.LoadSceneNow(scene);
  engine.Frame(kFrame);
  MatchMoment* moment = FindObjectOfType<MatchMoment>(true);
  int shots = -1, status = -1;
  for (int i = 0; i < 900 * 60 && !done; ++i) {
    engine.Frame(kFrame);
    Offline* o = Offline::Instance();
    if (!o) continue;
    if (o->totalShoot != shots) out.bookings.emplace_back(engine.frameCount, shots = o->totalShoot);
    if (int(o->status) != status)
      out.statuses.emplace_back(engine.frameCount, status = int(o->status));
  }
  out.profile = Profile(store).ToJson();
  out.replays = moment ? moment->replayCount() : 0;
  MatchMoment::replaysOn = false;
  return out;
}

class ReplaysOnOffTest : public ::testing::TestWithParam<const char*> {
 protected:
  ReplaysOnOffTest() { Log::SetQuiet(true); }
  ~ReplaysOnOffTest() override { Log::SetQuiet(false); }
};

TEST_P(ReplaysOnOffTest, BookingTimingsAndCoinsAreTheSameWithReplaysOnAndOff) {
  const Played off = Play(GetParam(), false);
  const Played on = Play(GetParam(), true);
  ASSERT_FALSE(off.lines.empty());
  EXPECT_EQ(off.lines.back()["event"], "result");
  EXPECT_EQ(off.replays, 0);
  EXPECT_GT(on.replays, 0) << "a goal or a save was replayed";
  EXPECT_EQ(on.lines, off.lines);
  EXPECT_EQ(on.bookings, off.bookings);
  EXPECT_EQ(on.statuses, off.statuses);
  EXPECT_EQ(on.profile, off.profile);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReplaysOnOffTest,
                         ::testing::Values("Offline", "Offline 1", "Freekick", "Test yourself"),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::erase(n, ' ');
                           return n;
                         });

}  // namespace
}  // namespace sk
