// Hair models: a shell over the skull cut at a hairline, plus the pieces that make a style
// (spikes, a crest, a bun, locks, a tail...). Faces are flat shaded for the low-poly look and
// coloured per vertex, so a headband or dyed tips need no second material.
//
// [SECTION] Mesh pieces
// [SECTION] Styles
// [SECTION] Building and showing

#include "content/hair.h"

#include "content/outfits.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/asset/mesh.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace sk::content {

namespace {

constexpr float kPi = 3.14159265358979f;

// The skull in the hair container's space (the container sits on the head bone of a 1.8 m
// figure): an egg centred a little above the pivot, face towards +z.
const Vec3 kSkullCentre(0, 0.11f, 0.0f);
// Half-widths in metres along x, y and z, so the bare skull tops out at y = 0.11 + 0.118 = 0.228.
// Shell and OnSkull both scale these radii, so a change here moves the shells and the pieces
// placed by OnSkull, but not those given by fixed coordinates, such as the blocks, buns and tails.
const Vec3 kSkullRadii(0.104f, 0.118f, 0.114f);

// [SECTION] Mesh pieces

class HairMesh {
 public:
  // Tri appends its indices to submesh 0, so that submesh has to exist before the first piece is
  // added.
  explicit HairMesh(Mesh& m) : m_(m) { m_.submeshes.resize(1); }

