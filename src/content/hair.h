// Hair styles: low-poly hair models that sit in a figure's hair container (the "Hair" node on
// the head, figure:1/0/2/0/1/0), one child per style in hair order. A hair value of 0 shows
// none; value k >= 1 shows model k - 1.
#pragma once

#include <memory>
#include <string>

namespace sk {

class Mesh;
class Scene;
class Transform;

namespace content {

inline constexpr int kHairModelCount = 22;

/// Name of hair model `index` ("Buzz", "Afro"...), empty when out of range.
std::string HairModelName(int index);

/// The shared mesh of hair model `index` (in the hair container's space, face towards +z),
/// null when out of range. The shop draws its hair pictures from it.
std::shared_ptr<Mesh> HairModelMesh(int index);

/// Adds the hair models to `container` as its children, all hidden. `scale` follows the
/// figure's size (height / 1.8 m). The meshes and materials are shared between figures.
void BuildHairModels(Scene& scene, Transform& container, float scale = 1);

/// Shows the hair of `hairValue` (0: none, k: model k - 1) and hides every other model. A
/// value past the last model shows no hair and logs once.
void ShowHair(Transform& container, int hairValue);

}  // namespace content
}  // namespace sk
