// The GL renderer.
//
// [SECTION] Shader sources
// [SECTION] GL helpers
// [SECTION] Caches: meshes and textures
// [SECTION] The scene pass
// [SECTION] The UI pass

#include "platform/gl/render_backend_gl.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/asset/mesh.h"
#include "platform/asset/texture.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace sk {

namespace {

// [SECTION] Shader sources
//
// Written once for GLSL 3.30 core and GLSL ES 3.00: only the header line and the precision
// statements differ, and Compile() puts those in front.

// Where each part of the mesh shaders' work is done, picked per draw by the renderer (see
// Impl::ChooseVariant); the results are the same within rounding, the cost is not.
//   LIGHT_PIXEL / LIGHT_VERTEX  sun and ambient light per pixel, or per vertex when every
//                               triangle of the mesh is flat (its corners share one normal)
//   TEX_VERTEX                  the texture is read per vertex, where it is the same over each
//                               triangle: a one-colour texture, or a mesh whose triangles each
//                               sit on one texture coordinate (palette meshes)
//   FOG_PIXEL / FOG_VERTEX      fog per pixel, or per vertex where the triangles are small
//                               against their distance; neither where the fog is not reached
//   ARROW                       the aim arrow's fill (always per pixel)
constexpr const char* kMeshCommon = R"(
uniform int uFogMode;     // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogParams;  // start, end, density

// 1 where there is no fog, 0 where the fog colour is all that is left.
float FogFactor(float d) {
  if (uFogMode == 1) {
    return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  }
  if (uFogMode == 2) return exp(-uFogParams.z * d);
  if (uFogMode == 3) {
    float x = uFogParams.z * d;
    return exp(-x * x);
  }
  return 1.0;
}
)";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModelView;
uniform mat4 uProj;
uniform mat3 uNormalMatrix;
uniform sampler2D uMainTex;
uniform vec3 uSunDir;     // towards the sun, world space
uniform vec3 uSunColor;   // colour times intensity
uniform vec3 uAmbient;
out vec2 vUv;
#ifdef LIGHT_VERTEX
out vec4 vColorFront;
out vec4 vColorBack;
#else
out vec4 vColor;
#endif
#ifdef LIGHT_PIXEL
out vec3 vNormal;
#endif
#ifdef FOG_PIXEL
out vec3 vEye;
#endif
#ifdef FOG_VERTEX
out float vFog;
#endif
void main() {
  vec4 eye = uModelView * vec4(aPosition, 1.0);
  vUv = aUv;
  vec4 color = aColor;
#ifdef TEX_VERTEX
  color *= textureLod(uMainTex, aUv, 0.0);
#endif
#ifndef LIGHT_VERTEX
  vColor = color;
#endif
#ifdef LIGHT_PIXEL
  vNormal = uNormalMatrix * aNormal;
#endif
#ifdef LIGHT_VERTEX
  // Both sides, for the fragment to pick: a plane seen from behind is lit as its back. The
  // light is the same over each triangle, so it goes into the colour here: the product
  // interpolates to what the fragment would have made of the two.
  float towards = dot(normalize(uNormalMatrix * aNormal), uSunDir);
  vColorFront = color * vec4(uAmbient + uSunColor * max(towards, 0.0), 1.0);
  vColorBack = color * vec4(uAmbient + uSunColor * max(-towards, 0.0), 1.0);
#endif
#ifdef FOG_PIXEL
  vEye = eye.xyz;
#endif
#ifdef FOG_VERTEX
  vFog = FogFactor(length(eye.xyz));
#endif
  gl_Position = uProj * eye;
}
)";

constexpr const char* kMeshFragment = R"(
in vec2 vUv;
#ifdef LIGHT_VERTEX
in vec4 vColorFront;
in vec4 vColorBack;
#else
in vec4 vColor;
#endif
#ifdef LIGHT_PIXEL
in vec3 vNormal;
#endif
#ifdef FOG_PIXEL
in vec3 vEye;
#endif
#ifdef FOG_VERTEX
in float vFog;
#endif
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uSunDir;     // towards the sun, world space
uniform vec3 uSunColor;   // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFill;
uniform vec4 uFillColor;
layout(location = 0) out vec4 fragColor;

