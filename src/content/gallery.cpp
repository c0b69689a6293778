// The gallery scene.
//
// [SECTION] Motion scripts
// [SECTION] Materials and textures
// [SECTION] The outdoor set
// [SECTION] The figure
// [SECTION] The UI
// [SECTION] Builder and registration

#include "content/gallery.h"

#include <cmath>
#include <string>

#include "platform/anim/animation.h"
#include "platform/anim/humanoid.h"
#include "platform/asset/primitives.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"

namespace sk::content {

namespace {

// [SECTION] Motion scripts

/// Turns the figure slowly to and fro, so it shows its front, its sides and its dress.
class GalleryTurn : public Behaviour {
 public:
  float baseYaw = 160;
  void Update() override {
    transform().SetLocalEulerAngles({0, baseYaw + 35.f * std::sin(Time::time() * 0.5f), 0});
  }
};

/// Charges the aim arrow's "_Fill" from 0 to 1 and over again, as holding the shot button does.
class GalleryArrowFill : public Behaviour {
 public:
  float period = 2.f;
  void Update() override {
    auto* r = GetComponent<MeshRenderer>();
    if (!r) return;
    float phase = std::fmod(Time::time(), period) / period;
    r->material().SetFloat("_Fill", phase);
  }
};

/// Spins an object about y.
class GallerySpin : public Behaviour {
 public:
  float degreesPerSecond = 40;
  void Update() override { transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
};

// [SECTION] Materials and textures

MaterialPtr Mat(const std::string& shader, Color color, TexturePtr tex = nullptr) {
  auto m = std::make_shared<Material>(shader);
  m->SetColor(color);
  if (tex) m->SetMainTexture(std::move(tex));
  return m;
}

// Mown-grass bands with a little noise, so the pitch reads as grass and not as paint.
TexturePtr GrassTexture() {
  auto tex = CreateStripesTexture(128, 128, Color::Hex(0x5fb548), Color::Hex(0x4c9e3a), 2);
  auto noise = CreateNoiseTexture(128, 128, Color(0.86f, 0.86f, 0.86f), Color::White(), 7, 8);
  auto& p = tex->pixels();
  const auto& n = noise->pixels();
  for (size_t i = 0; i < p.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) p[i + c] = uint8_t(p[i + c] * n[i + c] / 255);
  tex->name = "Grass";
  tex->MarkChanged();
  return tex;
}

GameObject& Object(Scene& scene, const std::string& name, MeshPtr mesh, MaterialPtr mat,
                   Vec3 position, Transform* parent = nullptr) {
  GameObject& g = scene.CreateObject(name, parent);
  g.transform().SetLocalPosition(position);
  auto& r = g.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.sharedMaterials.push_back(std::move(mat));
  return g;
}

// [SECTION] The outdoor set

void BuildSet(Scene& scene) {
  RenderSettings& rs = scene.renderSettings;
  rs.fog = true;
  rs.fogMode = FogMode::ExponentialSquared;
  rs.fogDensity = 0.022f;
  rs.fogColor = Color::Hex(0xc4dcef);
  rs.skyColor = Color::Hex(0x8cc3f0);
  rs.ambientLight = Color(0.48f, 0.5f, 0.56f);
  rs.sunDirection = Vec3(-0.45f, -1.f, 0.55f);
  rs.sunColor = Color(1.f, 0.96f, 0.88f);
  rs.sunIntensity = 0.75f;

  GameObject& cam = scene.CreateObject(kGalleryCamera);
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 2.1f, -9.2f});
  cam.transform().SetEulerAngles({6, 0, 0});
  auto& c = cam.AddComponent<Camera>();
  c.fieldOfView = 42;
  c.nearClipPlane = 0.1f;
  c.farClipPlane = 300;
  c.backgroundColor = rs.skyColor;

