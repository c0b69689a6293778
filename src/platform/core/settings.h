// The player-editable settings file: settings.json in the data dir, or the file given with
// --config. Every field is optional; a missing file means all defaults, silently.
//
// {
//   "adverts": { "rewardedUnitId": "...", "appOpenUnitId": "...",
//                "fillRate": 1.0, "failureRate": 0.0, "latencySeconds": 1.0,
//                "rewardedSeconds": 15 },
//   "storeLinks": { "android": "https://...", "ios": "https://..." },
//   "window": { "width": 1280, "height": 720, "fullscreen": false, "maxFps": 60,
//               "renderScale": 0 },
//   "audio": { "mute": false, "volume": 1.0 },
//   "internet": "auto" | "on" | "off",
//   "fontPath": "/path/to/font.ttf"
// }
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sk {

/// Whether the game believes the internet is reachable: asked of the system, or forced.
enum class Reachability { Auto, On, Off };

struct Settings {
  // Advert units of the house advert provider, and how that provider behaves.
  std::string rewardedUnitId = "spotkick-house-rewarded";
  std::string appOpenUnitId = "spotkick-house-app-open";
  float advertFillRate = 1.0f;     // share of requests that load, 0..1
  float advertFailureRate = 0.0f;  // share of loaded adverts that fail to show, 0..1
  float advertLatencySeconds = 1.0f;
  float advertRewardedSeconds = 15.0f;  // a rewarded advert's countdown to its reward

  // The "more games" button: one page per store, chosen by platform.
  std::string androidStoreLink = "https://play.google.com/store/apps/developer?id=Spot+Kick+Games";
  std::string iosStoreLink = "https://apps.apple.com/developer/spot-kick-games/id0000000000";

  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  /// The most frames a second a window shows; 0: no limit but the display's refresh.
  int maxFps = 60;
  /// The 3D scene's resolution against the window's (0.5..1); 0: lowered while frames run
  /// over their budget and raised again when they fit.
  float renderScale = 0;

  /// Sound for this player's runs: off altogether, or the master volume over every sound.
  bool audioMute = false;
  float audioVolume = 1.0f;  // 0..1

  Reachability internet = Reachability::Auto;
  /// Instant replays after goals and saves: "auto" plays them in a window unless autoplay
  /// plays the match; "on" plays them everywhere (screenshots, checks); "off" never.
  enum class Replays { Auto, On, Off };
  Replays replays = Replays::Auto;
  /// Empty: the font is found through fontconfig.
  std::string fontPath;
};

/// A settings file is a few hundred bytes; anything far larger or deeper is not one.
inline constexpr size_t kMaxSettingsBytes = 64 * 1024;
inline constexpr int kMaxSettingsDepth = 8;

struct SettingsResult {
  Settings settings;
  /// Empty when the text was accepted whole; otherwise one line saying what was wrong.
  std::string error;
};

/// Parses settings text. A malformed text gives every default; a field of the wrong type or
/// out of range, or an unknown field, keeps its default while the rest is used.
SettingsResult ParseSettings(std::string_view text, std::string_view sourceName);

/// Reads settings from `path`, logging one error line for a bad file. A missing file is silent
/// unless `mustExist` (a file the player named with --config).
Settings LoadSettings(const std::string& path, bool mustExist);

/// The settings of this run, for the services that need them (adverts, window, reachability).
const Settings& ActiveSettings();
void SetActiveSettings(const Settings& settings);

std::string_view ReachabilityName(Reachability r);

}  // namespace sk
