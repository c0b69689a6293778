// "Gallery": a scene that shows what the engine draws — a lit, textured, foggy outdoor set, a
// dressed figure that moves, see-through surfaces, the aim arrow's fill, and the UI. Reached
// with --scene Gallery only; the game's menu never leads here. The render tests and the
// render benchmark draw it.
#pragma once

namespace sk {
class Scene;
class SceneManager;
}  // namespace sk

namespace sk::content {

inline constexpr const char* kGalleryScene = "Gallery";

/// Object names the render tests look for.
inline constexpr const char* kGalleryFigure = "Figure";
inline constexpr const char* kGalleryCamera = "Main Camera";

void BuildGallery(Scene& scene);
void RegisterGallery(SceneManager& scenes);

}  // namespace sk::content