  // The pitch: 16 mown bands of 5 m, with white lines.
  auto grass = GrassTexture();
  Object(scene, "Pitch", CreatePlane({80, 80}, 8, 8, {1, 8}), Mat("Lit", Color::White(), grass),
         {0, 0, 10});
  auto lineMat = Mat("Lit", Color(0.97f, 0.97f, 0.97f));
  Object(scene, "Line Across", CreateBox({24, 0.02f, 0.12f}), lineMat, {0, 0.01f, 4});
  Object(scene, "Line Left", CreateBox({0.12f, 0.02f, 30}), lineMat, {-12, 0.01f, 19});
  Object(scene, "Line Right", CreateBox({0.12f, 0.02f, 30}), lineMat, {12, 0.01f, 19});

  // Crates and pillars around the figure.
  auto crate = CreateCheckerTexture(64, 64, Color::Hex(0xd9a066), Color::Hex(0xb07a45), 4);
  auto stone = CreateNoiseTexture(64, 64, Color::Hex(0x8a8f99), Color::Hex(0xd5d8de), 3, 8);
  auto crateMat = Mat("Lit", Color::White(), crate);
  Object(scene, "Crate", CreateBox({1, 1, 1}), crateMat, {-3.2f, 0.5f, 1.5f})
      .transform()
      .SetLocalEulerAngles({0, 25, 0});
  Object(scene, "Crate Small", CreateBox({0.6f, 0.6f, 0.6f}), crateMat, {-2.5f, 0.3f, 0.2f});
  auto& spinner =
      Object(scene, "Crate Spinning", CreateBox({0.8f, 0.8f, 0.8f}), crateMat, {3.4f, 0.9f, 2.5f});
  spinner.AddComponent<GallerySpin>();
  auto stoneMat = Mat("Lit", Color::White(), stone);
  for (int i = 0; i < 4; ++i) {
    float x = i < 2 ? -6.f : 6.f;
    float z = i % 2 ? 10.f : 3.f;
    Object(scene, "Pillar " + std::to_string(i), CreateCylinder(0.45f, 4, 20), stoneMat, {x, 2, z});
    Object(scene, "Pillar Cap " + std::to_string(i), CreateBox({1.2f, 0.3f, 1.2f}), stoneMat,
           {x, 4.15f, z});
  }
  Object(scene, "Cone", CreateCone(0.35f, 0.8f, 20), Mat("Lit", Color::Hex(0xff7a1a)),
         {-2.2f, 0, -1.4f});

  // Two balls share one material; the right one's own instance is tinted, the left one stays.
  auto ballTex = CreateCheckerTexture(64, 32, Color::White(), Color::Hex(0x202020), 8);
  auto ballMat = Mat("Lit", Color::White(), ballTex);
  Object(scene, "Ball", CreateSphere(0.22f, 24, 16), ballMat, {1.1f, 0.22f, -2.9f});
  auto& tinted =
      Object(scene, "Ball Tinted", CreateSphere(0.22f, 24, 16), ballMat, {1.65f, 0.22f, -2.3f});
  tinted.GetComponent<MeshRenderer>()->material().SetColor(Color::Hex(0xff5a5a));

  // The aim arrow charging, and a see-through pane.
  auto& arrow = Object(scene, "Aim Arrow", CreateArrow(2.4f, 0.35f, 0.7f, 0.8f),
                       Mat("AimArrow", Color::White()), {-1.6f, 0.03f, -3.4f});
  arrow.transform().SetLocalEulerAngles({0, 20, 0});
  arrow.AddComponent<GalleryArrowFill>();
  Object(scene, "Glass", CreateQuad({1.6f, 1.2f}),
         Mat("Transparent", Color(0.35f, 0.7f, 1.f, 0.35f)), {-4.2f, 0.9f, -1.f})
      .transform()
      .SetLocalEulerAngles({0, -30, 0});

