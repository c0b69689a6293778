// The comfort settings of the profile: "largeText" draws every word of the match's UI a size
// larger, and "reducedMotion" holds the penalty intro on one still shot instead of the flight.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/intro_camera.h"
#include "match/match_harness.h"
#include "platform/ui/ui.h"

namespace sk {
namespace {

class ReadabilityTest : public MatchTest {
 protected:
  void TearDown() override { Text::SetGlobalScale(1); }
  /// The hint under the striker's controls: its tallest glyph once laid out.
  float HintGlyphHeight() {
    Text* hint =
        ctl().detectFootballer->transform().GetChild(0)->gameObject().GetComponentInChildren<Text>(
            true);
    EXPECT_NE(hint, nullptr);
    if (!hint) return 0;
    hint->Layout();
    float tallest = 0;
    for (const PlacedGlyph& g : hint->glyphs()) tallest = std::max(tallest, g.rect.height);
    return tallest;
  }
};

TEST_F(ReadabilityTest, LargeTextGrowsEveryWordOfTheUi) {
  Load("Offline");
  EXPECT_FLOAT_EQ(Text::globalScale(), 1);
  const float normal = HintGlyphHeight();
  ASSERT_GT(normal, 0);
  store->SetInt("largeText", 1);
  Load("Offline");
  EXPECT_GT(Text::globalScale(), 1.2f);
  EXPECT_NEAR(HintGlyphHeight(), normal * Text::globalScale(), normal * 0.1f);
  // Off again, the next scene has the designed sizes.
  store->SetInt("largeText", 0);
  Load("Offline");
  EXPECT_FLOAT_EQ(Text::globalScale(), 1);
}

TEST_F(ReadabilityTest, ReducedMotionHoldsTheIntroStill) {
  for (int reduced : {0, 1}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "fly-over");
    store->SetInt("reducedMotion", reduced);
    Load("Offline 1");
    Transform& cam = ctl().animCam->transform();
    Step(0.5);
    const Vec3 early = cam.position();
    Step(4);
    const Vec3 later = cam.position();
    if (reduced) {
      EXPECT_LT(glm::length(later - early), 1e-3f);
    } else {
      EXPECT_GT(glm::length(later - early), 5);
    }
  }
}

}  // namespace
}  // namespace sk
