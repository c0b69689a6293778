// Each shot's moment: the banner in the player's words, the crowd's roar or groan and the camera
// punch, shown inside the turn's wait and gone before the booking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay.h"
#include "match/match_harness.h"
#include "match/match_moment.h"
#include "platform/audio/audio_system.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace sk {
namespace {

struct MomentCase {
  const char* scene;
  int language;
  const char* goal;
  const char* noGoal[2];  // saved, missed
};

class MomentTest : public MatchTest, public ::testing::WithParamInterface<MomentCase> {
 protected:
  MomentTest() : MatchTest(3) {}
};

TEST_P(MomentTest, EveryBookedShotHadItsBannerInThePlayersWords) {
  const MomentCase& c = GetParam();
  store->SetInt("language", c.language);
  std::vector<nlohmann::json> lines;
  bool done = false;
  Autoplay::SetEnabled(engine, true);
  Autoplay::Instance()->emit = [&](const nlohmann::json& j) { lines.push_back(j); };
  Autoplay::Instance()->onResult = [&] { done = true; };
  Load(c.scene);

  MatchMoment* moment = FindObjectOfType<MatchMoment>(true);
  ASSERT_NE(moment, nullptr);
  GameObject& banner = Find("Banner");
  Text* text = banner.GetComponentInChildren<Text>(true);
  ASSERT_NE(text, nullptr);

  // What the banner said for each shot, in order, and the narrowest field of view seen.
  std::vector<std::string> said;
  int lastCount = 0;
  float narrowest = 1e9f, base = ctl().camera ? ctl().camera->fieldOfView : 0;
  bool bannerAtBooking = false;
  int booked = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (moment->momentCount() != lastCount) {
          lastCount = moment->momentCount();
          said.push_back(text->text);
        }
        if (ctl().totalShoot != booked) {
          booked = ctl().totalShoot;
          bannerAtBooking = bannerAtBooking || banner.activeSelf();
        }
        if (moment->moment() != ShotMoment::None && ctl().camera)
          narrowest = std::min(narrowest, ctl().camera->fieldOfView);
        return done;
      },
      900));
  ASSERT_GE(lines.size(), 2u);
  const int shots = lines.back()["shots"];
  EXPECT_FALSE(bannerAtBooking) << "the banner is gone before the curtain books the shot";

  // A moment per shot, except a goal called after a save or a miss, which adds one; the last
  // word of each shot matches how it was booked.
  ASSERT_GE(int(said.size()), shots);
  size_t k = 0;
  for (int i = 0; i < shots; ++i) {
    const bool goal = lines[size_t(i)]["goal"];
    if (goal) {
      while (k < said.size() && said[k] != c.goal) ++k;
      ASSERT_LT(k, said.size()) << "shot " << i + 1 << " was a goal with no goal banner";
    } else {
      ASSERT_LT(k, said.size());
      EXPECT_TRUE(said[k] == c.noGoal[0] || said[k] == c.noGoal[1]) << said[k];
    }
    ++k;
  }
  EXPECT_LT(narrowest, base) << "the camera punched in";

  // The crowd roars at a goal and groans at a save or a miss, on the moment's own source.
  int roars = 0, groans = 0;
  for (const AudioPlayRecord& r : engine.audio().records()) {
    if (r.source != "MomentCrowd") continue;
    roars += r.clip == "Roar";
    groans += r.clip == "Groan";
  }
  int goals = 0;
  for (int i = 0; i < shots; ++i) goals += lines[size_t(i)]["goal"].get<bool>();
  EXPECT_EQ(groans > 0, goals < shots) << groans << " groans";
  if (std::string(c.scene) == "Offline" || std::string(c.scene) == "Test yourself") {
    EXPECT_EQ(roars > 0, goals > 0) << roars << " roars";  // no cheer of the controller's there
  }
}

INSTANTIATE_TEST_SUITE_P(
    ScenesAndWords, MomentTest,
    ::testing::Values(MomentCase{"Offline", 1, "GOAL!", {"SAVED!", "MISSED!"}},
                      MomentCase{"Offline 1", 2, "TOR!", {"GEHALTEN!", "VERSCHOSSEN!"}},
                      MomentCase{"Freekick", 0, "GOL!", {"KURTARDI!", "KAÇTI!"}},
                      MomentCase{"Test yourself", 3, "ГОЛ!", {"ОТБИТ!", "МИМО!"}}),
    [](const auto& info) {
      std::string n = info.param.scene;
      std::erase(n, ' ');
      return n;
    });

}  // namespace
}  // namespace sk
