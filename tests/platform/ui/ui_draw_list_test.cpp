// What the UI hands the renderer: quads in screen pixels, in draw order, with sprite uvs,
// fills, turns, nine-slices, masks and text glyphs.
#include "platform/ui/ui_draw_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/font.h"
#include "support/ui_fixture.h"

namespace sk::test {
namespace {

// Allows a hundredth of a pixel. For uvs the same tolerance is one percent of the texture, so it
// tells quarters and halves apart but not single texels of a large atlas.
void ExpectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-2) << what;
  EXPECT_NEAR(a.y, b.y, 1e-2) << what;
}

class UiDrawListTest : public UiFixture {
 public:
  // Sets the screen size before building and passes the same numbers on, so that layout and output
  // agree. At 1920 x 1080 a canvas pixel is a screen pixel, which is why those tests write
  // expected heights as 1080 minus the canvas y.
  UiDrawList Build(int w = 1280, int h = 720) {
    Camera::SetScreenSize(w, h);
    return BuildUiDrawList(scene(), engine.scenes().PersistentScene(), w, h);
  }
  SpritePtr MakeSprite(int w, int h, Rect uv = {0, 0, 1, 1}) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::make_shared<Texture>(w, h);
    s->uv = uv;
    return s;
  }
};

TEST_F(UiDrawListTest, AnchorsPivotAndCanvasScalePlaceTheQuad) {
  // 1280 x 720 is two thirds of the reference: canvas pixels scale by 2/3 and y flips.
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec2 topLeft, bottomRight;  // expected, screen pixels
  } cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {300, 150},
       {540, 310},
       {740, 410}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {30, 60}, {150, 90}, {20, 620}, {120, 680}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {300, 300}, {1060, 20}, {1260, 220}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-60, -60},
       {20, 20},
       {1260, 700}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {0, 620}, {1280, 720}},
  };
  // Worked example, the bottom-left corner: the box spans 30..180 x 60..150 on the canvas, which
  // scales to 20..120 x 40..100. Flipping y gives 720 - 100 = 620 for the top and 720 - 40 = 680
  // for the bottom.
  for (const Case& c : cases) {
    GameObject& g = Box(c.name, {0, 0}, {0, 0});
    auto* rt = g.GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    g.AddComponent<Image>().color = Color::Hex(0x336699);
    UiDrawList list = Build();
    ASSERT_EQ(list.size(), 1u) << c.name;
    const UiQuad& q = list[0];
    // Corners run clockwise on screen from the top left: 0 top left, 1 top right, 2 bottom right,
    // 3 bottom left. The later tests index corners and uvs by this order.
    ExpectNear(q.corners[0], c.topLeft, c.name);
    ExpectNear(q.corners[2], c.bottomRight, c.name);
    ExpectNear(q.corners[1], {c.bottomRight.x, c.topLeft.y}, c.name);
    ExpectNear(q.corners[3], {c.topLeft.x, c.bottomRight.y}, c.name);
    EXPECT_EQ(q.texture, nullptr);
    EXPECT_EQ(q.color, Color::Hex(0x336699));
    // The object stays in the scene, so it has to be hidden or the next case would find two quads
    // in the list.
    g.SetActive(false);
  }
}

TEST_F(UiDrawListTest, ChildrenFollowTheirParentsRectangle) {
  // The panel's top right is (1200, 700) on the canvas. The child's anchor and pivot are both its
  // own top right, so it spans 1100..1200 x 650..700. The panel has no image, which leaves the
  // child as the single quad.
  GameObject& panel = Box("Panel", {600, 300}, {600, 400});
  GameObject& child = Panel("Child", {0, 0}, {0, 0}, &panel);
  child.GetComponent<RectTransform>()->Set({1, 1}, {1, 1}, {0, 0}, {100, 50});
  UiDrawList list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 1u);
  ExpectNear(list[0].corners[0], {1100, 1080 - 700}, "hangs from the panel's top right");
  ExpectNear(list[0].corners[2], {1200, 1080 - 650}, "hangs from the panel's top right");
  EXPECT_EQ(child.GetComponent<RectTransform>()->CanvasRect().x, 1100);
}