  // Callers may pass corners in either winding: the hint settles which side is the front. It needs
  // no unit length, only to lie on the outer side of the face. Each triangle gets three vertices
  // of its own, because a shared vertex could not hold a different normal for each face, and the
  // flat look depends on that.
  void Tri(Vec3 a, Vec3 b, Vec3 c, Color col, Vec3 outwardHint) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, outwardHint) < 0) {
      std::swap(b, c);
      n = -n;
    }
    float len = glm::length(n);
    // A triangle with almost no area has no usable direction; it gets an up normal instead of a
    // division by zero.
    n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
    for (Vec3 p : {a, b, c}) {
      m_.vertices.push_back(p);
      m_.normals.push_back(n);
      m_.uv.push_back(Vec2(0.5f));
      m_.colors.push_back(col);
      m_.submeshes[0].push_back(uint32_t(m_.vertices.size() - 1));
    }
  }

  // The corners must run in order round the edge, since the split is along a-c. Each half works
  // out its own normal, so a quad that is not flat shows a crease on that diagonal.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, Vec3 outward) {
    Tri(a, b, c, col, outward);
    Tri(a, c, d, col, outward);
  }

  // A shell over the skull: for each of `columns` directions round the head, rows rise from
  // the hairline elevation to the crown. `lift` pushes the shell out per direction.
  void Shell(int columns, int rows, const std::function<float(float az)>& hairline,
             const std::function<float(float az, float el)>& lift, Color col) {
    auto point = [&](float az, float el) {
      Vec3 dir(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
      // Lift is a fraction of the skull's radius, not a length: 0 gives a shell at 1.06 times the
      // skull and -0.03 one at 1.03. A lift below -0.06 would sink the hair into the skull.
      float grow = 1.06f + lift(az, el);
      return kSkullCentre + dir * kSkullRadii * grow;
    };
    for (int j = 0; j < columns; ++j) {
      float az0 = 2 * kPi * float(j) / float(columns);
      // The last column ends at 2 pi, not 0, so hairline and lift must give the same value at both
      // or the shell shows a seam. The styles manage this by using az only through sines and
      // cosines, or not at all.
      float az1 = 2 * kPi * float(j + 1) / float(columns);
      float e0 = hairline(az0), e1 = hairline(az1);
      for (int i = 0; i < rows; ++i) {
        auto el = [&](float base, int k) {
          // Spreads the rows evenly from this column's own hairline to the crown. With a base of
          // 0.55 and 4 rows the steps are about 0.255, giving 0.55, 0.81, 1.06, 1.32 and 1.57.
          return base + (kPi / 2 - base) * float(k) / float(rows);
        };
        Vec3 a = point(az0, el(e0, i)), b = point(az1, el(e1, i));
        Vec3 c = point(az1, el(e1, i + 1)), d = point(az0, el(e0, i + 1));
        Vec3 out = (a + b + c + d) * 0.25f - kSkullCentre;
        if (i + 1 == rows)
          Tri(a, b, c, col, out);  // the crown closes in one point
        else
          Quad(a, b, c, d, col, out);
      }
    }
  }

  // A closed ellipsoid, coarse.
  void Blob(Vec3 c, Vec3 r, Color col, int seg = 6) {
    // Bands of latitude from the bottom pole to the top, each with twice as many facets round as
    // there are bands. A seg of 3 makes 24 triangles and the default 6 makes 120, so pieces used
    // in numbers should stay low.
    for (int i = 0; i < seg; ++i) {
      float t0 = kPi * float(i) / float(seg) - kPi / 2,
            t1 = kPi * float(i + 1) / float(seg) - kPi / 2;
      for (int j = 0; j < seg * 2; ++j) {
        float p0 = kPi * float(j) / float(seg), p1 = kPi * float(j + 1) / float(seg);
        auto at = [&](float t, float p) {
          return c + Vec3(std::cos(t) * std::sin(p), std::sin(t), std::cos(t) * std::cos(p)) * r;
        };
        Vec3 a = at(t0, p0), b = at(t0, p1), cc = at(t1, p1), d = at(t1, p0);
        Vec3 out = (a + b + cc + d) * 0.25f - c;
        // At the bottom pole a and b are the same point, and at the top cc and d are, so those
        // bands need one triangle per facet, and a different one at each end.
        if (i == 0)
          Tri(a, cc, d, col, out);
        else if (i + 1 == seg)
          Tri(a, b, cc, col, out);
        else
          Quad(a, b, cc, d, col, out);
      }
    }
  }

  // A cone (spike) from a base circle round `base` towards `tip`.
  void Spike(Vec3 base, Vec3 tip, float radius, Color col, int sides = 4) {
    // Base and tip must differ, or there is no direction to normalize.
    Vec3 axis = glm::normalize(tip - base);
    // Any vector across the axis will do to start the circle. World up serves unless the spike is
    // itself nearly vertical, where the cross product would shrink towards zero, so x takes over.
    Vec3 side =
        glm::normalize(glm::cross(axis, std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    Vec3 up = glm::cross(side, axis);
    for (int k = 0; k < sides; ++k) {
      float a0 = 2 * kPi * float(k) / float(sides), a1 = 2 * kPi * float(k + 1) / float(sides);
      Vec3 p0 = base + (side * std::cos(a0) + up * std::sin(a0)) * radius;
      Vec3 p1 = base + (side * std::cos(a1) + up * std::sin(a1)) * radius;
      // Only the sides are drawn. The base stays open, so it should be placed where other hair
      // hides it.
      Tri(p0, p1, tip, col, (p0 + p1) * 0.5f - base);
    }
  }

  // A tube from a to b with a radius at each end, open ends capped.
  void Lock(Vec3 a, Vec3 b, float ra, float rb, Color col, int sides = 5) {
    // Builds the same kind of frame as Spike, so a and b must be different points here too.
    Vec3 axis = glm::normalize(b - a);
    Vec3 side =
        glm::normalize(glm::cross(axis, std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    Vec3 up = glm::cross(side, axis);
    for (int k = 0; k < sides; ++k) {
      float a0 = 2 * kPi * float(k) / float(sides), a1 = 2 * kPi * float(k + 1) / float(sides);
      Vec3 d0 = side * std::cos(a0) + up * std::sin(a0),
           d1 = side * std::cos(a1) + up * std::sin(a1);
      Quad(a + d0 * ra, a + d1 * ra, b + d1 * rb, b + d0 * rb, col, d0 + d1);
      // Each cap is a fan round the end's centre, one slice per side, facing away from the tube
      // along the axis.
      Tri(b, b + d0 * rb, b + d1 * rb, col, axis);
      Tri(a, a + d0 * ra, a + d1 * ra, col, -axis);
    }
  }

  // An axis-aligned box.
  void Block(Vec3 mn, Vec3 mx, Color col) {
    Vec3 c = (mn + mx) * 0.5f;
    Vec3 p[8];
    // The bits of i pick the corner: bit 0 is x, bit 1 is y and bit 2 is z. Corner 5 (101 in
    // binary) has the largest x, the smallest y and the largest z.
    for (int i = 0; i < 8; ++i)
      p[i] = Vec3(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
    // Each row goes round the edge of its face, as Quad requires. The winding differs from face to
    // face, which is harmless because Tri turns each one by the outward hint.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces) {
      Vec3 mid = (p[f[0]] + p[f[1]] + p[f[2]] + p[f[3]]) * 0.25f;
      Quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], col, mid - c);
    }
  }

 private:
  // Held by reference, so the mesh must outlive this builder.
  Mesh& m_;
};

// Point on the grown skull surface in the direction (azimuth from the face, elevation).
Vec3 OnSkull(float az, float el, float grow = 1.08f) {
  // The same direction formula as in Shell, so pieces line up with the hair: against a shell
  // without lift, a grow of 1.06 is on its surface, 1.02 is buried under it and 1.08 stands just
  // proud.
  Vec3 dir(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
  return kSkullCentre + dir * kSkullRadii * grow;
}

// The usual hairline: high over the forehead, down over the ears to the nape. `az` is 0 at
// the face, pi at the back.
float Hairline(float az, float front = 0.55f, float back = -0.25f) {
  // The cosine makes the line the same on left and right and joins it smoothly at 2 pi. With the
  // defaults the elevation is 0.55 at the brow, 0.15 at the ears (t = 0.5) and -0.25 at the nape.
  float t = 0.5f - 0.5f * std::cos(az);  // 0 at the face, 1 at the back
  return front + (back - front) * t;
}
float Flat(float, float) {
  return 0;
}

// [SECTION] Styles

struct Style {
  const char* name;
  unsigned colour;
  std::function<void(HairMesh&, Color)> build;
};

// The order is the numbering: BuildHairModels creates the children in this order and ShowHair
// picks them by position, so inserting or moving a style changes which hair an existing number
// shows.
const std::vector<Style>& Styles() {
  static const std::vector<Style> styles = {
      {"Buzz", 0x2b1d14,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 4, [](float az) { return Hairline(az); }, [](float, float) { return -0.03f; }, c);
       }},
      {"Crew", 0x4a2f1b,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 4, [](float az) { return Hairline(az); }, Flat, c);
       }},
      {"SidePart", 0x6d4c2f,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az, 0.45f); },
             [](float az, float el) {
               // Fuller on the +x side only: near the ear the lift is about 0.08 there against
               // 0.03 on the other side. The cosine of el fades the difference out, so all columns
               // meet at one crown point.
               return 0.05f * std::max(0.f, std::sin(az)) * std::cos(el) + 0.03f;
             },
             c);
       }},
      {"Quiff", 0x1a1a1a,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az); },
             [](float az, float el) {
               // The extra height peaks at the front, halfway up (el = pi / 4), where lift reaches
               // 0.18. It falls to 0.02 at the crown and over the whole back half.
               return 0.02f + 0.16f * std::max(0.f, std::cos(az)) * std::max(0.f, std::sin(el * 2));
             },
             c);
       }},
      {"Spiky", 0xe2c06b,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 4, [](float az) { return Hairline(az); }, Flat, c);
         // The fixed seed gives the same spikes on every run. The values come from one sequence,
         // so adding or reordering a draw changes the whole style.
         Random r(11);
         for (int i = 0; i < 14; ++i) {
           // The lowest elevation matches the front hairline, 0.55, so no spike grows out of the
           // forehead.
           float az = r.Range(0.f, 2 * kPi), el = r.Range(0.55f, 1.45f);
           Vec3 base = OnSkull(az, el, 1.02f), out = glm::normalize(base - kSkullCentre);
           h.Spike(base, base + out * r.Range(0.05f, 0.08f) + Vec3(0, 0.02f, 0), 0.025f, c);
         }
       }},
      {"Mohawk", 0xc62828,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 3, [](float az) { return Hairline(az); }, [](float, float) { return -0.035f; },
             Lerp(c, Color::Black(), 0.6f));
         for (int i = 0; i < 7; ++i) {
           // Runs from 0.5 to 2.66, past the crown at 1.57. Beyond it the direction is folded to
           // the back of the head: i = 6 gives 2.66, which becomes az = pi and elevation 0.48.
           float el = 0.5f + float(i) * 0.36f;  // over the crown from the brow to the nape
           float az = el > kPi / 2 ? kPi : 0;
           float e = el > kPi / 2 ? kPi - el : el;
           Vec3 base = OnSkull(az, e, 1.0f), out = glm::normalize(base - kSkullCentre);
           h.Spike(base, base + out * 0.1f, 0.03f, c, 3);
         }
       }},
      {"Afro", 0x120c08,
       [](HairMesh& h, Color c) {
         // A round mass that rises from the hairline, so the face stays clear under it.
         auto line = [](float az) { return Hairline(az, 0.5f, -0.4f); };
         h.Shell(
             16, 7, line,
             [line](float az, float el) {
               // Height above the hairline as 0 to 1. The square root swells the mass quickly:
               // lift is 0.1 at the hairline, already about 0.45 one row up and 0.85 at the crown.
               // The clamp keeps rounding from handing the root a negative number.
               const float t = std::clamp((el - line(az)) / (kPi / 2 - line(az)), 0.f, 1.f);
               return 0.1f + 0.75f * std::sqrt(std::sin(t * kPi / 2));
             },
             c);
       }},
      {"Curly", 0x3b2416,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 4, [](float az) { return Hairline(az); }, Flat, c);
         Random r(23);
         for (int i = 0; i < 22; ++i) {
           // Keeps each curl's centre at least 0.15 above the hairline: at the face that means
           // 0.70 or higher, while at the nape the range's own lower end of 0.2 decides.
           float az = r.Range(0.f, 2 * kPi),
                 el = std::max(Hairline(az) + 0.15f, r.Range(0.2f, 1.5f));
           h.Blob(OnSkull(az, el, 1.08f), Vec3(0.03f), c, 3);
         }
       }},
      {"Long", 0x8a5a2b,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az, 0.5f, -0.4f); }, Flat, c);
         // The back panel reaches z = -0.128, just outside the shell's -0.121. The two side panels
         // stop at z = 0.04, well short of the face.
         h.Block(Vec3(-0.095f, -0.13f, -0.128f), Vec3(0.095f, 0.1f, -0.07f), c);
         h.Block(Vec3(-0.125f, -0.08f, -0.08f), Vec3(-0.085f, 0.12f, 0.04f), c);
         h.Block(Vec3(0.085f, -0.08f, -0.08f), Vec3(0.125f, 0.12f, 0.04f), c);
       }},
      {"Ponytail", 0xb5651d,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az); }, Flat, c);
         h.Lock(Vec3(0, 0.12f, -0.12f), Vec3(0, -0.12f, -0.2f), 0.035f, 0.015f, c);
         // The tie has its own fixed colour and covers the joint where the tail leaves the shell.
         h.Blob(Vec3(0, 0.12f, -0.125f), Vec3(0.03f), Color::Hex(0xe53935), 3);
       }},
      {"Bun", 0x2b1d14,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az); }, Flat, c);
         h.Blob(Vec3(0, 0.2f, -0.11f), Vec3(0.06f), c, 5);
       }},
      {"TopKnot", 0x1a1a1a,
       [](HairMesh& h, Color c) {
         // The raised hairline leaves hair on the top of the head only.
         h.Shell(
             10, 4, [](float az) { return Hairline(az, 0.9f, 0.5f); }, Flat, c);
         // The shell's top is at about y = 0.235 and the knot's underside at 0.21, so the knot
         // sits sunk in the hair with no gap.
         h.Blob(Vec3(0, 0.25f, -0.02f), Vec3(0.045f, 0.04f, 0.045f), c, 4);
       }},
      {"Bowl", 0x5d3a1a,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float) { return 0.2f; }, [](float, float) { return 0.04f; }, c);
       }},
      {"Fringe", 0xd7a94b,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az); }, Flat, c);
         for (int i = -3; i <= 3; ++i) {
           float az = float(i) * 0.18f;
           // Roots lie on the shell above the front hairline (0.55); the tips come down to 0.3 and
           // further out, so the strands hang over the forehead.
           Vec3 base = OnSkull(az, 0.75f, 1.06f);
           h.Spike(base, OnSkull(az, 0.3f, 1.12f), 0.03f, c, 3);
         }
       }},
      {"FlatTop", 0x111111,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 3, [](float az) { return Hairline(az); }, [](float, float) { return -0.02f; }, c);
         // Starts below the shell's top (about 0.233) and ends at 0.28, so the rounded crown is
         // hidden inside the block.
         h.Block(Vec3(-0.1f, 0.15f, -0.1f), Vec3(0.1f, 0.28f, 0.1f), c);
       }},
      {"Dreadlocks", 0x2a1a0e,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 4, [](float az) { return Hairline(az); }, Flat, c);
         for (int i = 0; i < 12; ++i) {
           // Twelve locks from 0.35 pi to 1.65 pi, about 63 to 297 degrees, which leaves the face
           // free. Dividing by 11 puts a lock on both ends of that range.
           float az = kPi * 0.35f + kPi * 1.3f * float(i) / 11.f;
           Vec3 top = OnSkull(az, 0.5f, 1.04f);
           // The height is dropped so that this pushes the lock's end purely sideways, 5 cm out
           // for a 20 cm fall.
           Vec3 out = glm::normalize(Vec3(top.x, 0, top.z));
           h.Lock(top, top + out * 0.05f + Vec3(0, -0.2f, 0), 0.018f, 0.014f, c, 4);
         }
       }},
      {"Pigtails", 0xf0c060,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az); }, Flat, c);
         for (float s : {-1.f, 1.f}) {
           Vec3 root(s * 0.12f, 0.12f, -0.04f);
           h.Lock(root, root + Vec3(s * 0.08f, -0.17f, -0.02f), 0.035f, 0.018f, c);
           h.Blob(root, Vec3(0.025f), Color::Hex(0x42a5f5), 3);
         }
       }},
      {"Mullet", 0x7b4a25,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az); }, Flat, c);
         h.Block(Vec3(-0.075f, -0.09f, -0.126f), Vec3(0.075f, 0.08f, -0.08f), c);
       }},
      {"Undercut", 0x3e2723,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 3, [](float az) { return Hairline(az); }, [](float, float) { return -0.035f; },
             Lerp(c, Color::Black(), 0.5f));
         // The top layer starts at elevation 0.95 and stands at 1.14 to 1.19 times the skull,
         // clear of the darker cropped layer at 1.025.
         h.Shell(
             10, 4, [](float) { return 0.95f; },
             [](float az, float) { return 0.08f + 0.05f * std::max(0.f, std::cos(az)); }, c);
       }},
      {"Cornrows", 0x0f0a06,
       [](HairMesh& h, Color c) {
         // The lift makes eight ridges, and the 16 columns sample them exactly at alternating
         // valleys and peaks (0, 0.03, 0, ...). The two numbers belong together: 8 columns would
         // hit only valleys and the head would come out smooth.
         h.Shell(
             16, 6, [](float az) { return Hairline(az); },
             [](float az, float) { return 0.03f * std::fabs(std::sin(az * 4)); }, c);
       }},
      {"Headband", 0x4e342e,
       [](HairMesh& h, Color c) {
         h.Shell(
             12, 5, [](float az) { return Hairline(az, 0.45f, -0.3f); },
             [](float, float) { return 0.03f; }, c);
         // The band round the brow, just outside the hair.
         for (int j = 0; j < 12; ++j) {
           // Twelve segments, the same as the shell's columns, so band and hair facets run
           // parallel and the band at 1.12 stays outside the hair at 1.09.
           float a0 = 2 * kPi * float(j) / 12.f, a1 = 2 * kPi * float(j + 1) / 12.f;
           Vec3 p0 = OnSkull(a0, 0.42f, 1.12f), p1 = OnSkull(a1, 0.42f, 1.12f);
           Vec3 q0 = OnSkull(a0, 0.6f, 1.12f), q1 = OnSkull(a1, 0.6f, 1.12f);
           h.Quad(p0, p1, q1, q0, Color::Hex(0xffffff), (p0 + q1) * 0.5f - kSkullCentre);
         }
       }},
      {"Bearded", 0x5a3a22,
       [](HairMesh& h, Color c) {
         h.Shell(
             10, 4, [](float az) { return Hairline(az); }, Flat, c);
         // The beard: a cup round the jaw, open at the face's middle for the mouth.
         for (int j = -4; j < 4; ++j) {
           // Eight facets cover az from -1.28 to 1.28, and the two rows below cover elevations
           // from -0.9 to -0.2, so the beard stays on the lower face.
           float a0 = float(j) * 0.32f, a1 = float(j + 1) * 0.32f;
           for (int i = 0; i < 2; ++i) {
             float e0 = -0.9f + float(i) * 0.35f, e1 = e0 + 0.35f;
             Vec3 a = OnSkull(a0, e0, 1.1f), b = OnSkull(a1, e0, 1.1f);
             Vec3 cc = OnSkull(a1, e1, 1.1f), d = OnSkull(a0, e1, 1.1f);
             h.Quad(a, b, cc, d, c, (a + cc) * 0.5f - kSkullCentre);
           }
         }
       }},
  };
  return styles;
}