void main() {
#ifdef LIGHT_VERTEX
  vec4 vColor = gl_FrontFacing ? vColorFront : vColorBack;  // lit already
#endif
#ifdef TEX_VERTEX
  vec4 c = uColor * vColor;
#else
  vec4 tex = texture(uMainTex, vUv);
  vec4 c = tex * uColor * vColor;
#endif
#ifdef LIGHT_PIXEL
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;  // two-sided: a plane seen from behind is lit as its back
  float diffuse = max(dot(n, uSunDir), 0.0);
  c.rgb *= uAmbient + uSunColor * diffuse;
#endif
#ifdef ARROW
  // v runs from the tail (0) to the tip (1); the part below the fill glows, the rest is a
  // dim see-through outline of the path still to charge.
  float fill = clamp(uFill, 0.0, 1.0);
  float edge = max(fwidth(vUv.y), 1e-4);
  float filled = 1.0 - smoothstep(fill - edge, fill + edge, vUv.y);
  if (fill <= 0.0) filled = 0.0;
  if (fill >= 1.0) filled = 1.0;
  vec4 empty = vec4(c.rgb * 0.6, c.a * 0.45);
  vec4 full = vec4(uFillColor.rgb * tex.rgb * vColor.rgb, uFillColor.a * tex.a);
  c = mix(empty, full, filled);
#endif
#ifdef FOG_PIXEL
  c.rgb = mix(uFogColor, c.rgb, FogFactor(length(vEye)));
#endif
#ifdef FOG_VERTEX
  c.rgb = mix(uFogColor, c.rgb, vFog);
#endif
  fragColor = c;
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aAlphaTex;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vAlphaTex;
void main() {
  vUv = aUv;
  vColor = aColor;
  vAlphaTex = aAlphaTex;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vAlphaTex;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  // Font atlases keep coverage in red; everything else is a tinted colour texture.
  fragColor = vAlphaTex > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// The scaled scene stretched over the whole target with bilinear filtering, as a linear blit
// would: one triangle past the corners, no vertex buffer. A software driver blits through a
// general path that costs several times this.
constexpr const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = texture(uScene, vUv);
}
)";

// [SECTION] GL helpers

GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint okFlag = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
  if (!okFlag) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

std::string Header(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              : "#version 330 core\n";
}

