// Base of UI elements that draw (images, texts): a colour with alpha. Tween::Fade works on it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sk {

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
};

}  // namespace sk
