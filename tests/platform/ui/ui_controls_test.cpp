// Values of the slider and the stick, and a scroll view's content set by code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/ui_fixture.h"

namespace sk::test {
namespace {

TEST_F(UiFixture, SliderValueStaysInItsRangeAndNotifiesOnlyChanges) {
  GameObject& g = Panel("Curve", {100, 100}, {400, 40});
  auto& slider = g.AddComponent<Slider>();
  GameObject& fill = Box("Fill", {0, 0}, {0, 0}, &g);
  fill.GetComponent<RectTransform>()->Stretch();
  slider.fillRect = fill.GetComponent<RectTransform>();
  slider.SetRange(-1.7f, 1.7f);
  std::vector<float> heard;
  slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float set, expect;
    bool notifies;
  } cases[] = {
      {0.5f, 0.5f, true},    {0.5f, 0.5f, false},  // the same value is no change
      {9.f, 1.7f, true},     {1.8f, 1.7f, false},  // clamped to the top, still the top
      {-100.f, -1.7f, true}, {nan, -1.7f, false},  // NaN from outside changes nothing
      {0.f, 0.f, true},
  };
  for (const Case& c : cases) {
    size_t before = heard.size();
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expect) << "set " << c.set;
    EXPECT_EQ(heard.size() - before, c.notifies ? 1u : 0u) << "set " << c.set;
  }
  EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.5f) << "the fill follows the value";

  slider.SetValueWithoutNotify(1.f);
  EXPECT_FLOAT_EQ(slider.value(), 1.f);
  size_t before = heard.size();
  slider.SetRange(-0.3f, 0.3f);  // weaker shoes: the value is pulled in, and that is heard
  EXPECT_FLOAT_EQ(slider.value(), 0.3f);
  ASSERT_EQ(heard.size(), before + 1);
  EXPECT_FLOAT_EQ(heard.back(), 0.3f);

  slider.interactable = false;
  Down({110, 120});
  Up({110, 120});
  Frame();
  EXPECT_FLOAT_EQ(slider.value(), 0.3f) << "a slider that is not interactable ignores the pointer";
}

TEST_F(UiFixture, JoystickDirectionStaysInTheUnitCircleAndResetCentres) {
  GameObject& g = Panel("Stick", {100, 100}, {300, 300});
  auto& stick = g.AddComponent<Joystick>();
  GameObject& knob = Box("Knob", {0, 0}, {0, 0}, &g);
  knob.GetComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
  stick.handle = knob.GetComponent<RectTransform>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Vec2 set, expect;
  } cases[] = {
      {{0.3f, -0.4f}, {0.3f, -0.4f}},
      {{2, 0}, {1, 0}},
      {{0, -5}, {0, -1}},
      {{1, 1}, {0.70710678f, 0.70710678f}},
      {{-3, 4}, {-0.6f, 0.8f}},
      {{nan, 0.5f}, {0, 0.5f}},
      {{inf, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    stick.SetDirection(c.set);
    EXPECT_NEAR(stick.Horizontal(), c.expect.x, 1e-5) << c.set.x << "," << c.set.y;
    EXPECT_NEAR(stick.Vertical(), c.expect.y, 1e-5) << c.set.x << "," << c.set.y;
    EXPECT_LE(glm::length(stick.Direction()), 1 + 1e-5f);
    EXPECT_NEAR(glm::distance(stick.handle->anchoredPosition, c.expect * 150.f), 0, 1e-3)
        << "the knob sits at direction x radius";
  }
  stick.ResetToCenter();
  EXPECT_EQ(stick.Direction(), Vec2(0));
  EXPECT_EQ(stick.handle->anchoredPosition, Vec2(0));

  // A smaller handle range reaches the rim sooner.
  stick.handleRange = 0.5f;
  Down({250 + 75, 250});
  Frame();
  EXPECT_NEAR(stick.Horizontal(), 1, 1e-5);
  Up({250 + 75, 250});
  Frame();
}

// The leaderboard's list: a row container hanging from the top of the view whose height and
// anchored position the game sets.
TEST_F(UiFixture, ScrollContentHeightAndPositionSetByCodeStick) {
  GameObject& view = Panel("View", {100, 100}, {600, 500});
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& rows = Box("Rows", {0, 0}, {0, 0}, &view);
  auto* rt = rows.GetComponent<RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 300};
  scroll.content = rt;

  // The player scrolls somewhere first.
  rt->SetSizeWithCurrentAnchors(1, 20 * 81.f);
  Down({400, 300});
  Move({400, 500});
  Up({400, 500});
  Frame();
  ASSERT_NE(rt->anchoredPosition.y, 0);

  struct Case {
    int items;
  } cases[] = {{20}, {3}, {0}};  // taller than the view, shorter than it, empty
  for (const Case& c : cases) {
    rt->SetSizeWithCurrentAnchors(1, float(c.items) * 81.f);
    rt->anchoredPosition = {0, 0};
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(rt->rectSize().y, float(c.items) * 81.f) << c.items;
    EXPECT_FLOAT_EQ(rt->rectSize().x, 600) << "the width stays as it was";
    EXPECT_EQ(rt->anchoredPosition, Vec2(0)) << c.items;
    EXPECT_FLOAT_EQ(rt->CanvasRect().y + rt->CanvasRect().height, 600) << "the list shows its top";
  }
}

}  // namespace
}  // namespace sk::test
