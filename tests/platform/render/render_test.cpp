// The GL renderer, drawn offscreen and read back pixel by pixel. Every case runs on both
// contexts the game can get: OpenGL 3.3 core and OpenGL ES 3.0.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/asset/primitives.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "support/offscreen_window.h"

namespace sk {
namespace {

constexpr int kW = 96;
constexpr int kH = 64;
constexpr float kTol = 3.f / 255.f;

void ExpectColor(Color got, Color want, float tol = kTol) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
}

std::string ApiName(const ::testing::TestParamInfo<GlApi>& info) {
  return info.param == GlApi::Es ? "GLES3" : "GL33";
}

class RenderTest : public ::testing::TestWithParam<GlApi> {
 protected:
  void SetUp() override {
    if (!window.Open(kW, kH, GetParam())) GTEST_SKIP() << window.Missing();
    renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer->ok());
    ASSERT_EQ(renderer->gles(), GetParam() == GlApi::Es);
    GameObject& cam = scene().CreateObject("Camera");
    camera = &cam.AddComponent<Camera>();
    camera->backgroundColor = Color::Black();
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 1000;
  }
  void TearDown() override { renderer.reset(); }  // its GL objects go before the context

  Scene& scene() { return engine.scenes().ActiveScene(); }

  MeshRenderer& Add(MeshPtr mesh, MaterialPtr mat, Vec3 pos, Vec3 euler = Vec3(0)) {
    GameObject& g = scene().CreateObject("Item");
    g.transform().SetPosition(pos);
    g.transform().SetEulerAngles(euler);
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.sharedMaterials.push_back(std::move(mat));
    return r;
  }

  static MaterialPtr Mat(const char* shader, Color c) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    return m;
  }

  RgbImage Draw() {
    renderer->Render(scene(), engine.scenes().PersistentScene());
    return window->ReadPixels();
  }

  Color ColorAtWorld(const RgbImage& img, Vec3 world) {
    Vec3 s = camera->WorldToScreenPoint(world);
    return img.At(int(s.x), int(s.y));
  }

  sk::testing::OffscreenWindow window;  // declared first, so it goes last
  Engine engine;
  std::unique_ptr<GlRenderer> renderer;
  Camera* camera = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Contexts, RenderTest, ::testing::Values(GlApi::Core, GlApi::Es), ApiName);

TEST_P(RenderTest, ClearsToTheCameraBackgroundOrTheSkyWithoutACamera) {
  camera->backgroundColor = Color(0.2f, 0.4f, 0.6f);
  ExpectColor(Draw().At(5, 5), Color(0.2f, 0.4f, 0.6f));
  camera->SetEnabled(false);
  scene().renderSettings.skyColor = Color(0.8f, 0.1f, 0.3f);
  ExpectColor(Draw().At(5, 5), Color(0.8f, 0.1f, 0.3f));
}

// The field of view is vertical, in degrees: a quad half as tall as the view at its distance
// covers the middle half of the rows, whatever the width; the clip planes bound what draws.
TEST_P(RenderTest, CameraFieldOfViewIsVerticalAndClipPlanesCut) {
  auto& quad = Add(CreateQuad({1, 1}), Mat("Unlit", Color::White()), {0, 0, 10});
  for (float fov : {32.f, 60.f, 90.f}) {
    SCOPED_TRACE("fov " + std::to_string(fov));
    camera->fieldOfView = fov;
    float viewHeight = 2 * 10 * std::tan(fov * 0.5f * kDeg2Rad);
    quad.transform().SetLocalScale({2, viewHeight * 0.5f, 1});
    RgbImage img = Draw();
    EXPECT_EQ(img.At(kW / 2, kH * 23 / 100), Color::Black());
    EXPECT_EQ(img.At(kW / 2, kH * 27 / 100), Color::White());
    EXPECT_EQ(img.At(kW / 2, kH * 73 / 100), Color::White());
    EXPECT_EQ(img.At(kW / 2, kH * 77 / 100), Color::Black());
  }
  quad.transform().SetLocalScale({4, 4, 1});
  struct Case {
    float nearPlane, farPlane;
    bool drawn;
  };
  for (Case c : {Case{0.1f, 1000, true}, Case{0.1f, 9, false}, Case{11, 1000, false}}) {
    camera->nearClipPlane = c.nearPlane;
    camera->farClipPlane = c.farPlane;
    EXPECT_EQ(Draw().At(kW / 2, kH / 2), c.drawn ? Color::White() : Color::Black())
        << "near " << c.nearPlane << ", far " << c.farPlane;
  }
}

