#include "platform/physics/cloth.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace sk {

namespace {
constexpr int kMinNodes = 2, kMaxNodes = 128;

/// The grid laid out flat, for the time before the world makes the soft body.
std::vector<Vec3> RestGrid(const ClothDesc& d, int rx, int ry) {
  std::vector<Vec3> v;
  v.reserve(size_t(rx * ry));
  for (int y = 0; y < ry; ++y)
    for (int x = 0; x < rx; ++x)
      v.push_back(Vec3(-0.5f * d.width + d.width * float(x) / float(rx - 1),
                       d.height * float(y) / float(ry - 1), 0));
  return v;
}
}  // namespace

Cloth::Cloth(ClothDesc desc) : desc_(desc), impl_(std::make_unique<Impl>()) {
  vertices_ = RestGrid(desc_, columns(), rows());
}

Cloth::~Cloth() = default;

int Cloth::columns() const {
  return std::clamp(desc_.resolutionX, kMinNodes, kMaxNodes);
}
int Cloth::rows() const {
  return std::clamp(desc_.resolutionY, kMinNodes, kMaxNodes);
}

std::vector<uint32_t> Cloth::triangles() const {
  int rx = columns(), ry = rows();
  std::vector<uint32_t> t;
  t.reserve(size_t((rx - 1) * (ry - 1) * 6));
  for (int y = 0; y + 1 < ry; ++y) {
    for (int x = 0; x + 1 < rx; ++x) {
      uint32_t a = uint32_t(y * rx + x), b = a + 1, c = a + uint32_t(rx), d = c + 1;
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  }
  return t;
}

void Cloth::OnAttached() {
  Engine::Get().physics().Add(*this);
}
void Cloth::OnDetaching() {
  Engine::Get().physics().Remove(*this);
}
void Cloth::OnEnabledChanged() {
  Engine::Get().physics().MarkDirty();
}
void Cloth::OnHierarchyActiveChanged(bool) {
  Engine::Get().physics().MarkDirty();
}

}  // namespace sk
