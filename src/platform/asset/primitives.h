// Procedural meshes and textures, for content and tests.
//
// Every mesh comes centred on its origin unless said otherwise, with normals, texture
// coordinates and one submesh, its front faces wound clockwise as seen from outside (the
// winding Mesh::RecalculateNormals expects). Textures are RGBA8, generated from a seed where
// they are random, so the same call gives the same pixels everywhere.
#pragma once

#include <cstdint>

#include "platform/asset/mesh.h"
#include "platform/asset/texture.h"
#include "platform/core/math.h"

namespace sk {

// [SECTION] Meshes

/// An axis-aligned box; each face maps the whole texture.
MeshPtr CreateBox(Vec3 size = Vec3(1));
/// A flat grid in the xz plane facing +y; uv runs 0..uvScale across x and z.
MeshPtr CreatePlane(Vec2 size, int segmentsX = 1, int segmentsZ = 1, Vec2 uvScale = Vec2(1));
/// A rectangle in the xy plane facing -z (towards a camera looking along +z).
MeshPtr CreateQuad(Vec2 size);
/// A flat disc in the xz plane facing +y; uv maps the disc onto the unit square.
MeshPtr CreateDisc(float radius = 0.5f, int slices = 32);
MeshPtr CreateSphere(float radius = 0.5f, int slices = 24, int stacks = 16);
/// Along y, centred; `height` is the length of the straight part.
MeshPtr CreateCylinder(float radius = 0.5f, float height = 1, int slices = 24);
/// Along y: the base circle at y = 0, the tip at y = height.
MeshPtr CreateCone(float radius = 0.5f, float height = 1, int slices = 24);
/// Along y, centred; `height` is the whole length including the round ends.
MeshPtr CreateCapsule(float radius = 0.25f, float height = 1, int slices = 16, int stacks = 8);
/// A flat arrow in the xz plane facing +y, tail at z = 0 and tip at z = length. Texture
/// coordinate v runs from 0 at the tail to 1 at the tip (the AimArrow shader fills along it).
MeshPtr CreateArrow(float length = 2, float shaftWidth = 0.3f, float headLength = 0.6f,
                    float headWidth = 0.7f);
/// Gives every vertex one colour (vertex colours multiply the material colour).
void SetVertexColor(Mesh& mesh, Color color);

// [SECTION] Textures

/// Bands of two colours: `count` bands across the width (vertical) or down the height.
TexturePtr CreateStripesTexture(int width, int height, Color a, Color b, int count,
                                bool vertical = false);
TexturePtr CreateCheckerTexture(int width, int height, Color a, Color b, int cells);
/// Smooth value noise between two colours; `cellSize` is the feature size in pixels. Tiles
/// seamlessly when the size is a multiple of the cell size.
TexturePtr CreateNoiseTexture(int width, int height, Color a, Color b, uint32_t seed,
                              float cellSize = 8);
/// A soft round blob: `centre` in the middle fading to `edge` at the rim (shadow blobs,
/// glows). Clamped, not repeated.
TexturePtr CreateRadialTexture(int size, Color centre, Color edge);
/// A rounded rectangle filling the texture, with smooth edges and clear outside, for nine-slice
/// UI panels: use `radius` as the slice border.
TexturePtr CreateRoundedRectTexture(int width, int height, int radius, Color fill);
/// A disc filling the texture, with a smooth rim and clear outside (stick bases, handles).
TexturePtr CreateDiscTexture(int size, Color fill);

}  // namespace sk