// A white wall 50 m ahead, seen through each fog mode: the fog factor f is the share of the
// wall's own colour left, so the pixel is fog + (white - fog) * f.
TEST_P(RenderTest, FogModesBlendADistantPixelTowardsTheFogColour) {
  Add(CreateQuad({400, 400}), Mat("Unlit", Color::White()), {0, 0, 50});
  const Color fog(0.2f, 0.4f, 0.8f);
  struct Case {
    const char* name;
    bool on;
    FogMode mode;
    float density, start, end;
    float factor;  // expected share of the wall's colour at 50 m
  };
  const Case cases[] = {
      {"none", false, FogMode::Linear, 0.02f, 0, 100, 1.f},
      {"linear", true, FogMode::Linear, 0, 0, 100, 0.5f},
      {"linear, wall past the end", true, FogMode::Linear, 0, 10, 40, 0.f},
      {"linear, wall before the start", true, FogMode::Linear, 0, 60, 200, 1.f},
      {"exponential", true, FogMode::Exponential, 0.02f, 0, 0, std::exp(-1.f)},
      {"exponential squared", true, FogMode::ExponentialSquared, 0.01f, 0, 0, std::exp(-0.25f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSettings& rs = scene().renderSettings;
    rs.fog = c.on;
    rs.fogMode = c.mode;
    rs.fogColor = fog;
    rs.fogDensity = c.density;
    rs.fogStartDistance = c.start;
    rs.fogEndDistance = c.end;
    Color want = Lerp(fog, Color::White(), c.factor);
    ExpectColor(Draw().At(kW / 2, kH / 2), want, 5.f / 255.f);
  }
}

TEST_P(RenderTest, FogThickensWithDistance) {
  RenderSettings& rs = scene().renderSettings;
  rs.fog = true;
  rs.fogMode = FogMode::ExponentialSquared;
  rs.fogDensity = 0.02f;
  rs.fogColor = Color(0, 0, 1);
  // A near wall on the left, a far one on the right.
  Add(CreateQuad({10, 10}), Mat("Unlit", Color(1, 0, 0)), {-5, 0, 10});
  Add(CreateQuad({100, 100}), Mat("Unlit", Color(1, 0, 0)), {50, 0, 100});
  RgbImage img = Draw();
  Color nearPx = ColorAtWorld(img, {-3, 0, 10});
  Color farPx = ColorAtWorld(img, {30, 0, 100});
  EXPECT_GT(nearPx.r, farPx.r);
  EXPECT_LT(nearPx.b, farPx.b);
}

// Lighting depends on winding and normals: the side of a quad facing the sun is lit, the
// other only gets ambient, whichever way the quad is turned or mirrored.
TEST_P(RenderTest, LitSurfacesFacingTheSunAreBrighter) {
  RenderSettings& rs = scene().renderSettings;
  rs.ambientLight = Color(0.2f, 0.2f, 0.2f);
  rs.sunColor = Color::White();
  rs.sunIntensity = 0.6f;
  auto& quad = Add(CreateQuad({20, 20}), Mat("Lit", Color::White()), {0, 0, 10});
  struct Case {
    const char* name;
    Vec3 euler, scale, sunTravels;
    float expected;
  };
  const Case cases[] = {
      {"front to camera, sun from behind the camera", {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, 0.8f},
      {"front to camera, sun from behind the quad", {0, 0, 0}, {1, 1, 1}, {0, 0, -1}, 0.2f},
      {"back to camera, sun from behind the camera", {0, 180, 0}, {1, 1, 1}, {0, 0, 1}, 0.8f},
      {"back to camera, sun from behind the quad", {0, 180, 0}, {1, 1, 1}, {0, 0, -1}, 0.2f},
      {"mirrored, sun from behind the camera", {0, 0, 0}, {-1, 1, 1}, {0, 0, 1}, 0.8f},
      {"mirrored, sun from behind the quad", {0, 0, 0}, {-1, 1, 1}, {0, 0, -1}, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quad.transform().SetEulerAngles(c.euler);
    quad.transform().SetLocalScale(c.scale);
    rs.sunDirection = c.sunTravels;
    float v = c.expected;
    ExpectColor(Draw().At(kW / 2, kH / 2), Color(v, v, v));
  }
}

TEST_P(RenderTest, MaterialInstanceChangeLeavesOtherRenderersAlone) {
  auto shared = Mat("Unlit", Color::White());
  auto& left = Add(CreateQuad({4, 4}), shared, {-2.5f, 0, 10});
  auto& right = Add(CreateQuad({4, 4}), shared, {2.5f, 0, 10});
  right.material().SetColor(Color(1, 0, 0));
  RgbImage img = Draw();
  ExpectColor(ColorAtWorld(img, {-2.5f, 0, 10}), Color::White());
  ExpectColor(ColorAtWorld(img, {2.5f, 0, 10}), Color(1, 0, 0));
  EXPECT_EQ(shared->color(), Color::White());

  // The instance was copied: later changes to the shared material reach only the renderer
  // still drawing it.
  shared->SetColor(Color(0, 1, 0));
  img = Draw();
  ExpectColor(ColorAtWorld(img, {-2.5f, 0, 10}), Color(0, 1, 0));
  ExpectColor(ColorAtWorld(img, {2.5f, 0, 10}), Color(1, 0, 0));
  EXPECT_EQ(left.drawMaterials()[0], shared);
}

TEST_P(RenderTest, TexturesAndVertexColoursTintTheMaterial) {
  auto tex = CreateStripesTexture(2, 2, Color(1, 1, 1), Color(0, 0, 1), 2, /*vertical=*/true);
  tex->filterNearest = true;
  auto mat = Mat("Unlit", Color(1, 1, 0));
  mat->SetMainTexture(tex);
  auto mesh = CreateQuad({8, 8});
  SetVertexColor(*mesh, Color(1, 0.5f, 1));
  Add(mesh, mat, {0, 0, 10});
  RgbImage img = Draw();
  // Left half: white texel x yellow x vertex colour; right half: blue texel x yellow = black.
  ExpectColor(ColorAtWorld(img, {-2, 0, 10}), Color(1, 0.5f, 0));
  ExpectColor(ColorAtWorld(img, {2, 0, 10}), Color(0, 0, 0));
}

// Caches must notice edits: a texture or mesh changed and marked is drawn anew.
TEST_P(RenderTest, ChangedTexturesAndMeshesAreUploadedAgain) {
  auto tex = std::make_shared<Texture>(1, 1, Color(1, 0, 0));
  auto mat = Mat("Unlit", Color::White());
  mat->SetMainTexture(tex);
  auto mesh = CreateQuad({4, 4});
  Add(mesh, mat, {0, 0, 10});
  ExpectColor(Draw().At(kW / 2, kH / 2), Color(1, 0, 0));

  tex->SetPixel(0, 0, Color(0, 1, 0));
  tex->MarkChanged();
  ExpectColor(Draw().At(kW / 2, kH / 2), Color(0, 1, 0));

  for (auto& v : mesh->vertices) v.x += 6;  // the quad moves off the centre
  mesh->MarkChanged();
  ExpectColor(Draw().At(kW / 2, kH / 2), Color::Black());
  EXPECT_EQ(renderer->stats().meshUploads, 1);
}

// A renderer whose mesh is rebuilt every frame, as a skinned mesh's baked one is.
class StreamingRenderer : public Renderer {
 public:
  Mesh mesh;
  const Mesh* DrawMesh() override { return &mesh; }
};

TEST_P(RenderTest, MeshesRebuiltEveryFrameAreStreamed) {
  GameObject& g = scene().CreateObject("Skinned");
  g.transform().SetPosition({0, 0, 10});
  auto& r = g.AddComponent<StreamingRenderer>();
  r.sharedMaterials.push_back(Mat("Unlit", Color(1, 1, 0)));
  for (int frame = 0; frame < 4; ++frame) {
    float x = frame % 2 ? 3.f : -3.f;
    r.mesh = Mesh();
    r.mesh.Append(*CreateQuad({2, 2}), glm::translate(Mat4(1), Vec3(x, 0, 0)));
    RgbImage img = Draw();
    ExpectColor(ColorAtWorld(img, {x, 0, 10}), Color(1, 1, 0));
    ExpectColor(ColorAtWorld(img, {-x, 0, 10}), Color::Black());
  }
}

TEST_P(RenderTest, TransparentSurfacesBlendBackToFront) {
  // Added near first, so only sorting by distance gets the order right.
  Add(CreateQuad({6, 6}), Mat("Transparent", Color(0, 1, 0, 0.5f)), {0, 0, 8});
  Add(CreateQuad({6, 6}), Mat("Transparent", Color(1, 0, 0, 0.5f)), {0, 0, 12});
  // Far red over black, then near green over that.
  ExpectColor(Draw().At(kW / 2, kH / 2), Color(0.25f, 0.5f, 0));
}

TEST_P(RenderTest, OpaqueSurfacesHideTransparentOnesBehindThem) {
  Add(CreateQuad({6, 6}), Mat("Transparent", Color(1, 0, 0, 1)), {0, 0, 12});
  Add(CreateQuad({6, 6}), Mat("Unlit", Color(0, 0, 1)), {0, 0, 8});
  ExpectColor(Draw().At(kW / 2, kH / 2), Color(0, 0, 1));
}

// A camera draws only its layers: a near quad on another layer neither hides nor tints what
// lies behind it, opaque or transparent, and a mask of every layer draws both again.
TEST_P(RenderTest, CullingMaskLeavesOtherLayersUndrawn) {
  Add(CreateQuad({6, 6}), Mat("Unlit", Color(0, 0, 1)), {0, 0, 12}).gameObject().SetLayer(9);
  Add(CreateQuad({6, 6}), Mat("Unlit", Color(0, 1, 0)), {0, 0, 8});
  auto& nearGlass = Add(CreateQuad({6, 6}), Mat("Transparent", Color(1, 0, 0, 0.5f)), {0, 0, 6});
  nearGlass.gameObject().SetLayer(3);
  camera->cullingMask = 1 << 9;
  ExpectColor(Draw().At(kW / 2, kH / 2), Color(0, 0, 1));
  camera->cullingMask = ~0;
  ExpectColor(Draw().At(kW / 2, kH / 2), Color(0.5f, 0.5f, 0));
  camera->cullingMask = 1 << 0;  // the default layer: the green quad and nothing on 3 or 9
  ExpectColor(Draw().At(kW / 2, kH / 2), Color(0, 1, 0));
}

TEST_P(RenderTest, AimArrowShowsItsFillAlongItsLength) {
  // Looking straight down on a long arrow that points up the screen.
  camera->transform().SetPosition({0, 10, 5});
  camera->transform().SetEulerAngles({90, 0, 0});
  camera->backgroundColor = Color::Black();
  auto mat = Mat("AimArrow", Color::White());
  mat->SetColor("_FillColor", Color(1, 0.5f, 0));
  auto& arrow = Add(CreateArrow(10, 2, 1, 3), mat, {0, 0, 0});
  struct Case {
    float fill;
    bool tailFilled, middleFilled, nearTipFilled;
  };
  const Case cases[] = {
      {0.f, false, false, false},   {0.5f, true, false, false}, {1.f, true, true, true},
      {1.2f, true, true, true},  // the power bar overshoots; the arrow stays full
      {-0.3f, false, false, false},
  };
  const Color filled(1, 0.5f, 0);
  const Color empty(0.6f * 0.45f, 0.6f * 0.45f, 0.6f * 0.45f);  // dimmed white at 45% on black
  for (const Case& c : cases) {
    SCOPED_TRACE("fill " + std::to_string(c.fill));
    arrow.material().SetFloat("_Fill", c.fill);
    RgbImage img = Draw();
    ExpectColor(ColorAtWorld(img, {0, 0, 2}), c.tailFilled ? filled : empty);
    ExpectColor(ColorAtWorld(img, {0, 0, 6}), c.middleFilled ? filled : empty);
    ExpectColor(ColorAtWorld(img, {0, 0, 8.5f}), c.nearTipFilled ? filled : empty);
  }
}

TEST_P(RenderTest, UiQuadsDrawOverTheSceneWithFontCoverage) {
  Add(CreateQuad({400, 400}), Mat("Unlit", Color(0, 0, 1)), {0, 0, 10});
  // A 2x1 atlas: coverage 255 on the left texel, 0 on the right; green and blue carry junk
  // that must not show.
  Texture atlas(2, 1, Color(1, 0.3f, 0.9f, 1));
  atlas.SetPixel(1, 0, Color(0, 0.7f, 0.2f, 1));
  atlas.filterNearest = true;
  UiDrawList list;
  UiQuad plain;
  plain.corners = {Vec2(0, 0), Vec2(kW / 2.f, 0), Vec2(kW / 2.f, kH / 2.f), Vec2(0, kH / 2.f)};
  plain.uvs = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
  plain.color = Color(1, 0, 0, 0.5f);
  list.push_back(plain);
  UiQuad text = plain;
  text.corners = {Vec2(0, kH / 2.f), Vec2(kW, kH / 2.f), Vec2(kW, kH), Vec2(0, kH)};
  text.color = Color(1, 1, 1, 1);
  text.texture = &atlas;
  text.alphaTexture = true;
  list.push_back(text);
  renderer->SetUiSource([&](Scene&, Scene&, int w, int h) {
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    return list;
  });
  RgbImage img = Draw();
  ExpectColor(img.At(kW / 4, kH / 4), Color(0.5f, 0, 0.5f));    // red at half over blue
  ExpectColor(img.At(kW * 3 / 4, kH / 4), Color(0, 0, 1));      // outside the quad
  ExpectColor(img.At(kW / 4, kH * 3 / 4), Color(1, 1, 1));      // full coverage: white text
  ExpectColor(img.At(kW * 3 / 4, kH * 3 / 4), Color(0, 0, 1));  // no coverage: scene shows
  EXPECT_EQ(renderer->stats().uiQuads, 2);
}

TEST_P(RenderTest, OneByteTexturesSampleTheirValueInEveryChannel) {
  Add(CreateQuad({400, 400}), Mat("Unlit", Color(0, 0, 1)), {0, 0, 10});
  // Left texel 255, right 0: read as (1, 1, 1, 1) and (0, 0, 0, 0), the same as an RGBA
  // texture with the value in all four bytes, as an image and as text coverage.
  Texture mask(2, 1, Color::White(), PixelFormat::R8);
  mask.SetPixel(1, 0, Color::Clear());
  mask.filterNearest = true;
  ASSERT_EQ(mask.pixels().size(), 2u);
  EXPECT_EQ(mask.GetPixel(0, 0), Color(1, 1, 1, 1));
  EXPECT_EQ(mask.GetPixel(1, 0), Color(0, 0, 0, 0));
  UiDrawList list;
  UiQuad image;
  image.corners = {Vec2(0, 0), Vec2(kW, 0), Vec2(kW, kH / 2.f), Vec2(0, kH / 2.f)};
  image.uvs = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
  image.color = Color(1, 1, 1, 1);
  image.texture = &mask;
  list.push_back(image);
  UiQuad text = image;
  text.corners = {Vec2(0, kH / 2.f), Vec2(kW, kH / 2.f), Vec2(kW, kH), Vec2(0, kH)};
  text.color = Color(1, 0.8f, 0, 1);
  text.alphaTexture = true;
  list.push_back(text);
  renderer->SetUiSource([&](Scene&, Scene&, int, int) { return list; });
  RgbImage img = Draw();
  ExpectColor(img.At(kW / 4, kH / 4), Color(1, 1, 1));          // a white opaque texel
  ExpectColor(img.At(kW * 3 / 4, kH / 4), Color(0, 0, 1));      // a clear texel: scene shows
  ExpectColor(img.At(kW / 4, kH * 3 / 4), Color(1, 0.8f, 0));   // full coverage
  ExpectColor(img.At(kW * 3 / 4, kH * 3 / 4), Color(0, 0, 1));  // no coverage
}

TEST_P(RenderTest, ScreenshotIsAPngWithTheTopRowFirst) {
  UiDrawList list;
  UiQuad top;
  top.corners = {Vec2(0, 0), Vec2(kW, 0), Vec2(kW, kH / 2.f), Vec2(0, kH / 2.f)};
  top.uvs = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
  top.color = Color(1, 0, 0);
  list.push_back(top);
  renderer->SetUiSource([&](Scene&, Scene&, int, int) { return list; });
  renderer->Render(scene(), engine.scenes().PersistentScene());
  std::string path = ::testing::TempDir() + "render_test_shot.png";
  ASSERT_TRUE(window->Screenshot(path));
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(data[0], 255);                            // top left: red
  EXPECT_EQ(data[size_t(w) * size_t(h - 1) * 3], 0);  // bottom left: background
  stbi_image_free(data);
  std::remove(path.c_str());

  EXPECT_FALSE(window->Screenshot("/nonexistent-dir/shot.png"));
}

TEST_P(RenderTest, BadMeshIndicesAreDroppedNotDrawn) {
  auto mesh = CreateQuad({4, 4});
  mesh->submeshes[0].push_back(0);
  mesh->submeshes[0].push_back(1);
  mesh->submeshes[0].push_back(999);  // past the vertices
  mesh->submeshes[0].push_back(2);    // and a spare index
  Add(mesh, Mat("Unlit", Color(0, 1, 0)), {0, 0, 10});
  ExpectColor(Draw().At(kW / 2, kH / 2), Color(0, 1, 0));
  EXPECT_EQ(renderer->stats().triangles, 2);
}

}  // namespace
}  // namespace sk