  // Far stands in team colours, half lost in the fog.
  const Color teams[] = {Color::Hex(0xd83a3a), Color::Hex(0x2f6fd6), Color::Hex(0xf2c230)};
  for (int i = 0; i < 9; ++i) {
    float x = -24.f + float(i) * 6.f;
    Object(scene, "Stand " + std::to_string(i), CreateBox({5.5f, 4 + float(i % 3), 3}),
           Mat("Lit", teams[i % 3]), {x, 2 + float(i % 3) * 0.5f, 42});
  }
}

// [SECTION] The figure
//
// The rig helper's humanoid, jogging on the spot, dressed slot by slot with textures on its
// own material instances (as the outfit shop dresses the players), with a hair model in its
// hair container.

AnimationClipPtr JogClip(const HumanoidRig& rig) {
  const float t = 0.7f;  // one stride, both legs
  ClipBuilder b(rig, "Jog");
  for (int k = 0; k <= 2; ++k) {
    float at = t * float(k) / 2;
    float s = k % 2 ? -1.f : 1.f;  // +: left leg forward, right arm forward
    b.Rotate("LeftUpperLeg", at, {-32 * s, 0, 0})
        .Rotate("RightUpperLeg", at, {32 * s, 0, 0})
        .Rotate("LeftUpperArm", at, {30 * s, 0, -8})
        .Rotate("RightUpperArm", at, {-30 * s, 0, 8})
        .Rotate("Spine", at, {4, 6 * s, 0});
  }
  for (int k = 0; k <= 4; ++k) {
    float at = t * float(k) / 4;
    // Knees bend as each leg swings through under the body; elbows stay bent.
    b.Rotate("LeftLowerLeg", at, {k == 1 ? 55.f : 10.f, 0, 0})
        .Rotate("RightLowerLeg", at, {k == 3 ? 55.f : 10.f, 0, 0})
        .Rotate("LeftLowerArm", at, {-60, 0, 0})
        .Rotate("RightLowerArm", at, {-60, 0, 0})
        .Offset("Hips", at, {0, k % 2 ? 0.04f : 0.f, 0});
  }
  return b.Length(t).Loop().Build();
}

void BuildFigure(Scene& scene) {
  GameObject& fig = scene.CreateObject(kGalleryFigure);
  fig.transform().SetPosition({0, 0, -3.5f});
  fig.transform().SetLocalEulerAngles({0, 160, 0});
  HumanoidOptions options;
  for (Color* c : {&options.shirt, &options.sleeves, &options.collar, &options.shorts,
                   &options.socks, &options.shoes})
    *c = Color::White();  // the textures carry the colours
  HumanoidRig rig = BuildHumanoid(fig, options);
  fig.AddComponent<GalleryTurn>();

  if (SkinnedMeshRenderer* body = rig.body.get()) {
    auto stripes = CreateStripesTexture(64, 16, Color::Hex(0xd83a3a), Color::Hex(0xf5f5f5), 8,
                                        /*vertical=*/true);
    auto sleeve = CreateStripesTexture(16, 16, Color::Hex(0xf5f5f5), Color::Hex(0xd83a3a), 2);
    auto collar = std::make_shared<Texture>(4, 4, Color::Hex(0x1d2b5a));
    auto shorts = CreateNoiseTexture(32, 32, Color::Hex(0x1d2b5a), Color::Hex(0x2c3f7a), 11, 8);
    auto socks = CreateStripesTexture(16, 32, Color::Hex(0xd83a3a), Color::Hex(0xf5f5f5), 6);
    auto shoes = CreateCheckerTexture(16, 16, Color::Hex(0x1b1b1b), Color::Hex(0x3a3a3a), 4);
    auto& mats = body->materials();
    auto slot = [&](HumanoidSlot s) -> Material* {
      size_t i = size_t(s);
      return i < mats.size() ? mats[i].get() : nullptr;
    };
    const std::pair<HumanoidSlot, TexturePtr> dress[] = {
        {HumanoidSlot::Shirt, stripes},      {HumanoidSlot::LeftSleeve, sleeve},
        {HumanoidSlot::RightSleeve, sleeve}, {HumanoidSlot::Collar, collar},
        {HumanoidSlot::Shorts, shorts},      {HumanoidSlot::Socks, socks},
        {HumanoidSlot::Shoes, shoes},
    };
    for (auto& [s, tex] : dress)
      if (Material* m = slot(s)) m->SetMainTexture(tex);
  }
  if (Transform* hair = rig.hair.get()) {
    // A cap of hair over the crown and the back of the head (the container sits at the
    // head bone, at the base of the skull).
    float k = rig.height / 1.8f;
    GameObject& cut = Object(scene, "Short", CreateSphere(0.106f * k, 20, 12),
                             Mat("Lit", Color::Hex(0x3b2616)), {0, 0.145f * k, -0.02f * k}, hair);
    cut.transform().SetLocalScale({1.03f, 0.85f, 1.07f});
  }
  if (Animator* animator = rig.animator.get()) {
    auto controller = std::make_shared<AnimatorController>();
    controller->Add("Jog", JogClip(rig));
    controller->defaultState = "Jog";
    animator->controller = controller;
  }

  // A soft shadow blob under the feet.
  auto blob = CreateRadialTexture(64, Color(0, 0, 0, 0.55f), Color(0, 0, 0, 0));
  Object(scene, "Shadow", CreateDisc(0.6f, 32), Mat("Transparent", Color::White(), blob),
         {0, 0.015f, 0}, &fig.transform());
}

// [SECTION] The UI
//
// Every widget, on a 1920 x 1080 canvas: a title panel with a badge image, a scroll view of
// the six languages, the stick (it pans the camera), a slider (the fog density), a filled power
// bar and a button that steps through the fog modes.

const char* const kLanguageLines[] = {
    "Türkçe: Penaltı atışı! Güzel kurtarış.",   "English: Penalty shoot-out! What a save.",
    "Deutsch: Elfmeterschießen! Große Parade.", "Русский: Серия пенальти! Отличный сейв.",
    "Français: Tirs au but ! Très bel arrêt.",  "Italiano: Calci di rigore! Che parata!",
};
const char* const kExtraLines[] = {
    "İıĞğŞşÇçÖöÜü  ÄäÖößẞ  ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ",
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
    "0123456789  +-×÷=%  «»“”‘’ — … €",
};

const char* FogName(const RenderSettings& rs) {
  if (!rs.fog) return "off";
  switch (rs.fogMode) {
    case FogMode::Linear:
      return "linear";
    case FogMode::Exponential:
      return "exponential";
    case FogMode::ExponentialSquared:
      return "exponential squared";
  }
  return "?";
}

/// Keeps the UI moving (the stick circles while nobody holds it, the power bar charges) and
/// turns the stick into a camera pan.
class GalleryUiMotion : public Behaviour {
 public:
  Ref<Joystick> stick;
  Ref<Image> power;
  Ref<Transform> camera;
  Vec3 cameraEuler{0};
  void Update() override {
    float t = Time::time();
    Joystick* j = stick.get();
    if (j && !Input::PointerHeld())
      j->SetDirection({0.6f * std::sin(t * 1.3f), 0.4f * std::cos(t)});
    if (Image* p = power.get()) p->fillAmount = 0.5f + 0.5f * std::sin(t * 2.f);
    if (Transform* c = camera.get(); c && j)
      c->SetLocalEulerAngles(cameraEuler + Vec3(-3.f * j->Vertical(), 6.f * j->Horizontal(), 0));
  }
};

SpritePtr SpriteOf(TexturePtr tex) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  return s;
}