TEST_F(UiDrawListTest, SpriteUvsFillsAndAspect) {
  GameObject& g = Box("Bar", {100, 100}, {400, 100});
  Image& img = g.AddComponent<Image>();
  img.sprite = MakeSprite(64, 32, {0.5f, 0.25f, 0.5f, 0.5f});
  UiDrawList list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].texture, img.sprite->texture.get());
  EXPECT_FALSE(list[0].alphaTexture);
  ExpectNear(list[0].uvs[0], {0.5f, 0.25f}, "top-left uv");
  ExpectNear(list[0].uvs[2], {1.0f, 0.75f}, "bottom-right uv");

  img.type = ImageType::Filled;
  // A quarter of the 400 pixel width is 100. The uvs are cut in the same proportion, so the right
  // edge lands at 0.5 + 0.25 * 0.5 = 0.625 and the sprite is cropped, not squeezed.
  img.fillAmount = 0.25f;
  list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].corners[1].x - list[0].corners[0].x, 100, 1e-3);
  ExpectNear(list[0].uvs[1], {0.625f, 0.25f}, "filled uv");

  img.fillMethod = FillMethod::Vertical;
  // The bottom edge stays at 1080 - 100 = 980 and the top drops to 930. Since v grows downwards,
  // the top edge now samples 0.25 + 0.5 * 0.5 = 0.5.
  img.fillAmount = 0.5f;
  list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 1u);
  ExpectNear(list[0].corners[3], {100, 980}, "grows from the bottom");
  ExpectNear(list[0].corners[0], {100, 930}, "half the height");
  ExpectNear(list[0].uvs[0], {0.5f, 0.5f}, "the lower half of the sprite");

  img.fillAmount = 0;
  EXPECT_TRUE(Build(1920, 1080).empty()) << "an empty fill draws nothing";
  img.fillAmount = 7;  // out of range counts as full
  EXPECT_NEAR(Build(1920, 1080)[0].corners[0].y, 880, 1e-3);

  img.type = ImageType::Simple;
  img.sprite = MakeSprite(100, 100);
  // The largest square that fits in 400 x 100 is 100 x 100. Centred, it leaves 150 pixels on each
  // side and so starts at x = 250.
  img.preserveAspect = true;
  list = Build(1920, 1080);
  ExpectNear(list[0].corners[0], {250, 880}, "a square sprite in a wide box");
  ExpectNear(list[0].corners[2], {350, 980}, "a square sprite in a wide box");
}

TEST_F(UiDrawListTest, ZRotationTurnsTheQuadAndItsChildrenAboutThePivot) {
  GameObject& wheel = Panel("Wheel", {0, 0}, {0, 0});
  wheel.GetComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  GameObject& sector = Panel("Sector", {0, 0}, {0, 0}, &wheel);
  sector.GetComponent<RectTransform>()->Set({1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
  wheel.transform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_NEAR(wheel.GetComponent<RectTransform>()->rotationZ(), 90, 1e-3);
  UiDrawList list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 2u);
  // Counter-clockwise on screen: the wheel's top-left corner swings to the bottom left.
  ExpectNear(list[0].corners[0], {960 - 100, 540 + 200}, "turned top-left");
  // The top-left corner lies at (-200, 100) from the pivot with y up, and a quarter turn takes it
  // to (-100, -200). The bottom-right corner is its mirror image through the pivot.
  ExpectNear(list[0].corners[2], {960 + 100, 540 - 200}, "turned bottom-right");
  // The sector at the wheel's right edge now sits at its top.
  Vec2 centre = (list[1].corners[0] + list[1].corners[2]) * 0.5f;
  ExpectNear(centre, {960, 540 - 200}, "the child turns with its parent");

  // Four whole turns drop out of -1470 and leave -30. The result keeps its sign here, unlike
  // eulerAngles(), which would read 330.
  wheel.transform().SetLocalEulerAngles({0, 0, -1440 - 30});
  EXPECT_NEAR(wheel.GetComponent<RectTransform>()->rotationZ(), -30, 1e-3);
}

TEST_F(UiDrawListTest, DrawOrderIsSortingOrderThenHierarchy) {
  GameObject& a = Panel("A", {0, 0}, {10, 10});
  GameObject& a1 = Panel("A1", {0, 0}, {10, 10}, &a);
  Panel("B", {0, 0}, {10, 10});
  GameObject& overlay = scene().CreateObject("Overlay");
  overlay.AddComponent<Canvas>().sortingOrder = -1;  // created last, drawn first
  GameObject& o = Panel("O", {0, 0}, {10, 10}, &overlay);
  const Color colours[] = {Color::Hex(0x000001), Color::Hex(0x000002), Color::Hex(0x000003),
                           Color::Hex(0x000004)};
  o.GetComponent<Image>()->color = colours[0];
  a.GetComponent<Image>()->color = colours[1];
  a1.GetComponent<Image>()->color = colours[2];
  // Looked up by path because no reference to B was kept. The colours number the expected order: O
  // from the canvas sorted at -1, then A, its child A1, and A's later sibling B.
  scene().Find("Canvas/B")->GetComponent<Image>()->color = colours[3];
  UiDrawList list = Build();
  ASSERT_EQ(list.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list[size_t(i)].color, colours[i]) << i;
}

TEST_F(UiDrawListTest, HiddenThingsDrawNothing) {
  Panel("Shown", {0, 0}, {10, 10});
  Panel("Inactive", {0, 0}, {10, 10}).SetActive(false);
  Panel("Disabled", {0, 0}, {10, 10}).GetComponent<Image>()->SetEnabled(false);
  Panel("Clear", {0, 0}, {10, 10}).GetComponent<Image>()->SetAlpha(0);
  GameObject& parent = Box("Parent", {0, 0}, {10, 10});
  Panel("UnderInactive", {0, 0}, {10, 10}, &parent);
  parent.SetActive(false);
  // Still one quad, from "Shown". UnderInactive is active itself and is hidden through its parent.
  EXPECT_EQ(Build().size(), 1u);
  GameObject& off = scene().CreateObject("OffCanvas");
  off.AddComponent<Canvas>().SetEnabled(false);
  Panel("OnDisabledCanvas", {0, 0}, {10, 10}, &off);
  EXPECT_EQ(Build().size(), 1u);
  canvas->SetEnabled(false);
  EXPECT_TRUE(Build().empty());
}

TEST_F(UiDrawListTest, NineSliceKeepsItsCorners) {
  GameObject& g = Box("Rounded", {100, 100}, {500, 200});
  Image& img = g.AddComponent<Image>();
  img.sprite = MakeSprite(64, 64);
  img.type = ImageType::Sliced;
  img.border = {16, 16, 16, 16};
  img.borderScale = 2;  // 32 canvas pixels per corner
  // The slices come row by row from the bottom left, so index 0 is that corner and index 4 the
  // centre. A border of 16 in a 64 texel sprite covers 0.25 of the uv range, whatever borderScale
  // makes of its size on screen.
  UiDrawList list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 9u);
  const UiQuad& bottomLeft = list[0];
  EXPECT_NEAR(bottomLeft.corners[1].x - bottomLeft.corners[0].x, 32, 1e-3);
  EXPECT_NEAR(bottomLeft.corners[3].y - bottomLeft.corners[0].y, 32, 1e-3);
  ExpectNear(bottomLeft.uvs[0], {0, 0.75f}, "the sprite's bottom-left corner");
  ExpectNear(bottomLeft.uvs[2], {0.25f, 1}, "the sprite's bottom-left corner");
  const UiQuad& centre = list[4];
  EXPECT_NEAR(centre.corners[1].x - centre.corners[0].x, 500 - 64, 1e-3);
  // Smaller than its corners: they shrink together instead of overlapping, and the edges
  // and centre, now empty, draw nothing.
  g.GetComponent<RectTransform>()->sizeDelta = {40, 40};
  // Two corners of 32 need 64 pixels but 40 are there, so each shrinks to 20 and nothing is left
  // between them.
  list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 4u);
  for (const UiQuad& q : list) {
    EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 20, 1e-3);
    EXPECT_NEAR(q.corners[3].y - q.corners[0].y, 20, 1e-3);
  }
}

