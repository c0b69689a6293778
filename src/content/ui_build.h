// Building blocks for the HUD and the result screen: rect-transformed objects, images, texts
// and buttons, laid out in canvas reference pixels (1920 x 1080, y up).
#pragma once

#include <string>

#include "platform/asset/texture.h"
#include "platform/core/math.h"
#include "platform/ui/ui.h"

namespace sk {
class GameObject;
class Scene;
class Transform;
}  // namespace sk

namespace sk::content {

struct Anchor {
  Vec2 min, max, pivot;
};
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}, {1, 1}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchor kBottomLeft{{0, 0}, {0, 0}, {0, 0}};
inline constexpr Anchor kBottomRight{{1, 0}, {1, 0}, {1, 0}};

GameObject& UiNode(Scene& scene, std::string name, Transform* parent, Anchor a, Vec2 pos,
                   Vec2 size);
Image& AddImage(GameObject& g, SpritePtr sprite, Color color = Color::White(),
                bool raycast = false);
/// A rounded panel that keeps its corners at any size (nine-slice).
Image& AddPanel(GameObject& g, Color color, bool raycast = false);
/// A text on the object itself.
Text& AddText(GameObject& g, std::string text, float size, bool bold = true,
              Color color = Color::White());
/// A text child of its own ("Text"), filling the parent.
Text& AddTextChild(Scene& scene, GameObject& parent, std::string text, float size,
                   Color color = Color::White(), bool bold = true);
/// A rounded button with a label child.
Button& AddButton(Scene& scene, GameObject& g, const std::string& label, Color color,
                  float fontSize = 44);

/// Keeps a slider's knob (its handle child) where the value puts it along the track.
class SliderKnob : public Behaviour {
 public:
  Ref<Slider> slider;
  Ref<RectTransform> knob;
  float travel = 0;  // half the track length in reference pixels
  void LateUpdate() override;
};

/// Moves a joystick's handle with its direction, so the stick shows where it points.
class JoystickKnob : public Behaviour {
 public:
  Ref<Joystick> stick;
  float radius = 0;
  void LateUpdate() override;
};

}  // namespace sk::content