// Compares two constants and not the length of the list above, so a style added there needs both
// of them raised as well.
static_assert(kHairCount == kHairModelCount, "the outfit shop's hair count follows the models");

// Every figure's renderers point at the same mesh and material, so changing either at run time
// changes that hair on all of them.
struct SharedModel {
  MeshPtr mesh;
  MaterialPtr material;
};

const std::vector<SharedModel>& Models() {
  // All styles are built together on the first call and then kept, so that first call bears the
  // whole cost.
  static const std::vector<SharedModel> models = [] {
    std::vector<SharedModel> out;
    for (const Style& s : Styles()) {
      auto mesh = std::make_shared<Mesh>();
      mesh->name = std::string("Hair_") + s.name;
      HairMesh h(*mesh);
      s.build(h, Color::Hex(s.colour));
      auto mat = std::make_shared<Material>("Lit");
      mat->name = mesh->name;
      mat->SetColor(Color::White());  // the colour is in the vertices
      out.push_back({mesh, mat});
    }
    return out;
  }();
  return models;
}

}  // namespace

// [SECTION] Building and showing

std::shared_ptr<Mesh> HairModelMesh(int index) {
  // The index counts from 0, unlike the value ShowHair takes, where 0 means no hair. Out of range
  // gives a null pointer.
  const auto& models = Models();
  return index >= 0 && index < int(models.size()) ? models[size_t(index)].mesh : nullptr;
}

