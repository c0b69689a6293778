// The command line of the spotkick executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sk {

struct AppOptions {
  bool help = false;
  bool headless = false;
  bool profileDump = false;
  /// A built-in player takes every shot and keeper turn.
  bool autoplay = false;
  /// No sound this run, whatever the settings say.
  bool mute = false;
  std::optional<double> seconds;  // stop after this much game time
  std::optional<int64_t> frames;  // stop after this many frames
  std::optional<uint64_t> seed;   // none: a fresh seed each run
  std::string dataDir;            // empty: the default data dir
  std::string configFile;         // empty: settings.json in the data dir
  std::string scene;              // empty: "Menu"
  std::string drive;              // a file of driver commands, or "-" for stdin
  std::string screenshotPath;
  std::string recordPath;              // write this run's recording here when it ends
  std::string replayPath;              // play this recording again
  std::optional<double> screenshotAt;  // seconds of game time
};

struct OptionsResult {
  AppOptions options;
  /// Empty when the command line was understood.
  std::string error;
  bool ok() const { return error.empty(); }
};

/// Understands "--name value" and "--name=value". Never exits or prints.
OptionsResult ParseOptions(int argc, const char* const* argv);

/// The --help text.
std::string UsageText();

}  // namespace sk
