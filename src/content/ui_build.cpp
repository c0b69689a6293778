/*
 * Builds UI objects in small layers: UiNode makes an object with its rect, and the Add functions
 * put components on an object that already exists. AddButton combines a panel, a button and, for a
 * label that is not empty, a text child. The two knob behaviours write the handle's position in
 * LateUpdate from the current value or direction.
 */
#include "content/ui_build.h"

#include "content/textures.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace sk::content {

GameObject& UiNode(Scene& scene, std::string name, Transform* parent, Anchor a, Vec2 pos,
                   Vec2 size) {
  GameObject& g = scene.CreateObject(std::move(name), parent);
  auto& rt = g.AddComponent<RectTransform>();
  rt.anchorMin = a.min;
  rt.anchorMax = a.max;
  rt.pivot = a.pivot;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return g;
}

Image& AddImage(GameObject& g, SpritePtr sprite, Color color, bool raycast) {
  auto& img = g.AddComponent<Image>();
  img.sprite = std::move(sprite);
  img.color = color;
  img.raycastTarget = raycast;
  return img;
}

Image& AddPanel(GameObject& g, Color color, bool raycast) {
  Image& img = AddImage(g, PanelSprite(), color, raycast);
  img.type = ImageType::Sliced;
  // A border of 24 holds the whole 18 pixel corner of PanelSprite, so stretching leaves the
  // rounding alone.
  img.border = Vec4(24, 24, 24, 24);
  img.borderScale = 1;
  return img;
}

Text& AddText(GameObject& g, std::string text, float size, bool bold, Color color) {
  auto& t = g.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.bold = bold;
  t.color = color;
  return t;
}

Text& AddTextChild(Scene& scene, GameObject& parent, std::string text, float size, Color color,
                   bool bold) {
  // Stretched anchors with no offset and no extra size give exactly the parent's rect.
  GameObject& g = UiNode(scene, "Text", &parent.transform(), kStretch, {0, 0}, {0, 0});
  auto& t = g.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  t.alignment = TextAnchor::MiddleCenter;
  return t;
}

Button& AddButton(Scene& scene, GameObject& g, const std::string& label, Color color,
                  float fontSize) {
  AddPanel(g, color, true);
  auto& b = g.AddComponent<Button>();
  if (!label.empty()) AddTextChild(scene, g, label, fontSize);
  return b;
}

void SliderKnob::LateUpdate() {
  if (!slider || !knob) return;
  float range = slider->maxValue - slider->minValue;
  // The share of the range from 0 to 1; an empty range puts the knob in the middle instead of
  // dividing by zero.
  float t = range > 1e-6f ? (slider->value() - slider->minValue) / range : 0.5f;
  // Maps 0 to -travel and 1 to +travel: 0.75 with a travel of 100 gives 50.
  knob->anchoredPosition.x = (t * 2 - 1) * travel;
}

void JoystickKnob::LateUpdate() {
  if (!stick || !stick->handle) return;
  stick->handle->anchoredPosition = stick->Direction() * radius;
}

}  // namespace sk::content
