// A match recording: the seed, the start scene, the game's version, the profile it started
// from and every input the run received (pointer, keys, wheel, the driver's commands that act,
// and a window's frame steps), each with the frame it arrived on. The simulation is seeded and
// steps at a fixed rate, so playing the same input on the same frames plays the same match.
//
// The file is JSON lines: a header, one line per input, and a closing line with the count of
// lines and a hash of everything before it, so a damaged or cut-off file is told from a whole
// one before anything is played.
//
//   {"recording":"spotkick","format":1,"version":"0.1","seed":7,"scene":"Offline",
//    "autoplay":false,"step":0.016666668,"screen":[1280,720],"profile":{...}}
//   {"f":120,"pointer":"down","x":1700.5,"y":210}      screen pixels, from the top left
//   {"f":131,"key":"Space","down":true}
//   {"f":140,"scroll":1}
//   {"f":150,"drive":{"cmd":"call","target":"Offline","op":"ShootBtnDown","args":[]}}
//   {"f":0,"step":0.0171}                               a window's frame step from this frame on
//   {"end":900,"lines":6,"hash":"9c1f..."}
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sk {

class Driver;
class Engine;

/// The version a recording is made and played by.
const char* GameVersion();

struct Recording {
  std::string version;
  uint64_t seed = 0;
  std::string scene;
  bool autoplay = false;
  float step = 1.f / 60.f;  // the first frame step
  Vec2 screen{0};
  nlohmann::json profile;             // the stored profile at the start
  std::vector<nlohmann::json> input;  // each with "f", in the order they arrived
  int64_t endFrame = 0;

  /// The file's text, closing line included.
  std::string Text() const;
};

/// Reads and checks a recording. On a missing, damaged, cut-off or foreign file returns none
/// and says why in one line (`why`).
std::optional<Recording> LoadRecording(const std::string& path, std::string* why);

/// Writes a recording through a temporary file, so a failed write leaves no half file.
bool SaveRecording(const Recording& r, const std::string& path, std::string* why);

/// Keeps the input of the running match while it plays. One at a time.
class MatchRecorder {
 public:
  /// Starts listening to Input; `profile` is the stored profile before the first frame.
  MatchRecorder(Engine& engine, uint64_t seed, std::string scene, bool autoplay,
                nlohmann::json profile);
  ~MatchRecorder();
  MatchRecorder(const MatchRecorder&) = delete;
  MatchRecorder& operator=(const MatchRecorder&) = delete;

  /// A driver command that acted, before it ran (the frame count it saw).
  void NoteDriverCommand(int64_t frame, const nlohmann::json& command);
  /// A frame about to run with this step (kept only when it changes).
  void NoteFrameStep(int64_t frame, float dt);
  /// The recording so far, ending at the frames run until now.
  Recording Snapshot() const;

  static MatchRecorder* Active();

 private:
  Engine& engine_;
  Recording r_;
  std::optional<float> lastStep_;
};

/// Plays a recording's input back into the engine, frame by frame.
class RecordingPlayer {
 public:
  RecordingPlayer(Engine& engine, const Recording& recording, Driver& driver);

  /// Feeds the input due before the next frame and answers that frame's step.
  float BeforeFrame();
  /// Every recorded frame has run.
  bool Done() const;

 private:
  Engine& engine_;
  const Recording& r_;
  Driver& driver_;
  size_t next_ = 0;
  float step_;
  Vec2 scale_{1};
};

/// Which driver commands act on the match (and so go into a recording). Pointer and click
/// come through Input and are kept there.
bool DriverCommandActs(const std::string& name);

/// Adds {"cmd":"record","path":FILE}: saves the recording of the run so far.
void AddRecordCommand(Driver& driver);

}  // namespace sk
