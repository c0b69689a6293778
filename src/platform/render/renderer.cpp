/*
 * Draws with the shared materials until a caller first asks for its own, then with copies. Later
 * changes to sharedMaterials do not reach those copies.
 */
#include "platform/render/renderer.h"

namespace sk {

std::vector<MaterialPtr>& Renderer::materials() {
  if (!instanced_) {
    instances_.clear();
    for (auto& m : sharedMaterials)
      instances_.push_back(m ? std::make_shared<Material>(*m) : std::make_shared<Material>());
    instanced_ = true;
  }
  return instances_;
}

Material& Renderer::material() {
  auto& m = materials();
  if (m.empty()) {
    sharedMaterials.push_back(std::make_shared<Material>());
    m.push_back(std::make_shared<Material>(*sharedMaterials.back()));
  }
  return *m[0];
}

const std::vector<MaterialPtr>& Renderer::drawMaterials() const {
  return instanced_ ? instances_ : sharedMaterials;
}

}  // namespace sk
