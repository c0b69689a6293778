// Canvas scaling, rect transform layout and the walk over the UI hierarchy.
//
// [SECTION] Geometry helpers
// [SECTION] One node from its parent
// [SECTION] The walk in draw order
// [SECTION] Canvas and RectTransform queries
#include <algorithm>
#include <cmath>
#include <glm/gtx/matrix_transform_2d.hpp>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tree.h"

namespace sk {

// [SECTION] Geometry helpers

Rect BoundsOf(const std::array<Vec2, 4>& p) {
  // Starts from the first corner rather than from zero, so the box doesn't stretch to the origin.
  // Taking min and max also gives a non-negative size when the corners come from a rotated or
  // mirrored node.
  Vec2 lo = p[0], hi = p[0];
  for (const Vec2& v : p) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that don't meet get zero size instead of a negative one: spans 0..10 and 20..30 give
// x0 = 20 and x1 = 10, and the width of -10 is raised to 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width);
  float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

std::array<Vec2, 4> UiNode::LocalCorners() const {
  return {Vec2(rect.x, rect.y), Vec2(rect.x, rect.y + rect.height),
          Vec2(rect.x + rect.width, rect.y + rect.height), Vec2(rect.x + rect.width, rect.y)};
}

bool UiNode::ContainsScreenPoint(Vec2 screen) const {
  if (clipped && !clip.Contains(screen)) return false;
  // A collapsed (scale 0) node has no inverse and covers nothing.
  if (std::fabs(glm::determinant(toScreen)) < 1e-12f) return false;
  // Taking the point back into the node's own space tests a rotated or scaled node exactly, not by
  // its bounding box.
  Vec2 local = Vec2(glm::inverse(toScreen) * Vec3(screen, 1));
  // A sizeDelta more negative than the anchored span leaves a negative size; such a node covers
  // nothing.
  if (rect.width < 0 || rect.height < 0) return false;
  return rect.Contains(local);
}

namespace {

Mat3 CanvasToScreen(float scale, Vec2 screen) {
  // Canvas y runs up from the bottom; screen y runs down from the top.
  Mat3 m(1);
  // glm stores columns first, so m[2] is the translation. At scale 0.5 on a screen 540 high,
  // canvas y 1080 maps to -540 + 540 = 0, the top edge, and canvas y 0 maps to 540, the bottom.
  m[0][0] = scale;
  m[1][1] = -scale;
  m[2][1] = screen.y;
  return m;
}

float LocalRotationZ(const Transform& t) {
  // The angle of the rotated x axis in the xy plane: exact for a pure z turn, and sensible
  // for anything else a tween might leave behind.
  Vec3 x = t.localRotation() * Vec3(1, 0, 0);
  // When the x axis points almost straight along z, its xy part is only rounding noise and atan2
  // would return an arbitrary angle.
  if (std::fabs(x.x) < 1e-9f && std::fabs(x.y) < 1e-9f) return 0;
  return std::atan2(x.y, x.x) * kRad2Deg;
}

// A disabled component doesn't mask, and a ScrollRect masks only while its clipContent is set.
bool IsMask(const GameObject& g) {
  for (auto& c : g.components()) {
    if (!c->enabled()) continue;
    if (dynamic_cast<const RectMask*>(c.get())) return true;
    if (auto* s = dynamic_cast<const ScrollRect*>(c.get()); s && s->clipContent) return true;
  }
  return false;
}

// [SECTION] One node from its parent

UiNode RootNode(GameObject& object, Canvas* canvas, Vec2 screen) {
  UiNode n;
  n.object = &object;
  n.canvas = canvas;
  // The root's own RectTransform is not read: its rectangle is the whole screen in canvas pixels,
  // and its descendants are laid out against that.
  Vec2 reference = canvas ? canvas->referenceResolution : kReferenceResolution;
  n.canvasScale = Canvas::ScaleFor(reference, screen);
  n.rect = {0, 0, screen.x / n.canvasScale, screen.y / n.canvasScale};
  n.toCanvas = Mat3(1);
  n.toScreen = CanvasToScreen(n.canvasScale, screen);
  if (IsMask(object)) {
    n.clipped = true;
    n.clip = {0, 0, screen.x, screen.y};
  }
  return n;
}

// Starts as a copy of the parent, so canvas, scale, matrices and clip are inherited. An object
// without a RectTransform keeps the parent's rectangle too, and its children are laid out against
// it.
UiNode ChildNode(const UiNode& parent, GameObject& object) {
  UiNode n = parent;
  n.object = &object;
  if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
    const Rect& p = parent.rect;
    Vec2 parentSize(p.width, p.height);
    // Anchors are fractions of the parent and sizeDelta is added on top. In a parent 1000 wide at
    // x 0, anchors 0.25..0.75 with sizeDelta -20 give 500 - 20 = 480; with pivot 0.5 and no offset
    // the pivot lands at 500 and the left edge at 500 - 240 = 260.
    Vec2 size = (rt->anchorMax - rt->anchorMin) * parentSize + rt->sizeDelta;
    Vec2 anchorPoint = glm::mix(rt->anchorMin, rt->anchorMax, rt->pivot);
    Vec2 pivotPos = Vec2(p.x, p.y) + anchorPoint * parentSize + rt->anchoredPosition;
    Vec2 origin = pivotPos - rt->pivot * size;
    n.rect = {origin.x, origin.y, size.x, size.y};
    const Transform& t = object.transform();
    float angle = LocalRotationZ(t);
    Vec3 scale = t.localScale();
    // The position is already in rect, which shares the parent's space, so an unturned, unscaled
    // node can keep the parent's matrices as they are.
    if (angle != 0 || scale.x != 1 || scale.y != 1) {
      // Each glm call multiplies on the right, so a point meets these steps in reverse: pivot to
      // the origin, scale, rotate, then back. Without the two translations the node would turn
      // about its parent space's origin.
      Mat3 local = glm::translate(Mat3(1), pivotPos);
      local = glm::rotate(local, angle * kDeg2Rad);
      local = glm::scale(local, Vec2(scale.x, scale.y));
      local = glm::translate(local, -pivotPos);
      n.toCanvas = parent.toCanvas * local;
      n.toScreen = parent.toScreen * local;
    }
  }
  if (IsMask(object)) {
    // Needs toScreen as updated above. The clip is an axis-aligned screen box, so a rotated mask
    // clips to its bounding box; it applies to the mask object itself as well as to its children.
    std::array<Vec2, 4> c = n.LocalCorners();
    for (Vec2& v : c) v = n.ToScreen(v);
    Rect box = BoundsOf(c);
    // Nested masks can only narrow the clip.
    n.clip = parent.clipped ? Intersect(parent.clip, box) : box;
    n.clipped = true;
  }
  return n;
}

// [SECTION] The walk in draw order

void Visit(const UiNode& node, const std::function<void(const UiNode&)>& visit) {
  // Visiting the parent before its children, and siblings in list order, puts later and deeper
  // objects in front.
  visit(node);
  // Visitors only read the hierarchy, so the child list is walked in place.
  const std::vector<Transform*>& kids = node.object->transform().children();
  for (size_t i = 0; i < kids.size(); ++i) {
    GameObject& child = kids[i]->gameObject();
    // Testing activeSelf is enough here, because the walk never goes below an inactive object.
    if (!child.activeSelf()) continue;
    Visit(ChildNode(node, child), visit);
  }
}

struct RootCanvas {
  Canvas* canvas;
  size_t order;
};

// Gathers the first enabled canvas on each path down from a root. A disabled canvas is passed over
// but its children are still searched.
void CollectCanvases(Transform& t, std::vector<RootCanvas>& out) {
  GameObject& g = t.gameObject();
  if (!g.activeSelf()) return;
  if (Canvas* c = g.GetComponent<Canvas>(); c && c->enabled()) {
    out.push_back({c, out.size()});
    return;  // a canvas below a canvas is part of it
  }
  for (Transform* child : t.children()) CollectCanvases(*child, out);
}

}  // namespace

// The sort is stable, so canvases with equal sortingOrder keep their collection order: those of
// the active scene first, then the persistent ones in front of them.
void WalkUi(Scene& active, Scene& persistent, Vec2 screen,
            const std::function<void(const UiNode&)>& visit) {
  screen = glm::max(screen, Vec2(1));
  std::vector<RootCanvas> canvases;
  for (Transform* r : active.roots()) CollectCanvases(*r, canvases);
  for (Transform* r : persistent.roots()) CollectCanvases(*r, canvases);
  std::stable_sort(canvases.begin(), canvases.end(), [](const RootCanvas& a, const RootCanvas& b) {
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
  for (const RootCanvas& rc : canvases) {
    GameObject& g = rc.canvas->gameObject();
    Visit(RootNode(g, rc.canvas, screen), visit);
  }
}

// Rebuilds the node from its ancestors on each call, with no caching, so the cost grows with the
// depth of the object.
UiNode ComputeUiNode(const GameObject& object) {
  Vec2 screen = glm::max(Camera::ScreenSize(), Vec2(1));
  std::vector<GameObject*> chain;  // object first, root last
  for (const Transform* t = &object.transform(); t; t = t->parent())
    chain.push_back(&t->gameObject());
  // The topmost canvas is the root; nested canvases lay out like any other child.
  size_t rootIndex = chain.size() - 1;
  Canvas* canvas = nullptr;
  // Counts down from the root end of the chain, so the topmost canvas is met first; the test
  // before the decrement keeps the unsigned index from wrapping.
  for (size_t i = chain.size(); i-- > 0;) {
    if (Canvas* c = chain[i]->GetComponent<Canvas>()) {
      canvas = c;
      rootIndex = i;
      break;
    }
  }
  UiNode node = RootNode(*chain[rootIndex], canvas, screen);
  // The extra step makes the topmost object's own RectTransform count, which RootNode alone would
  // ignore.
  if (!canvas) node = ChildNode(node, *chain[rootIndex]);  // laid out in a virtual canvas
  for (size_t i = rootIndex; i-- > 0;) node = ChildNode(node, *chain[i]);
  return node;
}

// [SECTION] Canvas and RectTransform queries

float Canvas::ScaleFor(Vec2 reference, Vec2 screen) {
  if (reference.x <= 0 || reference.y <= 0) reference = kReferenceResolution;
  float s = std::min(screen.x / reference.x, screen.y / reference.y);
  // The floor keeps divisions by the scale finite for a window of zero size.
  return s > 1e-6f ? s : 1e-6f;
}

float Canvas::ScaleFactor() const {
  return ScaleFor(referenceResolution, Camera::ScreenSize());
}

Vec2 Canvas::CanvasSize() const {
  // The axis with room to spare exceeds the reference: 2560 x 1080 against 1920 x 1080 gives scale
  // min(1.33, 1) = 1 and a canvas of 2560 x 1080.
  return Camera::ScreenSize() / ScaleFactor();
}

// Solves ChildNode's size formula for sizeDelta. With anchors 0..1 in a parent 800 wide, asking
// for 600 stores -200, and layout then yields 800 - 200 = 600. The result holds for the parent's
// present size; stretched anchors still follow later changes.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  axis = std::clamp(axis, 0, 1);
  Rect parentRect;
  if (const Transform* p = transform().parent()) {
    parentRect = ComputeUiNode(p->gameObject()).rect;
  } else {
    Vec2 screen = glm::max(Camera::ScreenSize(), Vec2(1));
    Vec2 size = screen / Canvas::ScaleFor(kReferenceResolution, screen);
    parentRect = {0, 0, size.x, size.y};
  }
  float parentSize = axis == 0 ? parentRect.width : parentRect.height;
  sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
}

Rect RectTransform::rect() const {
  return ComputeUiNode(gameObject()).rect;
}

Vec2 RectTransform::rectSize() const {
  Rect r = rect();
  return {r.width, r.height};
}

std::array<Vec2, 4> RectTransform::CanvasCorners() const {
  UiNode n = ComputeUiNode(gameObject());
  std::array<Vec2, 4> c = n.LocalCorners();
  for (Vec2& v : c) v = n.ToCanvas(v);
  return c;
}

Rect RectTransform::CanvasRect() const {
  return BoundsOf(CanvasCorners());
}

Vec2 RectTransform::CanvasCenter() const {
  UiNode n = ComputeUiNode(gameObject());
  return n.ToCanvas({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
}

Vec2 RectTransform::CanvasToLocal(Vec2 canvasPoint) const {
  UiNode n = ComputeUiNode(gameObject());
  // A node scaled to zero can't be inverted, so the lower-left corner of its rectangle stands for
  // every point.
  if (std::fabs(glm::determinant(n.toCanvas)) < 1e-12f) return {n.rect.x, n.rect.y};
  return Vec2(glm::inverse(n.toCanvas) * Vec3(canvasPoint, 1));
}

float RectTransform::rotationZ() const {
  return LocalRotationZ(transform());
}

}  // namespace sk
