// A canvas on a 1920 x 1080 screen (one canvas pixel per screen pixel unless a test changes
// the window), with helpers that place boxes by their bottom-left corner in canvas pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"

namespace sk::test {

class UiFixture : public ::testing::Test {
 public:
  UiFixture() {
    Camera::SetScreenSize(1920, 1080);
    canvasObject = &scene().CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
  }
  ~UiFixture() override { Camera::SetScreenSize(1280, 720); }

  Scene& scene() { return engine.scenes().ActiveScene(); }

  /// A box with its bottom-left corner at `corner` in its parent's space.
  GameObject& Box(const std::string& name, Vec2 corner, Vec2 size, GameObject* parent = nullptr) {
    GameObject& g = scene().CreateObject(name, &(parent ? parent : canvasObject)->transform());
    auto& rt = g.AddComponent<RectTransform>();
    rt.Set({0, 0}, {0, 0}, corner, size);
    return g;
  }
  /// A box with an Image, so that it is a raycast target.
  GameObject& Panel(const std::string& name, Vec2 corner, Vec2 size, GameObject* parent = nullptr) {
    GameObject& g = Box(name, corner, size, parent);
    g.AddComponent<Image>();
    return g;
  }

  /// A button that counts its events.
  struct CountingButton {
    Button* button = nullptr;
    int press = 0, release = 0, click = 0;
  };
  void Wire(CountingButton& c, GameObject& g) {
    c.button = &g.AddComponent<Button>();
    c.button->onPress.AddListener([&c] { ++c.press; });
    c.button->onRelease.AddListener([&c] { ++c.release; });
    c.button->onClick.AddListener([&c] { ++c.click; });
  }

  void Frame() { engine.Frame(1.f / 60.f); }
  void Down(Vec2 p) { Input::FeedPointerCanvas(PointerPhase::Down, p); }
  void Move(Vec2 p) { Input::FeedPointerCanvas(PointerPhase::Move, p); }
  void Up(Vec2 p) { Input::FeedPointerCanvas(PointerPhase::Up, p); }
  /// Down and up at one canvas point, then one frame.
  void Tap(Vec2 p) {
    Down(p);
    Up(p);
    Frame();
  }

  Engine engine;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace sk::test
