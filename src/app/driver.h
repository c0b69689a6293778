// The automation driver: JSON command lines in, exactly one JSON answer line out for each.
//
//   {"cmd":"wait","seconds":S}       {"cmd":"frames","n":N}        {"cmd":"load","scene":NAME}
//   {"cmd":"scene"}                  {"cmd":"store"}               {"cmd":"log"}
//   {"cmd":"store_set","key":K,"value":V}     (an integer or a text, by JSON type; saved)
//   {"cmd":"call","target":CLASS,"op":NAME,"args":[...]}
//   {"cmd":"get","target":CLASS,"field":NAME}   {"cmd":"set","target":CLASS,"field":NAME,"value":V}
//   {"cmd":"ui"}   every visible UI element: path, kind, text, interactable, rect (canvas)
//   {"cmd":"joystick","x":X,"y":Y}   {"cmd":"pointer","phase":"down|up|move","x":X,"y":Y}
//   {"cmd":"click","path":"Canvas/..."}   {"cmd":"object","name":NAME or PATH}
//   {"cmd":"key","key":NAME,"phase":"down|up"}   {"cmd":"sounds"}   {"cmd":"classes"}
//   screenshot, autoplay, record: added by the subsystems that serve them.
//
// Answers: {"ok":true}, {"ok":true,"value":V} or {"ok":false,"error":"..."}; a command's "id",
// when given, is echoed back. Lines reporting events on their own carry "event", never "ok".
// Time passes only inside wait, frames and load, one fixed frame step at a time. A frame limit
// or a stop (SetFrameLimit, SetStopWhen) ends the session: the command it cuts short answers
// with an error and no further line is read.
#pragma once

#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sk {

class Engine;
using Json = nlohmann::json;

class Driver {
 public:
  /// Answers a command object (already known to have a string "cmd").
  using Handler = std::function<Json(Driver&, const Json& command)>;

  Driver(Engine& engine, std::ostream& out, float frameStep = 1.f / 60.f);

  /// Adds or replaces the handler of a command.
  void AddCommand(std::string name, Handler handler);
  bool HasCommand(std::string_view name) const;

  /// One input line; writes exactly one answer line and says whether it was {"ok":true}.
  /// Blank lines are skipped.
  bool HandleLine(std::string_view line);
  /// Every line until the end of `in`. Returns how many lines were answered with an error.
  int Run(std::istream& in);
  /// Runs a command object and answers it without writing the answer; a command that acted
  /// goes into the run's recording when one is kept.
  Json Execute(const Json& command);
  /// Writes an event line, e.g. a shot reported by autoplay during a wait.
  void Emit(Json event);

  /// Runs `n` whole frames of the fixed step, fewer when the frame limit comes first.
  void StepFrames(int64_t n);
  /// Ends the session after `frames` frames stepped by the driver, or once `stop` says so
  /// (a quit asked for by the game or by Ctrl+C): the command running then is answered (with
  /// an error when it was cut short) and no further line is read.
  void SetFrameLimit(int64_t frames) { frameLimit_ = frames; }
  void SetStopWhen(std::function<bool()> stop) { stopWhen_ = std::move(stop); }
  bool limitReached() const { return framesStepped_ >= frameLimit_; }
  bool ended() const { return limitReached() || (stopWhen_ && stopWhen_()); }
  /// Runs after every frame the driver steps (a screenshot due at a game time).
  void SetAfterFrame(std::function<void()> fn) { afterFrame_ = std::move(fn); }
  Engine& engine() { return engine_; }
  float frameStep() const { return frameStep_; }

  static Json Ok() { return Json{{"ok", true}}; }
  static Json Value(Json value) { return Json{{"ok", true}, {"value", std::move(value)}}; }
  static Json Error(std::string message) {
    return Json{{"ok", false}, {"error", std::move(message)}};
  }

  /// The longest line and deepest nesting a command may have; longer or deeper lines are
  /// answered with an error and never parsed or echoed.
  static constexpr int64_t kMaxLineBytes = 1 << 20;
  static constexpr int kMaxLineDepth = 32;

  /// The longest a single wait or frames command may run, in frames.
  static constexpr int64_t kMaxFramesPerCommand = 1'000'000;

 private:
  enum class LineRead { Line, TooLong, End };
  /// Ends with End when a stop is asked for part-way, so an endless line (a device, a pipe
  /// that never sends a newline) cannot hold the session past a signal.
  LineRead ReadLine(std::istream& in, std::string& line) const;
  Json Dispatch(const Json& command);
  void Write(const Json& line);
  void AddBuiltInCommands();
  /// joystick, pointer and click (as a player's input would come) and object.
  void AddSceneCommands();
  /// key (as a window's keyboard would come), sounds (the plays since the last ask) and
  /// classes (the script classes call, get and set reach).
  void AddPlayCommands();

  Engine& engine_;
  std::ostream& out_;
  float frameStep_;
  std::map<std::string, Handler, std::less<>> commands_;
  uint64_t soundsSeen_ = 0;  // the audio record's count at the last "sounds"
  int64_t frameLimit_ = std::numeric_limits<int64_t>::max();
  int64_t framesStepped_ = 0;
  bool cutShort_ = false;  // the command now running was stopped by the end of the session
  std::function<bool()> stopWhen_;
  std::function<void()> afterFrame_;
};

}  // namespace sk
