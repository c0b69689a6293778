// One run of the game: data dir, log, profile, settings, engine, scenes, then a loop (window,
// headless or the automation driver).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/options.h"
#include "match/pitch.h"
#include "platform/core/settings.h"

namespace sk {

class Engine;
class MatchRecorder;
class RecordingPlayer;

/// Everything a loop needs about this run.
struct AppContext {
  const AppOptions& options;
  Settings settings;
  std::string dataDir;
  std::string startScene;
  Engine& engine;
  std::istream& in;
  std::ostream& out;
  /// Headless frames keep to the wall clock (a window was wanted but none exists).
  bool paceToRealTime = false;
  /// Kept while the run is recorded (--record, or a driven run the driver may save).
  MatchRecorder* recorder = nullptr;
  /// Set while a recording is played again: the loops take their input and steps from it.
  RecordingPlayer* replay = nullptr;
};

/// Loops that live in other files and are plugged in by main(), so the app library links
/// without them (the window loop comes with the renderer).
struct AppHooks {
  /// Loads the context's start scene and runs the game in a window until it quits; returns
  /// the exit code. Unset: no window yet.
  std::function<int(AppContext&)> runWindowed;
  /// Asked before a windowed start: can a visible window be opened at all? Unset: assumed.
  std::function<bool(std::string* why)> displayUsable;
};

/// The scene a run starts in when --scene is not given.
inline constexpr const char* kDefaultStartScene = "Menu";
/// The scene used when the default one is not built: the penalty match when it exists, else
/// the engine's own test scene.
inline constexpr const char* kPlayableFallbackScene = kScenePenalty.data();
inline constexpr const char* kFallbackScene = "EngineTest";

/// Runs the game as the options ask and returns the process exit code.
int RunApp(const AppOptions& options, const AppHooks& hooks, std::istream& in, std::ostream& out);

/// Prints the profile kept in `dataDir` as one JSON object with sorted keys.
int DumpProfile(const std::string& dataDir, std::ostream& out);

/// Asks the running loop to stop after this frame (App quit, SIGINT, SIGTERM).
void RequestQuit();
bool QuitRequested();
void ClearQuitRequest();
/// The signal that asked to quit (SIGINT, SIGTERM), or 0.
int QuitSignal();

}  // namespace sk