// Builds a program from the shared sources; `defines` picks the variant.
GLuint BuildProgram(bool gles, const char* vertex, const char* fragment, const std::string& defines,
                    const std::string& label) {
  std::string error;
  std::string head = Header(gles) + defines;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, head + vertex, error);
  GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, head + fragment, error) : 0;
  if (!vs || !fs) {
    Log::Error("renderer: shader '" + label + "' did not compile: " + error);
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Detached and deleted, the stages go at once: attached, the driver would keep each one's
  // source and compiled form for as long as the program lives.
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint okFlag = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &okFlag);
  if (!okFlag) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error("renderer: shader '" + label + "' did not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

struct MeshProgram {
  GLuint id = 0;
  GLint modelView = -1, proj = -1, normalMatrix = -1, mainTex = -1, color = -1;
  GLint sunDir = -1, sunColor = -1, ambient = -1;
  GLint fogMode = -1, fogParams = -1, fogColor = -1;
  GLint fill = -1, fillColor = -1;

  void Build(bool gles, const std::string& defines, const std::string& label) {
    id = BuildProgram(gles, kMeshVertex, kMeshFragment, defines + kMeshCommon, label);
    if (!id) return;
    modelView = glGetUniformLocation(id, "uModelView");
    proj = glGetUniformLocation(id, "uProj");
    normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
    mainTex = glGetUniformLocation(id, "uMainTex");
    color = glGetUniformLocation(id, "uColor");
    sunDir = glGetUniformLocation(id, "uSunDir");
    sunColor = glGetUniformLocation(id, "uSunColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    fogMode = glGetUniformLocation(id, "uFogMode");
    fogParams = glGetUniformLocation(id, "uFogParams");
    fogColor = glGetUniformLocation(id, "uFogColor");
    fill = glGetUniformLocation(id, "uFill");
    fillColor = glGetUniformLocation(id, "uFillColor");
  }
};

enum class ShaderKind { Lit, Unlit, Transparent, AimArrow };

// Where a mesh shader does its lighting and fog.
enum class Where : uint8_t { None, Pixel, Vertex };

// One build of the mesh shaders (see the list above kMeshCommon).
struct Variant {
  Where light = Where::Pixel;
  bool textureAtVertex = false;
  Where fog = Where::Pixel;
  bool arrow = false;

  static constexpr int kCount = 3 * 2 * 3 * 2;
  int Key() const {
    return int(light) + 3 * (int(textureAtVertex) + 2 * (int(fog) + 3 * int(arrow)));
  }
  std::string Defines() const {
    std::string d;
    if (light == Where::Pixel) d += "#define LIGHT_PIXEL 1\n";
    if (light == Where::Vertex) d += "#define LIGHT_VERTEX 1\n";
    if (textureAtVertex) d += "#define TEX_VERTEX 1\n";
    if (fog == Where::Pixel) d += "#define FOG_PIXEL 1\n";
    if (fog == Where::Vertex) d += "#define FOG_VERTEX 1\n";
    if (arrow) d += "#define ARROW 1\n";
    return d;
  }
  std::string Label() const {
    static const char* kWhere[] = {"none", "pixel", "vertex"};
    return std::string(arrow ? "AimArrow" : "Mesh") + " (light " + kWhere[int(light)] +
           ", texture " + (textureAtVertex ? "vertex" : "pixel") + ", fog " + kWhere[int(fog)] +
           ")";
  }
};

// Every part per pixel: the reference look, and the fallback when a cheaper build fails.
Variant FullVariant(ShaderKind kind) {
  Variant v;
  v.light = kind == ShaderKind::Lit ? Where::Pixel : Where::None;
  v.arrow = kind == ShaderKind::AimArrow;
  return v;
}

ShaderKind KindOf(const std::string& shader) {
  if (shader == "Lit") return ShaderKind::Lit;
  if (shader == "Unlit") return ShaderKind::Unlit;
  if (shader == "Transparent") return ShaderKind::Transparent;
  if (shader == "AimArrow") return ShaderKind::AimArrow;
  Log::ErrorOnce("renderer-shader:" + shader,
                 "renderer: unknown shader '" + shader + "', drawing it as Lit");
  return ShaderKind::Lit;
}

constexpr int kTransparentQueue = 3000;
// The largest difference between neighbouring mip levels (8-bit steps) at which a texture reads
// only the nearer level instead of blending two: the result is then within half of it.
constexpr int kUnseenMipStep = 12;
// Cache entries unused for this many frames are freed (checked every kSweepEvery frames).
constexpr uint64_t kEvictAfterFrames = 120;
constexpr uint64_t kSweepEvery = 60;

struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

uint8_t ToByte(float v) {
  return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

struct UiVertex {
  float position[2];
  float uv[2];
  float color[4];
  float alphaTexture;
};

}  // namespace

// [SECTION] Caches: meshes and textures

struct GlRenderer::Impl {
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    int uploads = 0;
    uint64_t lastUsed = 0;
    std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, index count
    Vec3 boundsMin{0}, boundsMax{0}, boundsCenter{0};
    // What the shader variant is picked by (see ChooseVariant).
    bool flatNormals = true;    // each triangle's corners share one normal
    bool uvPerTriangle = true;  // each triangle's corners share one texture coordinate
    float longestEdge = 0;      // of any triangle, in the mesh's own units
  };
  struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    bool oneColour = false;  // every texel the same: reading it per vertex gives the same
  };
  struct DrawItem {
    GpuMesh* mesh;
    int submesh;
    const Material* material;
    ShaderKind kind;
    int queue;
    Mat4 model;
    float distance;  // eye distance to the mesh's centre, for sorting
    GLuint texture;
    Variant variant;
  };

  bool gles = false;
  bool ok = false;
  // Built on first use, by Variant::Key(); `tried` keeps a build that failed from being retried.
  std::array<MeshProgram, Variant::kCount> programs;
  std::array<bool, Variant::kCount> tried{};
  GLuint uiProgram = 0;
  GLint uiScreen = -1, uiTex = -1;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint whiteTexture = 0;
  GpuTexture whiteEntry;
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  uint64_t frame = 0;
  float scale = 1.f;
  // The smaller target the 3D scene is drawn into when the scale is below 1.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // colour: a texture, depth: a buffer
  GLuint stretchProgram = 0, stretchVao = 0;
  GLint stretchScene = -1;
  int sceneWidth = 0, sceneHeight = 0;
  RenderStats stats;
  UiSource uiSource;
  Material defaultMaterial{"Lit"};

  // Scratch buffers kept between frames so streaming meshes do not allocate.
  std::vector<GpuVertex> vertexScratch;
  std::vector<uint32_t> indexScratch;
  std::vector<UiVertex> uiScratch;
  std::vector<DrawItem> opaque, transparent;

  Impl() {
    gles = !epoxy_is_desktop_gl();
    // The full per-pixel builds are the ones every draw can fall back on.
    ok = true;
    for (ShaderKind k : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::AimArrow})
      ok = Program(FullVariant(k)).id && ok;
    uiProgram = BuildProgram(gles, kUiVertex, kUiFragment, "", "UI");
    // Without it the scaled scene is blitted instead.
    stretchProgram = BuildProgram(gles, kStretchVertex, kStretchFragment, "", "Stretch");
    if (stretchProgram) stretchScene = glGetUniformLocation(stretchProgram, "uScene");
    glGenVertexArrays(1, &stretchVao);
    ok = ok && uiProgram;
    if (uiProgram) {
      uiScreen = glGetUniformLocation(uiProgram, "uScreen");
      uiTex = glGetUniformLocation(uiProgram, "uTex");
    }

    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    whiteEntry.id = whiteTexture;
    whiteEntry.oneColour = true;

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    auto stride = GLsizei(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(UiVertex, alphaTexture));
    glBindVertexArray(0);
  }

  ~Impl() {
    for (auto& [uid, m] : meshes) FreeMesh(m);
    for (auto& [uid, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &whiteTexture);
    if (sceneFbo) {
      glDeleteFramebuffers(1, &sceneFbo);
      glDeleteTextures(1, &sceneColor);
      glDeleteRenderbuffers(1, &sceneDepth);
    }
    glDeleteBuffers(1, &uiVbo);
    glDeleteVertexArrays(1, &uiVao);
    for (const MeshProgram& p : programs)
      if (p.id) glDeleteProgram(p.id);
    if (uiProgram) glDeleteProgram(uiProgram);
    if (stretchProgram) glDeleteProgram(stretchProgram);
    glDeleteVertexArrays(1, &stretchVao);
  }

  const MeshProgram& Program(const Variant& v) {
    const int key = v.Key();
    if (!tried[size_t(key)]) {
      tried[size_t(key)] = true;
      programs[size_t(key)].Build(gles, v.Defines(), v.Label());
    }
    return programs[size_t(key)];
  }

  static void FreeMesh(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }

  GpuMesh* MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.uid()];
    g.lastUsed = frame;
    if (g.vao && g.version == mesh.version()) return &g;
    Upload(mesh, g);
    return &g;
  }

  void Upload(const Mesh& mesh, GpuMesh& g) {
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
      auto stride = GLsizei(sizeof(GpuVertex));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, position));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, normal));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, uv));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            (void*)offsetof(GpuVertex, color));
      glBindVertexArray(0);
    }
    const size_t n = mesh.vertices.size();
    vertexScratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
      GpuVertex& v = vertexScratch[i];
      Vec3 p = mesh.vertices[i];
      Vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
      Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0);
      Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
      v = {{p.x, p.y, p.z},
           {nrm.x, nrm.y, nrm.z},
           {uv.x, uv.y},
           {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    // Indices past the vertex array would make the driver read out of bounds: such
    // triangles are dropped, as are the spare indices of an unfinished triangle.
    indexScratch.clear();
    g.submeshes.clear();
    bool dropped = false;
    for (auto& sub : mesh.submeshes) {
      auto first = uint32_t(indexScratch.size());
      for (size_t i = 0; i + 2 < sub.size(); i += 3) {
        if (sub[i] >= n || sub[i + 1] >= n || sub[i + 2] >= n) {
          dropped = true;
          continue;
        }
        indexScratch.insert(indexScratch.end(), {sub[i], sub[i + 1], sub[i + 2]});
      }
      dropped = dropped || sub.size() % 3 != 0;
      g.submeshes.push_back({first, uint32_t(indexScratch.size()) - first});
    }
    g.flatNormals = g.uvPerTriangle = true;
    float longest2 = 0;
    for (size_t i = 0; i < indexScratch.size(); i += 3) {
      const GpuVertex& a = vertexScratch[indexScratch[i]];
      const GpuVertex& b = vertexScratch[indexScratch[i + 1]];
      const GpuVertex& c = vertexScratch[indexScratch[i + 2]];
      auto same = [](const float* x, const float* y, int n) { return std::equal(x, x + n, y); };
      g.flatNormals = g.flatNormals && same(a.normal, b.normal, 3) && same(a.normal, c.normal, 3);
      g.uvPerTriangle = g.uvPerTriangle && same(a.uv, b.uv, 2) && same(a.uv, c.uv, 2);
      auto dist2 = [](const float* x, const float* y) {
        const float dx = x[0] - y[0], dy = x[1] - y[1], dz = x[2] - y[2];
        return dx * dx + dy * dy + dz * dz;
      };
      longest2 = std::max({longest2, dist2(a.position, b.position), dist2(b.position, c.position),
                           dist2(c.position, a.position)});
    }
    g.longestEdge = std::sqrt(longest2);
    if (dropped)
      Log::ErrorOnce("renderer-mesh-indices:" + mesh.name,
                     "renderer: mesh '" + mesh.name + "' has indices out of range; dropped them");

    // A mesh that changes after its first upload (a skinned mesh baked every frame) streams.
    GLenum usage = g.uploads > 0 ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(GpuVertex)), vertexScratch.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexScratch.size() * sizeof(uint32_t)),
                 indexScratch.data(), usage);
    glBindVertexArray(0);

    Vec3 mn, mx;
    mesh.GetBounds(mn, mx);
    g.boundsMin = mn;
    g.boundsMax = mx;
    g.boundsCenter = (mn + mx) * 0.5f;
    g.version = mesh.version();
    ++g.uploads;
    ++stats.meshUploads;
  }

  // Uploads levels 1.. of a texture whose level 0 is bound: each the 2 x 2 box average of the
  // one above (a last odd row or column folds into its neighbour), down to 1 x 1. `channels`
  // bytes a pixel, each averaged on its own. Returns the largest difference, in 8-bit steps,
  // between a texel and any of the four it averages, over all levels: how far apart two
  // neighbouring levels can be where a texel is read.
  int UploadMipChain(int w, int h, int channels, GLenum internalFormat, GLenum format,
                     const uint8_t* level0) {
    int largestStep = 0;
    const uint8_t* src = level0;
    const size_t bpp = size_t(channels);
    std::vector<uint8_t> a, b;
    int level = 0;
    while (w > 1 || h > 1) {
      const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
      b.resize(size_t(nw) * size_t(nh) * bpp);
      for (int y = 0; y < nh; ++y) {
        const int y0 = std::min(h - 1, 2 * y), y1 = std::min(h - 1, 2 * y + 1);
        for (int x = 0; x < nw; ++x) {
          const int x0 = std::min(w - 1, 2 * x), x1 = std::min(w - 1, 2 * x + 1);
          const uint8_t* p00 = src + (size_t(y0) * size_t(w) + size_t(x0)) * bpp;
          const uint8_t* p01 = src + (size_t(y0) * size_t(w) + size_t(x1)) * bpp;
          const uint8_t* p10 = src + (size_t(y1) * size_t(w) + size_t(x0)) * bpp;
          const uint8_t* p11 = src + (size_t(y1) * size_t(w) + size_t(x1)) * bpp;
          uint8_t* d = &b[(size_t(y) * size_t(nw) + size_t(x)) * bpp];
          for (size_t c = 0; c < bpp; ++c) {
            d[c] = uint8_t((p00[c] + p01[c] + p10[c] + p11[c] + 2) / 4);
            const int lo = std::min({p00[c], p01[c], p10[c], p11[c]});
            const int hi = std::max({p00[c], p01[c], p10[c], p11[c]});
            largestStep = std::max({largestStep, d[c] - lo, hi - d[c]});
          }
        }
      }
      ++level;
      glTexImage2D(GL_TEXTURE_2D, level, GLint(internalFormat), nw, nh, 0, format, GL_UNSIGNED_BYTE,
                   b.data());
      a.swap(b);
      src = a.data();
      w = nw;
      h = nh;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    return largestStep;
  }

  GLuint TextureFor(const Texture* tex) { return TextureEntry(tex).id; }

  const GpuTexture& TextureEntry(const Texture* tex) {
    if (!tex) return whiteEntry;
    GpuTexture& g = textures[tex->uid()];
    g.lastUsed = frame;
    if (g.id && g.version == tex->version()) return g;
    const int bpp = tex->bytesPerPixel();
    const size_t need = size_t(tex->width()) * size_t(tex->height()) * size_t(bpp);
    if (tex->pixels().size() < need) {
      Log::ErrorOnce("renderer-texture-size:" + tex->name,
                     "renderer: texture '" + tex->name + "' holds fewer pixels than its size");
      return g.id ? g : whiteEntry;
    }
    g.oneColour = true;
    const uint8_t* px = tex->pixels().data();
    for (size_t i = size_t(bpp); i < need && g.oneColour; i += size_t(bpp))
      g.oneColour = std::equal(px, px + bpp, px + i);
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A one-byte texture is stored as one byte by the driver too, and read as that value in
    // every channel, as if its four bytes were equal.
    const bool r8 = tex->format() == PixelFormat::R8;
    const GLenum internalFormat = r8 ? GL_R8 : GL_RGBA8, format = r8 ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), tex->width(), tex->height(), 0, format,
                 GL_UNSIGNED_BYTE, tex->pixels().data());
    const GLint red[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
    const GLint same[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, r8 ? red : same);
    GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (tex->filterNearest) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
      // Mipmaps keep a striped pitch from shimmering into moiré towards the far end. They are
      // made here rather than by glGenerateMipmap: a software driver compiles a blit shader
      // for that on the first texture, which cost the first frame most of its time.
      const int step = UploadMipChain(tex->width(), tex->height(), bpp, internalFormat, format,
                                      tex->pixels().data());
      // Blending two levels costs a software driver about as much again as reading one. Where
      // neighbouring levels differ by a few steps at most (the grass, the run-off: faint noise on
      // one colour), the nearer level alone is within half that of the blend, which no one sees.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      step <= kUnseenMipStep ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    g.version = tex->version();
    ++stats.textureUploads;
    return g;
  }

  void Sweep() {
    if (frame % kSweepEvery != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > kEvictAfterFrames) {
        FreeMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > kEvictAfterFrames) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // [SECTION] The scene pass

  // How much `m` can lengthen a vector at most: its longest column when the columns are
  // square to each other (rotations and scales), else the Frobenius norm, a looser bound.
  static float Stretch(const glm::mat3& m) {
    const float a = glm::dot(m[0], m[0]), b = glm::dot(m[1], m[1]), c = glm::dot(m[2], m[2]);
    const float eps = 1e-5f * (a + b + c);
    const bool square = std::abs(glm::dot(m[0], m[1])) <= eps &&
                        std::abs(glm::dot(m[0], m[2])) <= eps &&
                        std::abs(glm::dot(m[1], m[2])) <= eps;
    return std::sqrt(square ? std::max({a, b, c}) : a + b + c);
  }

  // The cheapest build that draws this as the full per-pixel one would, within rounding.
  // `nearest` and `farthest` bound the mesh's distance from the eye; `edge` bounds the length
  // of its triangles' edges seen from the eye.
  Variant ChooseVariant(ShaderKind kind, const GpuMesh& mesh, const GpuTexture& tex,
                        const RenderSettings& rs, float nearest, float farthest, float edge) const {
    Variant v = FullVariant(kind);
    if (!v.arrow) {
      // Flat triangles: the normal, and so the light, is the same over each of them.
      if (v.light == Where::Pixel && mesh.flatNormals) v.light = Where::Vertex;
      v.textureAtVertex = tex.oneColour || mesh.uvPerTriangle;
    }
    v.fog = Where::None;
    if (!rs.fog) return v;
    // How fast the fog factor can change per metre of distance.
    float slope = rs.fogDensity;
    if (rs.fogMode == FogMode::Linear) {
      if (farthest <= rs.fogStartDistance) return v;  // no fog reaches it: the factor is 1
      if (nearest >= rs.fogEndDistance) {
        v.fog = Where::Vertex;  // all fog: the factor is 0 everywhere
        return v;
      }
      slope = 1.f / std::max(rs.fogEndDistance - rs.fogStartDistance, 1e-4f);
    }
    // Across a triangle with edges up to e at distance d or more, the distance the vertices
    // interpolate strays from the true one by less than e^2 / (4 d): per vertex, when that
    // moves the fog by under half a step of an 8-bit colour. Linear fog only starts where a
    // vertex is past its start, and the triangle is then no nearer than the start less e.
    float near = nearest;
    if (rs.fogMode == FogMode::Linear) near = std::max(near, rs.fogStartDistance - edge);
    const float kFogError = 0.5f / 255.f;
    v.fog =
        near > 0 && slope * edge * edge <= kFogError * 4.f * near ? Where::Vertex : Where::Pixel;
    return v;
  }

  void Gather(Scene& scene, const Mat4& view, const Mat4& proj, int cullingMask,
              const RenderSettings& rs) {
    for (auto& obj : scene.objects()) {
      GameObject& g = *obj;
      if (!g.activeInHierarchy() || (cullingMask & (1 << g.layer())) == 0) continue;
      for (auto& comp : g.components()) {
        auto* r = dynamic_cast<Renderer*>(comp.get());
        if (!r || !r->enabled()) continue;
        const Mesh* mesh = r->DrawMesh();
        if (!mesh || mesh->vertices.empty() || mesh->submeshes.empty()) continue;
        GpuMesh* gm = MeshFor(*mesh);
        Mat4 model = g.transform().localToWorldMatrix();
        const Mat4 modelView = view * model;
        float distance = -(modelView * Vec4(gm->boundsCenter, 1)).z;
        // The bounding box's corners seen from the eye: the farthest one bounds the mesh's
        // distance from above, the box around them from below.
        // A box wholly beyond one side of the view is not drawn (its vertices would all be
        // shaded and clipped away).
        Vec3 lo(INFINITY), hi(-INFINITY);
        float farthest = 0;
        unsigned outside = 0x3f;  // the sides of the view every corner so far is beyond
        for (int k = 0; k < 8; ++k) {
          Vec3 c((k & 1) ? gm->boundsMax.x : gm->boundsMin.x,
                 (k & 2) ? gm->boundsMax.y : gm->boundsMin.y,
                 (k & 4) ? gm->boundsMax.z : gm->boundsMin.z);
          Vec3 e = Vec3(modelView * Vec4(c, 1));
          lo = glm::min(lo, e);
          hi = glm::max(hi, e);
          farthest = std::max(farthest, glm::length(e));
          const Vec4 p = proj * Vec4(e, 1);
          outside &= unsigned(p.x < -p.w) | unsigned(p.x > p.w) << 1 | unsigned(p.y < -p.w) << 2 |
                     unsigned(p.y > p.w) << 3 | unsigned(p.z < -p.w) << 4 |
                     unsigned(p.z > p.w) << 5;
        }
        const auto& mats = r->drawMaterials();
        if (outside) {
          // Its textures still count as in use, so they are not freed and made again.
          for (const auto& m : mats)
            if (m) TextureEntry(m->mainTexture().get());
          ++stats.culled;
          continue;
        }
        const float nearest = glm::length(glm::max(glm::max(lo, -hi), Vec3(0)));
        const float stretch = Stretch(glm::mat3(modelView));
        for (int s = 0; s < int(gm->submeshes.size()); ++s) {
          if (gm->submeshes[size_t(s)].second == 0) continue;
          // Extra submeshes reuse the last material, as designers expect from one slot.
          const Material* m =
              mats.empty() ? nullptr : mats[std::min(size_t(s), mats.size() - 1)].get();
          if (!m) m = &defaultMaterial;
          ShaderKind kind = KindOf(m->shader);
          int queue = m->renderQueue;
          if (kind == ShaderKind::Transparent || kind == ShaderKind::AimArrow)
            queue = std::max(queue, kTransparentQueue);
          const GpuTexture& tex = TextureEntry(m->mainTexture().get());
          Variant variant =
              ChooseVariant(kind, *gm, tex, rs, nearest, farthest, gm->longestEdge * stretch);
          DrawItem item{gm, s, m, kind, queue, model, distance, tex.id, variant};
          (queue >= kTransparentQueue ? transparent : opaque).push_back(item);
        }
      }
    }
  }

  void SetFrameUniforms(const MeshProgram& p, const Mat4& proj, const RenderSettings& rs) {
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, &proj[0][0]);
    glUniform1i(p.mainTex, 0);
    Vec3 toSun = -rs.sunDirection;
    float len = glm::length(toSun);
    toSun = len > 1e-6f ? toSun / len : Vec3(0, 1, 0);
    glUniform3f(p.sunDir, toSun.x, toSun.y, toSun.z);
    float k = rs.sunIntensity;
    glUniform3f(p.sunColor, rs.sunColor.r * k, rs.sunColor.g * k, rs.sunColor.b * k);
    glUniform3f(p.ambient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    int mode = 0;
    if (rs.fog) {
      switch (rs.fogMode) {
        case FogMode::Linear:
          mode = 1;
          break;
        case FogMode::Exponential:
          mode = 2;
          break;
        case FogMode::ExponentialSquared:
          mode = 3;
          break;
      }
    }
    glUniform1i(p.fogMode, mode);
    glUniform3f(p.fogParams, rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity);
    glUniform3f(p.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  }

  void DrawItems(std::vector<DrawItem>& items, const Mat4& view, const Mat4& proj,
                 const RenderSettings& rs) {
    GLuint current = 0;
    const MeshProgram* p = nullptr;
    for (const DrawItem& it : items) {
      const MeshProgram* want = &Program(it.variant);
      if (!want->id) want = &Program(FullVariant(it.kind));
      if (want->id != current) {
        p = want;
        current = want->id;
        glUseProgram(current);
        SetFrameUniforms(*p, proj, rs);
      }
      Mat4 modelView = view * it.model;
      glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(it.model)));
      glUniformMatrix4fv(p->modelView, 1, GL_FALSE, &modelView[0][0]);
      glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
      Color c = it.material->color();
      glUniform4f(p->color, c.r, c.g, c.b, c.a);
      if (it.kind == ShaderKind::AimArrow) {
        glUniform1f(p->fill, it.material->GetFloat("_Fill", 0));
        Color f = it.material->GetColor("_FillColor", Color(1.f, 0.82f, 0.1f, 1.f));
        glUniform4f(p->fillColor, f.r, f.g, f.b, f.a);
      }
      glBindTexture(GL_TEXTURE_2D, it.texture);
      // Our front faces wind clockwise on screen; a mirroring transform reverses that.
      glFrontFace(glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW);
      glBindVertexArray(it.mesh->vao);
      auto [first, count] = it.mesh->submeshes[size_t(it.submesh)];
      glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                     (void*)(uintptr_t(first) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += int(count / 3);
    }
    glBindVertexArray(0);
  }

  // Sizes the scaled scene target; false when the driver cannot make it.
  bool SceneTarget(int w, int h) {
    if (!sceneFbo) {
      glGenFramebuffers(1, &sceneFbo);
      glGenTextures(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    if (w != sceneWidth || h != sceneHeight) {
      glBindTexture(GL_TEXTURE_2D, sceneColor);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
      sceneWidth = w;
      sceneHeight = h;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::ErrorOnce("renderer-scene-target",
                   "renderer: no scaled scene target; the scene is drawn at full size");
    return false;
  }

  void RenderScenes(Scene& active, Scene& persistent) {
    ++frame;
    stats = {};
    Vec2 size = Camera::ScreenSize();
    int w = int(size.x), h = int(size.y);
    // Drawn where the caller bound (the window, or an offscreen capture's framebuffer).
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const float s = std::clamp(scale, kMinResolutionScale, 1.f);
    int sw = std::max(1, int(float(w) * s + 0.5f)), sh = std::max(1, int(float(h) * s + 0.5f));
    bool scaled = (sw < w || sh < h) && SceneTarget(sw, sh);
    if (!scaled) {
      glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
      sw = w;
      sh = h;
    }
    glViewport(0, 0, sw, sh);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    const RenderSettings& rs = active.renderSettings;
    Camera* cam = Camera::Main();
    Color bg = cam ? cam->backgroundColor : rs.skyColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam && ok) {
      Mat4 view = cam->ViewMatrix();
      Mat4 proj = cam->ProjectionMatrix(size.x / size.y);
      opaque.clear();
      transparent.clear();
      Gather(active, view, proj, cam->cullingMask, rs);
      Gather(persistent, view, proj, cam->cullingMask, rs);
      // Opaque: near to far, so the depth test spares shading what is hidden (a software
      // driver pays far more per pixel shaded than per program switch).
      std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.variant.Key() < b.variant.Key();
      });
      DrawItems(opaque, view, proj, rs);

      std::stable_sort(transparent.begin(), transparent.end(),
                       [](const DrawItem& a, const DrawItem& b) {
                         if (a.queue != b.queue) return a.queue < b.queue;
                         return a.distance > b.distance;
                       });
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      DrawItems(transparent, view, proj, rs);
      glDepthMask(GL_TRUE);
      glFrontFace(GL_CW);
    }
    if (scaled) {
      // Stretched to the full size; the UI then goes on top at full resolution.
      if (stretchProgram) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(stretchProgram);
        glUniform1i(stretchScene, 0);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glBindVertexArray(stretchVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
      } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
      }
      stats.sceneWidth = sw;
      stats.sceneHeight = sh;
    } else {
      stats.sceneWidth = w;
      stats.sceneHeight = h;
    }

    if (uiSource && ok) DrawUi(uiSource(active, persistent, w, h), w, h);
    Sweep();
  }

  // [SECTION] The UI pass

  void DrawUi(const UiDrawList& list, int w, int h) {
    if (!uiProgram || list.empty() || w <= 0 || h <= 0) return;
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(uiProgram);
    glUniform2f(uiScreen, float(w), float(h));
    glUniform1i(uiTex, 0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);

    // One upload for the whole list; draws break only where the texture changes.
    uiScratch.clear();
    uiScratch.reserve(list.size() * 6);
    static constexpr int kCorner[6] = {0, 1, 2, 0, 2, 3};
    for (const UiQuad& q : list) {
      float a = q.alphaTexture ? 1.f : 0.f;
      for (int k : kCorner) {
        Vec2 p = q.corners[size_t(k)], uv = q.uvs[size_t(k)];
        uiScratch.push_back(
            {{p.x, p.y}, {uv.x, uv.y}, {q.color.r, q.color.g, q.color.b, q.color.a}, a});
      }
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiScratch.size() * sizeof(UiVertex)), uiScratch.data(),
                 GL_STREAM_DRAW);
    size_t start = 0;
    while (start < list.size()) {
      const Texture* tex = list[start].texture;
      size_t end = start + 1;
      while (end < list.size() && list[end].texture == tex) ++end;
      glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
      glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
      ++stats.drawCalls;
      start = end;
    }
    stats.uiQuads += int(list.size());
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;
bool GlRenderer::ok() const {
  return impl_->ok;
}
void GlRenderer::Render(Scene& active, Scene& persistent) {
  impl_->RenderScenes(active, persistent);
}
void GlRenderer::DrawUi(const UiDrawList& list, int w, int h) {
  impl_->DrawUi(list, w, h);
}
void GlRenderer::SetUiSource(UiSource source) {
  impl_->uiSource = std::move(source);
}
const RenderStats& GlRenderer::stats() const {
  return impl_->stats;
}
bool GlRenderer::gles() const {
  return impl_->gles;
}
void GlRenderer::SetResolutionScale(float scale) {
  impl_->scale = scale;
}
float GlRenderer::resolutionScale() const {
  return impl_->scale;
}

}  // namespace sk