std::string HairModelName(int index) {
  // Reads the style list alone, so asking for a name does not build the meshes. Out of range gives
  // an empty string.
  const auto& s = Styles();
  return index >= 0 && index < int(s.size()) ? s[size_t(index)].name : std::string();
}

// ShowHair finds models by child position, so the container should hold nothing else and be filled
// once; a second call would append another full set. Scale goes on each model, leaving the
// container's own transform untouched.
void BuildHairModels(Scene& scene, Transform& container, float scale) {
  const auto& models = Models();
  const auto& styles = Styles();
  for (size_t i = 0; i < models.size(); ++i) {
    GameObject& g = scene.CreateObject(
        std::string("Hair") + std::to_string(i) + "_" + styles[i].name, &container);
    // Copied once, at build time: moving the container to another layer later does not take these
    // objects along.
    g.SetLayer(container.gameObject().layer());
    g.transform().SetLocalScale(Vec3(scale));
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = models[i].mesh;
    r.sharedMaterials = {models[i].material};
    // All models start hidden, so the head is bald until ShowHair is called.
    g.SetActive(false);
  }
}

// A value of 0 means no hair and n shows child n - 1: 3 shows "Hair2_SidePart". The count itself
// is therefore a valid value, and in an empty container only 0 is.
void ShowHair(Transform& container, int hairValue) {
  const int count = container.childCount();
  if (hairValue < 0 || hairValue > count) {
    Log::ErrorOnce("hair.value",
                   "hair " + std::to_string(hairValue) + " does not exist; showing no hair");
    hairValue = 0;
  }
  // Sets every child, so the previous choice is switched off in the same pass. With 0 the
  // comparison is against -1, which no child matches.
  for (int i = 0; i < count; ++i) container.GetChild(i)->gameObject().SetActive(i == hairValue - 1);
}

}  // namespace sk::content
