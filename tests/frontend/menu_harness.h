// A headless menu for the tests: the game's own menu and match scenes, a memory store, a
// seeded engine and the internet forced on, stepped at 60 Hz and pressed as a finger would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/match_scene.h"
#include "content/menu_scene.h"
#include "frontend/menu.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_listing.h"
#include "profile/profile.h"

namespace sk {

/// The shop's body, and the path of a control on one of its item pages.
inline const std::string kShop = "Canvas/Screens/Shop/Body/";
inline std::string PagePath(int tab, int page, const char* control) {
  std::string path = kShop;  // built up in place: g++ 12 warns wrongly about "text" + string
  path += "Pages/Tab";
  path += std::to_string(tab);
  path += "/Page";
  path += std::to_string(page);
  path += "/";
  path += control;
  return path;
}

class MenuTest : public ::testing::Test {
 protected:
  explicit MenuTest(uint64_t seed = 5) : engine(EngineDesc{seed}) {
    auto s = std::make_unique<MemoryStore>();
    store = s.get();
    engine.SetStore(std::move(s));
    content::RegisterMenuScene(engine.scenes());
    content::RegisterMatchScenes(engine.scenes());
    Camera::SetScreenSize(1920, 1080);
    SetInternet(Reachability::On);
    Log::SetQuiet(true);
    Log::Clear();
  }
  ~MenuTest() override {
    SetActiveSettings(Settings{});
    Log::SetQuiet(false);
  }

  static void SetInternet(Reachability r) {
    Settings s;
    s.internet = r;
    SetActiveSettings(s);
  }

  /// Builds "Menu" and runs its first frame (every Start).
  void Load() {
    engine.LoadSceneNow("Menu");
    engine.Frame(1.f / 60);
  }
  void Frames(int n) { engine.RunFrames(n, 1.f / 60); }
  Menu& menu() { return *Menu::Instance(); }
  Profile profile() { return Profile(*store); }

  Transform* ScreenChild(int id, std::initializer_list<int> path) {
    return Child(menu().screens[size_t(id)].get(), path);
  }
  bool Shown(int id) { return menu().screens[size_t(id)]->gameObject().activeSelf(); }
  bool Overlay(int i) { return menu().canvas->GetChild(i)->gameObject().activeSelf(); }

  /// Presses a button as a finger would: down and up at its centre, then one frame.
  void Press(const std::string& path) {
    auto error = UiDriver::Click(path);
    ASSERT_FALSE(error) << *error;
    Frames(1);
  }
  /// The path of the visible, reachable button whose label reads `text`.
  std::string ButtonReading(const std::string& text) {
    for (auto& e : UiListing(engine))
      if (e["kind"] == "button" && e["text"] == text && e["interactable"].get<bool>())
        return e["path"];
    ADD_FAILURE() << "no button reads " << text;
    return {};
  }
  /// Texts of every visible label, by path.
  std::map<std::string, std::string> VisibleTexts() {
    std::map<std::string, std::string> out;
    for (auto& e : UiListing(engine))
      if (e["kind"] == "text") out[e["path"]] = e["text"];
    return out;
  }

  Engine engine;
  MemoryStore* store = nullptr;
};

}  // namespace sk
