/*
 * Looks up named properties, one map per value type. A name that was never set yields null or the
 * caller's fallback, and reading never adds an entry.
 */
#include "platform/render/material.h"

namespace sk {

TexturePtr Material::GetTexture(std::string_view prop) const {
  auto it = textures_.find(prop);
  return it == textures_.end() ? nullptr : it->second;
}

float Material::GetFloat(std::string_view prop, float fallback) const {
  auto it = floats_.find(prop);
  return it == floats_.end() ? fallback : it->second;
}

Color Material::GetColor(std::string_view prop, Color fallback) const {
  auto it = colors_.find(prop);
  return it == colors_.end() ? fallback : it->second;
}

}  // namespace sk
