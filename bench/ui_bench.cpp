// The UI's per-frame costs: building the draw list of a menu-sized canvas, laying out text,
// and the raycast of a tap; plus the one-off cost of loading the font atlas.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_draw_list.h"

namespace sk {
namespace {

// A menu-like screen: 12 panels, each with a background, an icon, a button and two labels.
struct MenuScreen {
  // The engine is a member, so it exists before the constructor body adds objects to its active
  // scene and lives as long as the fixture does.
  Engine engine;
  MenuScreen() {
    Camera::SetScreenSize(1280, 720);
    Scene& s = engine.scenes().ActiveScene();
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
      GameObject& panel = s.CreateObject("Panel" + std::to_string(i), &canvas.transform());
      // Panels stand in 4 columns and 3 rows, in steps of 460 and 340; at 420 by 300 they leave
      // gaps of 40. Panel 5 has i % 4 = 1 and i / 4 = 1, which puts it at 500, -380.
      panel.AddComponent<RectTransform>().Set(
          {0, 1}, {0, 1}, {40.f + float(i % 4) * 460, -40.f - float(i / 4) * 340}, {420, 300});
      panel.AddComponent<Image>().color = Color::Hex(0x224466);
      GameObject& icon = s.CreateObject("Icon", &panel.transform());
      icon.AddComponent<RectTransform>().Set({0.5f, 1}, {0.5f, 1}, {0, -20}, {120, 120});
      icon.AddComponent<Image>();
      GameObject& title = s.CreateObject("Title", &panel.transform());
      title.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {400, 60});
      // Odd panels get Cyrillic and even ones Turkish, so the titles need letters beyond ASCII.
      title.AddComponent<Text>().text = i % 2 ? "Проверьте соединение" : "İnternet bağlantısı";
      GameObject& button = s.CreateObject("Button", &panel.transform());
      button.AddComponent<RectTransform>().Set({0.5f, 0}, {0.5f, 0}, {0, 20}, {300, 70});
      button.AddComponent<Image>();
      button.AddComponent<Button>();
      GameObject& label = s.CreateObject("Label", &button.transform());
      label.AddComponent<RectTransform>().Stretch();
      label.AddComponent<Text>().text = "Satın al 1250";
    }
    Camera::SetScreenSize(1280, 720);
  }
};

void BM_BuildUiDrawList(benchmark::State& state) {
  MenuScreen menu;
  Scene& active = menu.engine.scenes().ActiveScene();
  Scene& persistent = menu.engine.scenes().PersistentScene();
  // Declared outside the loop so the counter can report it afterwards; the scene does not change
  // between rounds, so the last count will do.
  size_t quads = 0;
  for (auto _ : state) {
    // The list is built and destroyed inside the loop, so its allocation and release are part of
    // the measured time.
    UiDrawList list = BuildUiDrawList(active, persistent, 1280, 720);
    quads = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["quads"] = double(quads);
}
BENCHMARK(BM_BuildUiDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
  MenuScreen menu;
  for (auto _ : state) {
    auto hit = menu.engine.events().Raycast({640, 500});
    benchmark::DoNotOptimize(hit.target);
  }
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutWhenTheTextChanges(benchmark::State& state) {
  Engine engine;
  GameObject& g = engine.scenes().ActiveScene().CreateObject("Label");
  g.AddComponent<RectTransform>().Set({0, 0}, {0, 0}, {0, 0}, {600, 200});
  Text& t = g.AddComponent<Text>();
  int n = 0;
  for (auto _ : state) {
    // The growing number makes the text differ from the previous round's, so a layout kept from
    // that round cannot serve. Building the string is timed too.
    t.text = "Ошибка подключения к серверу " + std::to_string(n++);
    benchmark::DoNotOptimize(t.Layout());
  }
}
BENCHMARK(BM_TextLayoutWhenTheTextChanges)->Unit(benchmark::kMicrosecond);

void BM_FontAtlasLoad(benchmark::State& state) {
  // Looked up once before the timed loop, so the measure covers making and destroying the Font;
  // the lookup has its own benchmark below.
  std::string path = Font::FindSystemFont("DejaVu Sans", false);
  for (auto _ : state) {
    Font font(path, 56);
    benchmark::DoNotOptimize(font.glyphCount());
  }
}
BENCHMARK(BM_FontAtlasLoad)->Unit(benchmark::kMillisecond);

void BM_FontLookupWithFontconfig(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Font::FindSystemFont("DejaVu Sans", false));
}
BENCHMARK(BM_FontLookupWithFontconfig)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sk
