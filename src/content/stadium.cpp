// [SECTION] Pitch and markings
// [SECTION] Stands and crowd
// [SECTION] Boards
// [SECTION] Floodlights and sky
#include "content/stadium.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "content/board_frames.h"
#include "content/meshes.h"
#include "content/scene_util.h"
#include "content/sounds.h"
#include "content/textures.h"
#include "match/pitch.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "stadium/board.h"

namespace sk::content {

using namespace pitch;

namespace {

int gCrowdSize = 0;

// [SECTION] Pitch and markings

MeshPtr MarkingsMesh() {
  static MeshPtr mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "Markings";
    MeshBuilder mb(*m);
    const float w = 0.12f, y = 0.012f;
    const float hx = kPitchHalfWidth, hz = kPitchHalfLength;
    auto line = [&](float x0, float z0, float x1, float z1) {
      mb.GroundLine({x0, y, z0}, {x1, y, z1}, w);
    };
    // Touchlines, goal lines, halfway line.
    line(-hx, -hz, hx, -hz);
    line(-hx, hz, hx, hz);
    line(-hx, -hz, -hx, hz);
    line(hx, -hz, hx, hz);
    line(-hx, 0, hx, 0);
    mb.GroundArc({0, y, 0}, 9.15f - w * 0.5f, 9.15f + w * 0.5f, 0, 360, 64);
    mb.GroundArc({0, y, 0}, 0, 0.15f, 0, 360, 12);
    for (float end : {-1.f, 1.f}) {
      float gl = end * hz;
      // Penalty area: 40.32 m wide, 16.5 m deep; goal area 18.32 by 5.5.
      float pa = gl - end * 16.5f, ga = gl - end * 5.5f;
      line(-20.16f, gl, -20.16f, pa);
      line(20.16f, gl, 20.16f, pa);
      line(-20.16f, pa, 20.16f, pa);
      line(-9.16f, gl, -9.16f, ga);
      line(9.16f, gl, 9.16f, ga);
      line(-9.16f, ga, 9.16f, ga);
      Vec3 spot{0, y, gl - end * 11.f};
      mb.GroundArc(spot, 0, 0.18f, 0, 360, 16);
      // The arc outside the area: the part of the 9.15 m circle round the spot beyond it.
      float half = std::acos(5.5f / 9.15f) * kRad2Deg;
      float centre = end < 0 ? 0.f : 180.f;
      mb.GroundArc(spot, 9.15f - w * 0.5f, 9.15f + w * 0.5f, centre - half, centre + half, 24);
      // Corner arcs.
      for (float side : {-1.f, 1.f}) {
        float from = end < 0 ? (side < 0 ? 0.f : 270.f) : (side < 0 ? 90.f : 180.f);
        mb.GroundArc({side * hx, y, gl}, 1 - w * 0.5f, 1 + w * 0.5f, from, from + 90, 8);
      }
    }
    return m;
  }();
  return mesh;
}

// The grass in cells of a few metres: the renderer fogs small triangles per vertex, for less
// work than per pixel.
constexpr float kGroundCell = 6;
// The opaque queue of what lies on other geometry and hides much of it: drawn first, the
// depth test then spares shading what it covers.
constexpr int kBeforeGeometry = 1990;

void BuildPitch(Scene& scene, Transform& root) {
  GameObject& ground = Obj(scene, "Ground", &root);
  // Open under the pitch, which covers it: a metre short of its edge, so no gap shows there.
  static const MeshPtr groundMesh =
      PlaneMesh(150, 190, 4, kGroundCell, {kPitchHalfWidth + 1, kPitchHalfLength + 1});
  AddMesh(ground, groundMesh, LitMaterial(RunoffTexture(), Color::White(), "Runoff"));
  auto& col = ground.AddComponent<BoxCollider>(Vec3(200, 2, 240));
  col.SetCenter({0, -1, 0});
  col.SetMaterial({0.45f, 0.6f, 0.05f});

  GameObject& pitch = Obj(scene, "Pitch", &root, {0, 0.004f, 0});
  static const MeshPtr pitchMesh =
      PlaneMesh(2 * kPitchHalfWidth + 4, 2 * kPitchHalfLength + 4, 10, kGroundCell);
  auto grass = LitMaterial(PitchTexture(), Color::White(), "Pitch");
  grass->renderQueue = kBeforeGeometry;  // drawn before the ground it covers
  AddMesh(pitch, pitchMesh, grass);
  GameObject& lines = Obj(scene, "Markings", &root);
  AddMesh(lines, MarkingsMesh(), LitMaterial(WhiteTexture(), Color(0.96f, 0.97f, 0.96f), "Lines"));
}

// [SECTION] Stands and crowd

struct StandDesc {
  const char* name;
  Vec3 origin;   // front edge centre of the lowest row, on the ground
  float yaw;     // the stand's +z runs away from the pitch
  float length;  // along the stand's x
  int rows;
  float spacing;     // seat pitch along the row
  int teamA, teamB;  // palette cells of the two team colours
  bool roof;
};

constexpr float kRowDepth = 0.85f, kRowRise = 0.5f, kFrontWall = 1.4f;
// The stands' faces in pieces of a few metres, which the renderer fogs per vertex.
constexpr float kStandCell = 6;

// The meshes of one stand. They depend only on its description and the crowd's fixed seed, so
// they are made once per process and every scene shares them.
struct StandMeshes {
  MeshPtr steps, crowd, roof;  // roof null without one
  int fans = 0;
};

// Without `geometry` the meshes stay empty, for a run that never draws: the crowd is still
// counted, with the same draws, so the count is the same.
StandMeshes MakeStandMeshes(const StandDesc& d, Random& rng, bool geometry) {
  StandMeshes out;
  out.steps = std::make_shared<Mesh>();
  out.steps->name = std::string(d.name) + "Steps";
  out.crowd = std::make_shared<Mesh>();
  out.crowd->name = std::string(d.name) + "Crowd";
  if (d.roof) {
    out.roof = std::make_shared<Mesh>();
    out.roof->name = "Roof";
  }
  const float hl = d.length * 0.5f;
  const float backTop = kFrontWall + kRowRise * float(d.rows) + 2.5f;
  const float backZ = kRowDepth * float(d.rows);
  if (geometry) {
    MeshBuilder sb(*out.steps);
    sb.SetQuadCell(kStandCell);
    // Each row is a block from the ground up, but the block in front hides all of its front
    // face save the riser above the row in front: only that part is built, textured as the
    // whole face would be (v is the height in metres).
    auto riser = [&](float z, float bottom, float top) {
      sb.Quad({-hl, bottom, z}, {hl, bottom, z}, {hl, top, z}, {-hl, top, z}, {0, 0, -1},
              {0, bottom}, {d.length, bottom}, {d.length, top}, {0, top});
    };
    sb.Box({0, kFrontWall * 0.5f, -0.15f}, {d.length, kFrontWall, 0.3f}, Mat4(1),
           kBoxTop | kBoxBack);
    float below = kFrontWall;  // the top of the row in front
    for (int r = 0; r < d.rows; ++r) {
      float top = kFrontWall + kRowRise * float(r);
      float z = kRowDepth * (float(r) + 0.5f);
      sb.Box({0, top * 0.5f, z}, {d.length, top, kRowDepth}, Mat4(1), kBoxTop);
      if (top > below) riser(z - kRowDepth * 0.5f, below, top);
      below = top;
    }
    sb.Box({0, backTop * 0.5f, backZ + 0.2f}, {d.length, backTop, 0.4f}, Mat4(1), kBoxTop);
    riser(backZ, below, backTop);
    sb.Box({-hl - 0.2f, backTop * 0.5f, backZ * 0.5f}, {0.4f, backTop, backZ + 0.4f}, Mat4(1),
           kBoxRight | kBoxBack | kBoxTop);
    sb.Box({hl + 0.2f, backTop * 0.5f, backZ * 0.5f}, {0.4f, backTop, backZ + 0.4f}, Mat4(1),
           kBoxLeft | kBoxBack | kBoxTop);
  }

  // The crowd: a body and a head per seat, only the faces the pitch sees (front and top of
  // the body, front of the head): three quads a fan keeps the stands cheap to draw.
  std::optional<MeshBuilder> cb;
  if (geometry) cb.emplace(*out.crowd);
  const int skins[] = {10, 11, 12, 8};
  const uint32_t bodyFaces = kBoxTop | kBoxBack, headFaces = kBoxBack;
  int seats = int(d.length / d.spacing);
  for (int r = 0; r < d.rows; ++r) {
    float y = kFrontWall + kRowRise * float(r);
    float z = kRowDepth * (float(r) + 0.55f);
    for (int s = 0; s < seats; ++s) {
      if (rng.Value() < 0.12f) continue;  // an empty seat now and then
      float x = -hl + d.spacing * (float(s) + 0.5f) + rng.Range(-0.08f, 0.08f);
      // Fans group by team: the left half leans to team A, the right to team B.
      float lean = (x + hl) / d.length;
      int shirt = rng.Value() < (1 - lean) * 0.8f + 0.1f ? d.teamA : d.teamB;
      if (rng.Value() < 0.18f) shirt = 1;  // white
      float standing = rng.Value() < 0.3f ? 0.25f : 0.f;
      float h = 0.55f + standing + rng.Range(-0.05f, 0.05f);
      int skin = skins[rng.Range(0, 4)];
      ++out.fans;
      if (!cb) continue;
      cb->SetFixedUv(PaletteUv(shirt));
      cb->SetColor(PaletteColor(shirt));
      cb->Box({x, y + h * 0.5f, z}, {0.42f, h, 0.3f}, Mat4(1), bodyFaces);
      cb->SetFixedUv(PaletteUv(skin));
      cb->SetColor(PaletteColor(skin));
      cb->Box({x, y + h + 0.13f, z}, {0.2f, 0.24f, 0.22f}, Mat4(1), headFaces);
    }
  }

  if (d.roof && geometry) {
    float y = backTop + 3.5f;
    MeshBuilder rb(*out.roof);
    rb.Box({0, y, backZ * 0.45f}, {d.length + 1, 0.4f, backZ + 3}, Trs(Vec3(0), {-6, 0, 0}),
           kBoxBottom | kBoxTop | kBoxBack);
    for (float x = -hl; x <= hl + 0.1f; x += d.length / 6)
      rb.Box({x, y * 0.5f, backZ + 0.5f}, {0.4f, y, 0.4f}, Mat4(1),
             kBoxBack | kBoxLeft | kBoxRight);
  }
  return out;
}

// Palette cells: 0 red, 2 blue, 3 yellow, 15 sky blue.
const StandDesc kStands[] = {
    {"GoalEndStand", {0, 0, -59.5f}, 180, 92, 16, 0.62f, 0, 2, true},
    {"FarEndStand", {0, 0, 59.5f}, 0, 92, 12, 0.9f, 2, 3, true},
    {"LeftStand", {41, 0, 0}, 90, 112, 12, 0.95f, 0, 15, false},
    {"RightStand", {-41, 0, 0}, -90, 112, 12, 0.95f, 2, 0, false},
};
constexpr size_t kStandCount = std::size(kStands);
constexpr uint64_t kCrowdSeed = 2024;

const std::array<StandMeshes, kStandCount>& SharedStandMeshes() {
  static const std::array<StandMeshes, kStandCount> meshes = [] {
    // One seed for all four stands, drawn in order: the crowd looks the same every match.
    std::array<StandMeshes, kStandCount> out;
    Random rng(kCrowdSeed);
    const bool geometry = !PicturesOnDemand();  // a run that shows nothing draws no stands
    for (size_t i = 0; i < kStandCount; ++i) out[i] = MakeStandMeshes(kStands[i], rng, geometry);
    return out;
  }();
  return meshes;
}

void AddStand(Scene& scene, Transform& parent, const StandDesc& d, const StandMeshes& m) {
  GameObject& stand = Obj(scene, d.name, &parent, d.origin, {0, d.yaw, 0});
  // The fans go before the steps they stand on: the steps behind them are then not shaded.
  auto crowd = LitMaterial(PaletteTexture(), Color::White(), "Crowd");
  crowd->renderQueue = kBeforeGeometry;
  AddMesh(Obj(scene, "Steps", &stand.transform()), m.steps,
          LitMaterial(ConcreteTexture(), Color::White(), "Concrete"));
  AddMesh(Obj(scene, "Crowd", &stand.transform()), m.crowd, crowd);
  if (m.roof)
    AddMesh(Obj(scene, "Roof", &stand.transform()), m.roof,
            LitMaterial(WhiteTexture(), Color::Hex(0x3d4451), "Roof"));
  gCrowdSize += m.fans;
}

void BuildStands(Scene& scene, Transform& root) {
  GameObject& stands = Obj(scene, "Stands", &root);
  gCrowdSize = 0;
  const auto& meshes = SharedStandMeshes();
  for (size_t i = 0; i < kStandCount; ++i)
    AddStand(scene, stands.transform(), kStands[i], meshes[i]);
}

// [SECTION] Boards

void AddBoard(Scene& scene, Transform& parent, Vec3 pos, float yaw, int design) {
  const Vec3 size{5.8f, 0.9f, 0.12f};
  GameObject& board = Obj(scene, "Board", &parent, pos, {0, yaw, 0});
  board.AddComponent<BoxCollider>(size).SetCenter({0, size.y * 0.5f, 0});
  auto& as = board.AddComponent<AudioSource>();
  as.clip = Sounds().board;
  as.volume = mix::kBoard;
  // Child 0 the frame, child 1 the face that animated boards change.
  static MeshPtr frame = BoxMesh({size.x, size.y, size.z}, {0, size.y * 0.5f, 0});
  static MeshPtr face = QuadMesh(size.x - 0.1f, size.y - 0.1f);
  AddMesh(Obj(scene, "Frame", &board.transform()), frame,
          LitMaterial(WhiteTexture(), Color::Hex(0x22262e), "BoardFrame"));
  AddMesh(Obj(scene, "Face", &board.transform(), {0, size.y * 0.5f, -size.z * 0.5f - 0.01f}), face,
          UnlitMaterial(BoardTexture(design), Color::White(), "BoardFace"));
  // Neighbouring boards play different animations.
  board.AddComponent<Board>().boardAnimTex = BoardAnimation(design);
}

// [SECTION] Floodlights and sky

// The four towers (`lamps` false) or their glowing faces.
MeshPtr FloodlightMesh(bool lamps) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = lamps ? "FloodlightLamps" : "Floodlights";
  MeshBuilder mb(*mesh);
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) {
      Vec3 base{sx * 50, 0, sz * 68};
      float yaw = std::atan2(-base.x, -base.z) * kRad2Deg;
      Mat4 head = Trs(base + Vec3(0, 33.5f, 0), {25, yaw, 0});
      if (lamps) {
        mb.Box({0, 0, 0.32f}, {6.4f, 3.6f, 0.05f}, head, kBoxFront);
      } else {
        mb.Cylinder(0.6f, 32, 8, Trs(base));
        mb.Box({0, 0, 0}, {7, 4.2f, 0.6f}, head, 0x3f);
      }
    }
  return mesh;
}

}  // namespace

