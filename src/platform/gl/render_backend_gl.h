// The OpenGL renderer: OpenGL 3.3 core or OpenGL ES 3.0, whichever context is current.
//
// What it draws, in order:
//   1. clear to the main camera's background colour (the scene's sky colour without a camera)
//   2. opaque renderers (queue < 3000), by queue, then near to far
//   3. transparent renderers ("Transparent", "AimArrow", queue >= 3000), back to front, blended
//   4. the UI draw list, in screen pixels, blended, no depth
//
// Shaders by material shader name:
//   "Lit"          _MainTex x _Color x vertex colour, lit by the sun and ambient light
//   "Unlit"        _MainTex x _Color x vertex colour
//   "Transparent"  as Unlit, alpha blended (curtain, shadow blob, glove marker)
//   "AimArrow"     texture coordinate v runs along the arrow: v < _Fill shows _FillColor, the
//                  rest _Color dimmed and see-through; _Fill is clamped to 0..1
// An unknown shader name draws as "Lit" and is logged once. Every 3D shader applies the
// scene's fog by distance from the eye.
//
// Textures are addressed as stored: (u, v) = (0, 0) is the first pixel of row 0. Meshes and
// textures are uploaded on first use and again when their version() changes; cache entries
// that go unused for a while are freed, so meshes made fresh every frame cannot pile up.
//
// Create it while its GL context is current and destroy it before the context goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/render/render_backend.h"
#include "platform/ui/ui_draw_list.h"

namespace sk {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;  // renderers left out for lying wholly outside the view
  int uiQuads = 0;
  int meshUploads = 0;
  int textureUploads = 0;
  int sceneWidth = 0, sceneHeight = 0;  // the pixels the 3D scene was drawn at
};

/// The lowest 3D resolution scale: below it the pitch lines and the crowd break up.
inline constexpr float kMinResolutionScale = 0.5f;

class GlRenderer : public RenderBackend {
 public:
  /// Builds the UI's draw list for a frame; without one no UI is drawn.
  using UiSource = std::function<UiDrawList(Scene& active, Scene& persistent, int w, int h)>;

  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// False when the shaders did not build (logged); Render then only clears.
  bool ok() const;

  void Render(Scene& active, Scene& persistent) override;
  /// Draws a UI list over whatever is in the framebuffer (screen pixels, origin top left).
  void DrawUi(const UiDrawList& list, int screenWidth, int screenHeight);

  void SetUiSource(UiSource source);
  /// Counters of the last Render.
  const RenderStats& stats() const;
  /// True when the current context is OpenGL ES.
  bool gles() const;

  /// The share of the window's width and height the 3D scene is drawn at (clamped to
  /// kMinResolutionScale..1), stretched to the full size after; the UI is always drawn at
  /// the full size. 1 (the default) draws the scene straight into the framebuffer.
  void SetResolutionScale(float scale);
  float resolutionScale() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
