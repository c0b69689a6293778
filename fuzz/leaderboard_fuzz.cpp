// Leaderboard data: any bytes, read as the driver reads a line, shown as the menu's rows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "app/scenes.h"
#include "frontend/menu.h"
#include "platform/core/bounded_json.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace {

struct MenuScene {
  MenuScene() {
    sk::Log::SetQuiet(true);
    sk::Settings settings;
    settings.internet = sk::Reachability::On;
    sk::SetActiveSettings(settings);
    sk::RegisterScenes(engine);
    engine.LoadSceneNow("Menu");
    engine.Frame(1.f / 60);
  }
  sk::Engine engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MenuScene* scene = new MenuScene();
  sk::Menu* menu = sk::Menu::Instance();
  if (!menu) __builtin_trap();  // the menu never leaves on its own
  sk::JsonLimits limits;
  limits.maxBytes = sk::Driver::kMaxLineBytes;
  limits.maxDepth = sk::Driver::kMaxLineDepth;
  std::string why;
  std::optional<nlohmann::json> rows = sk::ParseBoundedJson(
      std::string_view(reinterpret_cast<const char*>(data), size), limits, why);
  if (rows) {
    menu->LeaderboardShow(*rows);
    scene->engine.Frame(1.f / 60);
  }
  sk::Log::Clear();
  return 0;
}