Transform& BuildStadium(Scene& scene) {
  GameObject& root = scene.CreateObject("Stadium");
  BuildPitch(scene, root.transform());
  BuildStands(scene, root.transform());

  GameObject& boards = Obj(scene, "Boards", &root.transform());
  int design = 0;
  // Behind the goal, facing the pitch (+z).
  for (float x = -40.6f; x <= 40.7f; x += 5.8f)
    AddBoard(scene, boards.transform(), {x, 0, kGoalLineZ - 4.5f}, 180, design++);
  // Along both touchlines, on the half the shoot-out uses.
  for (float z = -49.f; z <= 2.f; z += 5.8f) {
    AddBoard(scene, boards.transform(), {kPitchHalfWidth + 4, 0, z}, 90, design++);
    AddBoard(scene, boards.transform(), {-kPitchHalfWidth - 4, 0, z}, -90, design++);
  }

  GameObject& lights = Obj(scene, "Floodlights", &root.transform());
  static const MeshPtr towers = FloodlightMesh(false), lamps = FloodlightMesh(true);
  AddMesh(lights, towers, LitMaterial(WhiteTexture(), Color::Hex(0x9aa0a8), "Steel"));
  AddMesh(Obj(scene, "Lamps", &lights.transform()), lamps,
          UnlitMaterial(WhiteTexture(), Color::Hex(0xfffbe6), "Lamp"));

  RenderSettings& rs = scene.renderSettings;
  rs.skyColor = Color::Hex(0x5aa0ea);
  rs.ambientLight = Color(0.48f, 0.5f, 0.55f, 1);
  rs.sunDirection = glm::normalize(Vec3(-0.35f, -1.0f, 0.45f));
  rs.sunColor = Color(1, 0.97f, 0.9f, 1);
  rs.sunIntensity = 1.0f;
  return boards.transform();
}

int CrowdSize() {
  return gCrowdSize;
}

int CrowdMadeAfresh(bool geometry) {
  Random rng(kCrowdSeed);
  int fans = 0;
  for (const StandDesc& d : kStands) fans += MakeStandMeshes(d, rng, geometry).fans;
  return fans;
}

}  // namespace sk::content
