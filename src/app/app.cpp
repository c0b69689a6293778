// [SECTION] Quit requests
// [SECTION] Start-up: data dir, log, profile, settings, engine, scenes
// [SECTION] Choosing the loop
#include "app/app.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <system_error>

#include "ads/ads_manager.h"
#include "app/autoplay.h"
#include "app/driver.h"
#include "app/loops.h"
#include "app/match_recording.h"
#include "app/scenes.h"
#include "content/advert_overlay.h"
#include "content/match_scene.h"
#include "content/sounds.h"
#include "content/textures.h"
#include "frontend/leaderboard.h"
#include "match/match_fx.h"
#include "match/match_moment.h"
#include "platform/ads/adverts.h"
#include "platform/ads/house_ads.h"
#include "platform/audio/audio_system.h"
#include "platform/core/bounded_json.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/device/device.h"
#include "platform/store/sqlite_store.h"
#include "platform/ui/font.h"
#include "platform/ui/input.h"
#include "profile/profile.h"

namespace sk {

// [SECTION] Quit requests

namespace {
volatile std::sig_atomic_t gQuit = 0;
volatile std::sig_atomic_t gQuitSignal = 0;
extern "C" void OnQuitSignal(int signal) {
  gQuit = 1;
  gQuitSignal = signal;
}

constexpr const char* kLogFileName = "spotkick.log";
constexpr std::uintmax_t kLogRotateBytes = 1 << 20;

// Keeps the log file from growing across runs: the previous megabyte is kept as .old.
void OpenLogFile(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::string path = Paths::Join(dataDir, kLogFileName);
  std::error_code ec;
  if (fs::exists(path, ec) && fs::file_size(path, ec) > kLogRotateBytes)
    fs::rename(path, path + ".old", ec);
  Log::OpenFile(path);
}

// Ctrl+C and SIGTERM ask the running loop to end. Without SA_RESTART a driver waiting for
// its next line on standard input wakes up too, instead of reading on until the input ends.
void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

uint64_t FreshSeed() {
  std::random_device device;
  return (uint64_t(device()) << 32) ^ device();
}
}  // namespace

void RequestQuit() {
  gQuit = 1;
}
bool QuitRequested() {
  return gQuit != 0;
}
void ClearQuitRequest() {
  gQuit = 0;
  gQuitSignal = 0;
}
int QuitSignal() {
  return gQuitSignal;
}

// [SECTION] Start-up

// What the launch check of the app services looks at: what the game needs at run time.
std::vector<ads::DependencyCheck> LaunchChecks(const std::string& dataDir,
                                               const std::string& settingsPath) {
  using ads::DependencyStatus;
  std::vector<ads::DependencyCheck> checks;
  checks.push_back({"font", [] {
                      std::error_code ec;
                      const std::string& chosen = Font::OverridePath();
                      bool found = chosen.empty()
                                       ? !Font::FindSystemFont("DejaVu Sans", false).empty()
                                       : std::filesystem::is_regular_file(chosen, ec);
                      return found ? DependencyStatus::Available
                                   : DependencyStatus::UnavailableMissing;
                    }});
  checks.push_back({"data folder", [dataDir] {
                      return Paths::IsWritableDir(dataDir)
                                 ? DependencyStatus::Available
                                 : DependencyStatus::UnavailablePermission;
                    }});
  checks.push_back({"settings", [settingsPath] {
                      std::error_code ec;
                      if (!std::filesystem::exists(settingsPath, ec))
                        return DependencyStatus::Available;  // no file: all defaults
                      // Within the same limit as the settings themselves: an endless file
                      // (/dev/zero) must not fill memory on the check's worker.
                      std::string why;
                      std::optional<std::string> text =
                          ReadBoundedFile(settingsPath, kMaxSettingsBytes, why);
                      if (!text) return DependencyStatus::UnavailableInvalid;
                      return ParseSettings(*text, settingsPath).error.empty()
                                 ? DependencyStatus::Available
                                 : DependencyStatus::UnavailableInvalid;
                    }});
  return checks;
}

void StartAdverts(const Settings& settings, uint64_t seed) {
  ads::HouseAdSettings house;
  house.fillRate = settings.advertFillRate;
  house.failureRate = settings.advertFailureRate;
  house.latencySeconds = settings.advertLatencySeconds;
  house.rewardedSeconds = settings.advertRewardedSeconds;
  house.seed = seed;
  ads::Adverts::SetProvider(
      std::make_unique<ads::HouseAdProvider>(house, std::make_unique<content::HouseAdOverlay>()));
  AppOpenAdManager::configuredIds = AppOpenUnitIds(settings.appOpenUnitId);
}

int DumpProfile(const std::string& dataDir, std::ostream& out) {
  std::unique_ptr<SqliteStore> store = SqliteStore::Open(dataDir);
  Profile profile(*store);
  out << profile.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return 0;
}

namespace {
// A desktop session names its display; SDL_VIDEODRIVER is the user's (or CI's) own choice.
bool DisplayAvailable() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(var);
    if (v && *v) return true;
  }
  return false;
}
}  // namespace

