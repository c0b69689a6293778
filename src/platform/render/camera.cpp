/*
 * Converts between world space, view and projection matrices and top-left-origin pixels, and picks
 * the camera to draw with. The screen size is shared by all cameras, so the pixel conversions
 * follow the last SetScreenSize, while ProjectionMatrix takes its aspect from the caller.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace sk {

namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

void Camera::SetScreenSize(int width, int height) {
  // At least 1, so the pixel conversions never divide by zero.
  gWidth = width > 0 ? width : 1;
  gHeight = height > 0 ? height : 1;
}

Vec2 Camera::ScreenSize() {
  return {float(gWidth), float(gHeight)};
}

Mat4 Camera::ViewMatrix() const {
  // The scene is left-handed (z forward); GL's eye space looks down -z. Flipping z here is
  // the one place that knows.
  Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
  // Scale is left out, so a scaled object does not distort the view.
  Mat4 world =
      glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return flip * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(fieldOfView * kDeg2Rad, aspect, nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
  Vec2 size = ScreenSize();
  float ndcX = 2.f * p.x / size.x - 1.f;
  float ndcY = 1.f - 2.f * p.y / size.y;
  float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  float aspect = size.x / size.y;
  // A point on the plane one unit ahead: at 60 degrees and 1280x720, pixel (1280, 360) gives x =
  // 0.577 * 1.778 = 1.026, y = 0.
  Vec3 local(ndcX * tanHalf * aspect, ndcY * tanHalf, 1.f);
  Ray r;
  r.origin = transform().position();
  r.direction = glm::normalize(transform().rotation() * local);
  return r;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
  Vec2 size = ScreenSize();
  float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  float aspect = size.x / size.y;
  // Dividing by z here would blow up or mirror the point, so callers must check z before using x
  // and y.
  if (local.z <= 1e-6f) return {0, 0, local.z};
  float ndcX = local.x / (local.z * tanHalf * aspect);
  float ndcY = local.y / (local.z * tanHalf);
  return {(ndcX + 1.f) * 0.5f * size.x, (1.f - ndcY) * 0.5f * size.y, local.z};
}

Camera* Camera::Main() {
  Camera* best = nullptr;
  Engine::Get().scenes().ForEachObject([&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    for (Camera* c : g.GetComponents<Camera>()) {
      if (!c->enabled()) continue;
      // Strictly greater, so on equal depth the first camera visited stays.
      if (!best || c->depth > best->depth) best = c;
    }
  });
  return best;
}

}  // namespace sk
