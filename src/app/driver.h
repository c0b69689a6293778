// The automation driver: JSON command lines in, exactly one JSON answer line out for each.
//
//   {"cmd":"wait","seconds":S}       {"cmd":"frames","n":N}        {"cmd":"load","scene":NAME}
//   {"cmd":"scene"}                  {"cmd":"store"}               {"cmd":"log"}
//   {"cmd":"store_set","key":K,"value":V}     (an integer or a text, by JSON type; saved)
//   {"cmd":"call","target":CLASS,"op":NAME,"args":[...]}
//   {"cmd":"get","target":CLASS,"field":NAME}   {"cmd":"set","target":CLASS,"field":NAME,"value":V}
//   {"cmd":"joystick","x":X,"y":Y}   {"cmd":"pointer","phase":"down|up|move","x":X,"y":Y}
//   {"cmd":"click","path":"Canvas/..."}   {"cmd":"object","name":NAME or PATH}
//   screenshot, autoplay, record: added by the subsystems that serve them.
//
// Answers: {"ok":true}, {"ok":true,"value":V} or {"ok":false,"error":"..."}; a command's "id",
// when given, is echoed back. Lines reporting events on their own carry "event", never "ok".
// Time passes only inside wait, frames and load, one fixed frame step at a time.
#pragma once

#include <functional>
#include <iosfwd>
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

  /// Runs `n` whole frames of the fixed step.
  void StepFrames(int64_t n);
  Engine& engine() { return engine_; }
  float frameStep() const { return frameStep_; }

  static Json Ok() { return Json{{"ok", true}}; }
  static Json Value(Json value) { return Json{{"ok", true}, {"value", std::move(value)}}; }
  static Json Error(std::string message) {
    return Json{{"ok", false}, {"error", std::move(message)}};
  }

  /// The longest a single wait or frames command may run, in frames.
  static constexpr int64_t kMaxFramesPerCommand = 1'000'000;

 private:
  Json Dispatch(const Json& command);
  void Write(const Json& line);
  void AddBuiltInCommands();
  /// joystick, pointer and click (as a player's input would come) and object.
  void AddSceneCommands();

  Engine& engine_;
  std::ostream& out_;
  float frameStep_;
  std::map<std::string, Handler, std::less<>> commands_;
};

}  // namespace sk