TEST_F(UiDrawListTest, MasksCutQuadsAndTheirUvs) {
  GameObject& view = Box("View", {100, 100}, {200, 200});
  view.AddComponent<RectMask>();
  // On the canvas the row spans 200..400 x 150..250 and the mask ends at x = 300. Cutting the quad
  // there must cut u at 0.5 as well, or the whole sprite would be squeezed into the visible half.
  GameObject& row = Panel("Row", {100, 50}, {200, 100}, &view);  // half sticks out right
  row.GetComponent<Image>()->sprite = MakeSprite(8, 8);
  Panel("Gone", {300, 300}, {50, 50}, &view);
  UiDrawList list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 1u);
  ExpectNear(list[0].corners[0], {200, 1080 - 250}, "clipped top-left");
  ExpectNear(list[0].corners[2], {300, 1080 - 150}, "clipped at the mask's right edge");
  ExpectNear(list[0].uvs[2], {0.5f, 1}, "half the texture");
}

TEST_F(UiDrawListTest, TextDrawsGlyphsFromTheAtlasAndBoxesForMissingOnes) {
  GameObject& g = Box("Label", {100, 100}, {800, 100});
  Text& t = g.AddComponent<Text>();
  t.text = "Gol! \U0010FFFF";
  t.color = Color::Hex(0xFFCC00);
  UiDrawList list = Build(1920, 1080);
  ASSERT_EQ(list.size(), 5u);  // four glyphs and a box; the blank draws nothing
  for (const UiQuad& q : list) {
    EXPECT_TRUE(q.alphaTexture);
    EXPECT_EQ(q.texture, Font::Get().atlas().get());
    EXPECT_EQ(q.color, Color::Hex(0xFFCC00));
  }
  EXPECT_EQ(t.missingGlyphs(), 1);
  // The atlas holds coverage, one byte a pixel: the box's quad samples lit texels.
  const UiQuad& box = list.back();
  // The missing character comes last in the string, so its box is the last quad. Its top edge is
  // part of the drawn outline, whereas the middle of the box could be blank.
  Vec2 uv = (box.uvs[0] + box.uvs[1]) * 0.5f;  // middle of the top edge
  const Texture& atlas = *box.texture;
  EXPECT_EQ(atlas.format(), PixelFormat::R8);
  EXPECT_EQ(atlas.pixels().size(), size_t(atlas.width()) * size_t(atlas.height()));
  // Truncating to int gives the texel at the edge itself; the extra row steps down into the glyph.
  Color texel =
      atlas.GetPixel(int(uv.x * float(atlas.width())), int(uv.y * float(atlas.height())) + 1);
  EXPECT_GT(texel.r, 0.5f);
}

}  // namespace
}  // namespace sk::test
