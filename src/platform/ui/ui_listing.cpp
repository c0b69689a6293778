/*
 * Turns the UI hierarchy into a flat JSON array by running one callback over WalkUi, so entries
 * come out back to front. For each object the callback drops what is clipped away, picks a single
 * kind and reports the bounding box in canvas pixels. Controls are also tested with a raycast at
 * their centre, which ties the result to what currently lies in front of them. Nothing is kept
 * between calls.
 */
#include "platform/ui/ui_listing.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tree.h"

namespace sk {

namespace {

// Climbs from the object to its root and puts each name in front; siblings with equal names
// therefore get equal paths.
std::string PathOf(const GameObject& g) {
  std::string path = g.name;
  for (const Transform* t = g.transform().parent(); t; t = t->parent())
    path = t->gameObject().name + "/" + path;
  return path;
}

// The label a player reads on a control: its own text, or its first active text below it.
const Text* LabelOf(const GameObject& g) {
  // The object's own Text wins even when disabled or empty; only the search below it asks for
  // enabled, non-empty text.
  if (const Text* t = g.GetComponent<Text>()) return t;
  for (Text* t : g.GetComponentsInChildren<Text>())
    if (t->enabled() && !t->text.empty()) return t;
  return nullptr;
}

}  // namespace

nlohmann::json UiListing(Engine& engine) {
  nlohmann::json out = nlohmann::json::array();
  const Vec2 screen = glm::max(Camera::ScreenSize(), Vec2(1));
  WalkUi(engine.scenes().ActiveScene(), engine.scenes().PersistentScene(), screen,
         [&](const UiNode& n) {
           GameObject& g = *n.object;
           // Leaves out this object alone; the walk still goes on to its children.
           if (g.pendingDestroy()) return;
           const char* kind = nullptr;
           bool interactable = false;
           auto* button = g.GetComponent<Button>();
           auto* slider = g.GetComponent<Slider>();
           auto* stick = g.GetComponent<Joystick>();
           auto* text = g.GetComponent<Text>();
           auto* image = g.GetComponent<Image>();
           const std::array<Vec2, 4> local = n.LocalCorners();
           std::array<Vec2, 4> canvas, onScreen;
           for (int i = 0; i < 4; ++i) {
             canvas[size_t(i)] = n.ToCanvas(local[size_t(i)]);
             onScreen[size_t(i)] = n.ToScreen(local[size_t(i)]);
           }
           const Rect box = BoundsOf(canvas);
           const Rect screenBox = BoundsOf(onScreen);
           if (n.clipped) {
             // The clip is in screen pixels, so the screen box is compared here while the canvas
             // box is what gets reported.
             const Rect shown = Intersect(screenBox, n.clip);
             if (shown.width <= 0 || shown.height <= 0) return;
           }
           const Vec2 centre =
               n.ToScreen({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
           auto reached = [&](const PointerHandler* h) {
             return engine.events().Raycast(centre).handler == h;
           };
           // Control kinds come first, so a button that also has an Image is listed once, as a
           // button. A control stays listed when it can't be used, with interactable false, and
           // the raycast runs only if the cheaper checks pass.
           if (button) {
             kind = "button";
             interactable = button->IsUsable() && reached(button);
           } else if (slider) {
             kind = "slider";
             interactable = slider->interactable && slider->isActiveAndEnabled() && reached(slider);
           } else if (stick) {
             kind = "joystick";
             interactable = stick->isActiveAndEnabled() && reached(stick);
           } else if (text && text->enabled() && text->color.a > 0.01f && !text->text.empty()) {
             kind = "text";
           } else if (image && image->enabled() && image->color.a > 0.01f) {
             kind = "image";
           }
           if (!kind) return;
           const Text* label = button || slider || stick ? LabelOf(g) : text;
           out.push_back({{"path", PathOf(g)},
                          {"kind", kind},
                          {"text", label ? label->text : std::string()},
                          {"interactable", interactable},
                          {"rect", {box.x, box.y, box.width, box.height}}});
         });
  return out;
}

}  // namespace sk