int RunApp(const AppOptions& givenOptions, const AppHooks& hooks, std::istream& in,
           std::ostream& out) {
  AppOptions options = givenOptions;
  // A recording to play is checked whole before anything else: a file that cannot be played
  // leaves the data dir and the profile untouched.
  std::optional<Recording> recording;
  if (!options.replayPath.empty()) {
    std::string why;
    recording = LoadRecording(options.replayPath, &why);
    if (!recording) {
      Log::Error("replay: " + why);
      return 2;
    }
    options.seed = recording->seed;
    options.scene = recording->scene;
    options.autoplay = recording->autoplay;
  }
  if (!options.headless && options.drive.empty() && !options.profileDump && hooks.runWindowed) {
    std::string why = "DISPLAY and WAYLAND_DISPLAY are unset";
    const bool usable = DisplayAvailable() && (!hooks.displayUsable || hooks.displayUsable(&why));
    if (!usable) {
      // Nowhere to draw: show what the game does instead, as a headless autoplay match.
      Log::Info("no display could be opened (" + why + "); playing an autoplay match headless");
      options.headless = true;
      options.autoplay = true;
    }
  }
  if (!options.drive.empty() && options.drive != "-") {
    // A script that cannot be read ends the run before anything starts, with its reason.
    std::error_code ec;
    std::string problem;
    if (std::filesystem::is_directory(options.drive, ec))
      problem = "is a directory";
    else if (!std::ifstream(options.drive))
      problem = "cannot be read";
    if (!problem.empty()) {
      Log::Error("driver script '" + options.drive + "' " + problem);
      return 1;
    }
  }
  std::string dataDir = options.dataDir.empty() ? Paths::DefaultDataDir() : options.dataDir;
  std::string why;
  if (!Paths::EnsureDir(dataDir, &why)) {
    Log::Error(why);
    return 1;
  }
  if (options.profileDump) return DumpProfile(dataDir, out);

  OpenLogFile(dataDir);
  InstallQuitSignals();
  ClearQuitRequest();

  Settings settings = options.configFile.empty()
                          ? LoadSettings(Paths::Join(dataDir, "settings.json"), false)
                          : LoadSettings(options.configFile, true);
  SetActiveSettings(settings);
  // The UI font: the file the settings name, else fontconfig's DejaVu Sans (empty path).
  Font::SetOverridePath(settings.fontPath);

  EngineDesc desc;
  desc.seed = options.seed ? *options.seed : FreshSeed();
  // Only a windowed run is heard. Headless and driven runs mix into the play record alone, so
  // tests and scripts stay quiet and never wait on a sound card.
  const bool windowed = !options.headless && options.drive.empty() && hooks.runWindowed;
  const bool mute = options.mute || settings.audioMute;
  desc.openAudioDevice = windowed && !mute;
  // A headless run without a screenshot shows nothing: the picture's own work is skipped.
  desc.unseen = options.headless && options.drive.empty() && options.screenshotPath.empty();
  // Nor is it heard: its sounds' samples are made only if something reads them.
  content::SetSoundsOnDemand(desc.unseen && !desc.openAudioDevice);
  content::SetPicturesOnDemand(desc.unseen);
  // A window's start makes the slow content on other cores while the scene is built.
  std::vector<std::future<void>> content;
  if (windowed) content = content::MakeMatchContentInBackground();
  Engine engine(desc);
  engine.audio().SetMasterVolume(settings.audioVolume);
  engine.audio().SetMasterMute(mute);
  engine.SetStore(SqliteStore::Open(dataDir));
  StartAdverts(settings, desc.seed);
  leaderboard::filePath = Paths::Join(dataDir, "leaderboard.json");
  AdsManager::dependencyChecks =
      LaunchChecks(dataDir, options.configFile.empty() ? Paths::Join(dataDir, "settings.json")
                                                       : options.configFile);
  RegisterScenes(engine);
  RegisterExposures();

  std::string start = options.scene.empty() ? kDefaultStartScene : options.scene;
  // Autoplay plays a match: without a scene of its own choosing it takes the penalty match.
  if (options.autoplay && options.scene.empty() && engine.scenes().IsRegistered(kScenePenalty))
    start = kScenePenalty;
  if (!engine.scenes().IsRegistered(start)) {
    if (!options.scene.empty()) {
      std::string known;
      for (const std::string& n : engine.scenes().RegisteredNames())
        known += (known.empty() ? "" : ", ") + n;
      Log::Error("scene '" + start + "' is not registered (known: " + known + ")");
      return 2;
    }
    // A build without the menu plays the penalty match, the game's main mode.
    std::string fallback = engine.scenes().IsRegistered(kPlayableFallbackScene)
                               ? kPlayableFallbackScene
                               : kFallbackScene;
    Log::Info("scene '" + start + "' is not built yet; starting in '" + fallback + "'");
    start = fallback;
  }
  match_fx::SetQuitHandler(RequestQuit);
  App::SetQuitHandler(RequestQuit);
  // Instant replays are for a player watching: in a window, unless autoplay plays the match.
  MatchMoment::replaysOn =
      settings.replays == Settings::Replays::On ||
      (settings.replays == Settings::Replays::Auto && windowed && !options.autoplay);

  // A recording starts from the profile as it is now; a replay says when its own start differs.
  const nlohmann::json startProfile = Profile(engine.store()).ToJson();
  if (recording && recording->profile != startProfile)
    Log::Info(
        "replay: the profile differs from the one the recording started with; the match "
        "may play differently");
  std::unique_ptr<MatchRecorder> recorder;
  if (!options.recordPath.empty() || !options.drive.empty())
    recorder =
        std::make_unique<MatchRecorder>(engine, desc.seed, start, options.autoplay, startProfile);

  if (options.autoplay) {
    // A replay ends on its recorded last frame, wherever the recorded run stopped.
    StartAutoplay(engine, out,
                  /*quitAfterResult=*/!recording && options.drive.empty() &&
                      (options.headless || !hooks.runWindowed));
  } else if (recording || !options.recordPath.empty()) {
    StartMatchReport(engine, out);
  }
  // A window loop loads the start scene itself, while its window opens.
  const bool windowLoop = options.drive.empty() && !options.headless && hooks.runWindowed;
  if (!windowLoop) engine.LoadSceneNow(start);

  AppContext context{options, settings, dataDir, start, engine, in, out};
  context.recorder = recorder.get();
  std::unique_ptr<Driver> replayDriver;
  std::unique_ptr<RecordingPlayer> player;
  if (recording) {
    replayDriver = std::make_unique<Driver>(engine, out, kHeadlessFrameStep);
    AddAutoplayCommand(*replayDriver);
    player = std::make_unique<RecordingPlayer>(engine, *recording, *replayDriver);
    context.replay = player.get();
    Input::SetWindowInputBlocked(true);
  }

  // [SECTION] Choosing the loop
  int code = 0;
  if (!options.drive.empty()) {
    code = RunDriven(context);
  } else if (!options.headless && hooks.runWindowed) {
    code = hooks.runWindowed(context);
  } else {
    if (!options.headless) {
      Log::Info("no window yet; running headless in real time (Ctrl+C quits)");
      context.paceToRealTime = true;
    }
    code = RunHeadless(context);
  }
  Input::SetWindowInputBlocked(false);
  if (recorder && !options.recordPath.empty()) {
    std::string why;
    if (!SaveRecording(recorder->Snapshot(), options.recordPath, &why)) {
      Log::Error(why);
      if (code == 0) code = 1;
    }
  }
  return code;
}

}  // namespace sk