GameObject& UiBox(Scene& scene, const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot,
                  Vec2 position, Vec2 size) {
  GameObject& g = scene.CreateObject(name, &parent);
  g.AddComponent<RectTransform>().Set(anchor, pivot, position, size);
  return g;
}

Image& UiImage(GameObject& g, SpritePtr sprite, Color color, float border = 0) {
  Image& img = g.AddComponent<Image>();
  img.sprite = std::move(sprite);
  img.color = color;
  if (border > 0) {
    img.type = ImageType::Sliced;
    img.border = Vec4(border);
  }
  return img;
}

Text& UiText(Scene& scene, const std::string& name, Transform& parent, const std::string& text,
             float size, TextAnchor align, Vec2 padding = Vec2(0)) {
  GameObject& g = scene.CreateObject(name, &parent);
  auto& rt = g.AddComponent<RectTransform>();
  rt.Stretch();
  rt.sizeDelta = -2.f * padding;
  Text& t = g.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = align;
  t.color = Color::White();
  return t;
}

void BuildUi(Scene& scene) {
  GameObject& canvasObject = scene.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  Transform& canvas = canvasObject.transform();

  const float kRound = 24;
  auto panel = SpriteOf(CreateRoundedRectTexture(64, 64, int(kRound), Color::White()));
  auto disc = SpriteOf(CreateDiscTexture(128, Color::White()));
  const Color kPanel(0.07f, 0.09f, 0.16f, 0.74f);
  const Color kAccent = Color::Hex(0xffb020);

  // Title, the fog status and a badge.
  GameObject& title = UiBox(scene, "Title", canvas, {0, 1}, {0, 1}, {40, -40}, {820, 150});
  UiImage(title, panel, kPanel, kRound);
  GameObject& badge =
      UiBox(scene, "Badge", title.transform(), {0, 0.5f}, {0, 0.5f}, {24, 0}, {104, 104});
  UiImage(badge, SpriteOf(CreateCheckerTexture(64, 64, Color::White(), Color::Hex(0x202020), 4)),
          Color::White());
  GameObject& titleText =
      UiBox(scene, "Text", title.transform(), {0, 0}, {0, 0}, {150, 0}, {650, 150});
  UiText(scene, "Heading", titleText.transform(), "Spot Kick · gallery", 46, TextAnchor::UpperLeft,
         {0, 22})
      .bold = true;
  Text& fogLabel =
      UiText(scene, "Fog", titleText.transform(), "", 32, TextAnchor::LowerLeft, {0, 22});
  fogLabel.color = Color(0.85f, 0.9f, 1.f);

  // The six languages in a scroll view, with more rows below to scroll to.
  GameObject& langs = UiBox(scene, "Languages", canvas, {1, 1}, {1, 1}, {-40, -40}, {820, 590});
  UiImage(langs, panel, kPanel, kRound);
  GameObject& head =
      UiBox(scene, "Header", langs.transform(), {0, 1}, {0, 1}, {30, -14}, {760, 70});
  UiText(scene, "Text", head.transform(), "Languages · drag to scroll", 36, TextAnchor::MiddleLeft)
      .color = kAccent;
  GameObject& view = UiBox(scene, "View", langs.transform(), {0, 0}, {0, 0}, {30, 24}, {760, 480});
  UiImage(view, nullptr, Color(0, 0, 0, 0.001f));  // catches drags between the lines
  auto& scroll = view.AddComponent<ScrollRect>();
  const int rows = int(std::size(kLanguageLines) + std::size(kExtraLines));
  const float kRow = 72;
  GameObject& content = scene.CreateObject("Content", &view.transform());
  auto& contentRt = content.AddComponent<RectTransform>();
  contentRt.anchorMin = {0, 1};
  contentRt.anchorMax = {1, 1};
  contentRt.pivot = {0.5f, 1};
  contentRt.sizeDelta = {0, kRow * float(rows)};
  scroll.content = contentRt;
  for (int i = 0; i < rows; ++i) {
    bool lang = i < int(std::size(kLanguageLines));
    std::string text =
        lang ? kLanguageLines[i] : kExtraLines[size_t(i) - std::size(kLanguageLines)];
    GameObject& row = scene.CreateObject(
        lang ? "Language " + std::to_string(i) : "Row " + std::to_string(i), &content.transform());
    auto& rt = row.AddComponent<RectTransform>();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.anchoredPosition = {0, -kRow * float(i)};
    rt.sizeDelta = {0, kRow};
    Text& t = row.AddComponent<Text>();
    t.text = text;
    t.fontSize = 34;
    t.wrap = false;  // one line per row; the view clips what runs past it
    t.alignment = TextAnchor::MiddleLeft;
    t.color = lang ? Color::White() : Color(0.8f, 0.85f, 0.95f);
  }

  // The stick, bottom left.
  GameObject& stickBase =
      UiBox(scene, "Joystick", canvas, {0, 0}, {0.5f, 0.5f}, {200, 200}, {260, 260});
  UiImage(stickBase, disc, Color(1, 1, 1, 0.3f));
  GameObject& handle =
      UiBox(scene, "Handle", stickBase.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {112, 112});
  UiImage(handle, disc, Color(1, 1, 1, 0.92f)).raycastTarget = false;
  auto& stick = stickBase.AddComponent<Joystick>();
  stick.handle = *handle.GetComponent<RectTransform>();

  // Power bar and the fog-density slider, bottom centre.
  GameObject& bar = UiBox(scene, "Power", canvas, {0.5f, 0}, {0.5f, 0}, {0, 150}, {560, 36});
  UiImage(bar, panel, Color(0, 0, 0, 0.45f), 18);
  GameObject& fill = UiBox(scene, "Fill", bar.transform(), {0, 0}, {0, 0}, {0, 0}, {560, 36});
  Image& power = UiImage(fill, nullptr, Color::Hex(0x3ddc84));
  power.type = ImageType::Filled;
  power.fillMethod = FillMethod::Horizontal;

  GameObject& sliderObj = UiBox(scene, "Slider", canvas, {0.5f, 0}, {0.5f, 0}, {0, 56}, {560, 34});
  UiImage(sliderObj, panel, Color(0, 0, 0, 0.45f), 17);
  auto& slider = sliderObj.AddComponent<Slider>();
  GameObject& sliderFill = scene.CreateObject("Fill", &sliderObj.transform());
  auto& fillRt = sliderFill.AddComponent<RectTransform>();
  fillRt.Stretch();
  UiImage(sliderFill, panel, kAccent, 17).raycastTarget = false;
  GameObject& knob =
      UiBox(scene, "Handle", sliderObj.transform(), {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
  UiImage(knob, disc, Color::White()).raycastTarget = false;
  slider.fillRect = fillRt;
  slider.handleRect = *knob.GetComponent<RectTransform>();
  GameObject& sliderLabel =
      UiBox(scene, "Label", sliderObj.transform(), {0.5f, 1}, {0.5f, 0}, {0, 8}, {560, 46});
  UiText(scene, "Text", sliderLabel.transform(), "Fog density", 32, TextAnchor::MiddleCenter);
  slider.minValue = 0.005f;
  slider.maxValue = 0.05f;
  slider.SetValueWithoutNotify(scene.renderSettings.fogDensity);
  Scene* sc = &scene;
  slider.onValueChanged.AddListener([sc](float v) {
    sc->renderSettings.fogDensity = v;
    sc->renderSettings.fogEndDistance = 2.f / v;  // linear fog thickens with the slider too
  });

  // The button, bottom right: each click steps the fog mode.
  GameObject& shoot = UiBox(scene, "Shoot", canvas, {1, 0}, {1, 0}, {-60, 60}, {240, 240});
  UiImage(shoot, disc, Color::Hex(0xe53935));
  auto& button = shoot.AddComponent<Button>();
  UiText(scene, "Text", shoot.transform(), "FOG", 60, TextAnchor::MiddleCenter).bold = true;
  Ref<Text> label = fogLabel;
  auto showFog = [sc, label] {
    if (Text* t = label.get()) t->text = std::string("Fog: ") + FogName(sc->renderSettings);
  };
  showFog();
  button.onClick.AddListener([sc, showFog] {
    RenderSettings& rs = sc->renderSettings;
    if (!rs.fog) {
      rs.fog = true;
      rs.fogMode = FogMode::Linear;
    } else if (rs.fogMode == FogMode::Linear) {
      rs.fogMode = FogMode::Exponential;
    } else if (rs.fogMode == FogMode::Exponential) {
      rs.fogMode = FogMode::ExponentialSquared;
    } else {
      rs.fog = false;
    }
    showFog();
    Log::Info(std::string("gallery: fog ") + FogName(rs));
  });

  auto& motion = canvasObject.AddComponent<GalleryUiMotion>();
  motion.stick = stick;
  motion.power = power;
  if (GameObject* cam = scene.Find(kGalleryCamera)) {
    motion.camera = cam->transform();
    motion.cameraEuler = cam->transform().localEulerAngles();
  }
}

}  // namespace

// [SECTION] Builder and registration

void BuildGallery(Scene& scene) {
  BuildSet(scene);
  BuildFigure(scene);
  BuildUi(scene);
}

void RegisterGallery(SceneManager& scenes) {
  scenes.Register(kGalleryScene, BuildGallery);
}

}  // namespace sk::content
