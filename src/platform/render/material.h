// A shader name plus named properties ("_MainTex", "_Color", "_Fill"). Renderers hand out
// their own copies, so changing one renderer's material never changes another's.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/asset/texture.h"
#include "platform/core/math.h"

namespace sk {

class Material {
 public:
  explicit Material(std::string shader = "Lit") : shader(std::move(shader)) {}
  std::string name;
  std::string shader;      // "Lit", "Unlit", "Transparent", "AimArrow", ...
  int renderQueue = 2000;  // 3000 and above draw after the opaque pass, sorted back to front

  void SetTexture(std::string_view prop, TexturePtr tex) {
    textures_[std::string(prop)] = std::move(tex);
  }
  TexturePtr GetTexture(std::string_view prop) const;
  void SetFloat(std::string_view prop, float v) { floats_[std::string(prop)] = v; }
  float GetFloat(std::string_view prop, float fallback = 0) const;
  bool HasFloat(std::string_view prop) const { return floats_.count(std::string(prop)) != 0; }
  void SetColor(std::string_view prop, Color c) { colors_[std::string(prop)] = c; }
  Color GetColor(std::string_view prop, Color fallback = Color::White()) const;

  TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }

 private:
  std::map<std::string, TexturePtr, std::less<>> textures_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace sk
