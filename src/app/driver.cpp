// [SECTION] Lines in and out
// [SECTION] Built-in commands: time, scenes, the profile, the log, script classes
// [SECTION] Commands on the scene: the player's input and the objects
#include "app/driver.h"

#include "app/match_recording.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/core/exposure.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "platform/ui/ui_driver.h"
#include "profile/profile.h"

namespace sk {

namespace {

// Text fields of a command, with the error to answer when they are missing.
bool TextField(const Json& c, const char* name, std::string& out, Json& error) {
  auto it = c.find(name);
  if (it == c.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    error = Driver::Error(std::string("'") + name + "' must be a non-empty text");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

Json FromReply(const ExposureReply& r, bool valueAlways) {
  if (!r.ok) return Driver::Error(r.error);
  if (!valueAlways && r.value.is_null()) return Driver::Ok();
  return Driver::Value(r.value);
}

// A number field of a command as a float, with the error to answer when it is missing.
bool NumberField(const Json& c, const char* name, float& out, Json& error) {
  auto it = c.find(name);
  double v = it != c.end() && it->is_number() ? it->get<double>() : NAN;
  if (!std::isfinite(v) || std::abs(v) > double(std::numeric_limits<float>::max())) {
    error = Driver::Error(std::string("'") + name + "' must be a number");
    return false;
  }
  out = float(v);
  return true;
}

Json FromUi(const std::optional<std::string>& error) {
  return error ? Driver::Error(*error) : Driver::Ok();
}

Json VecJson(Vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

}  // namespace

Driver::Driver(Engine& engine, std::ostream& out, float frameStep)
    : engine_(engine), out_(out), frameStep_(frameStep) {
  AddBuiltInCommands();
}

void Driver::AddCommand(std::string name, Handler handler) {
  commands_.insert_or_assign(std::move(name), std::move(handler));
}

bool Driver::HasCommand(std::string_view name) const {
  return commands_.count(name) != 0;
}

// [SECTION] Lines in and out

void Driver::Write(const Json& line) {
  // The envelope leads the line ("ok" or "event", then "value" or "error"), as people reading
  // a session by eye expect; anything else follows.
  static constexpr const char* kLead[] = {"event", "ok", "value", "error"};
  nlohmann::ordered_json ordered;
  for (const char* lead : kLead)
    if (auto it = line.find(lead); it != line.end()) ordered[lead] = *it;
  for (auto& [key, value] : line.items())
    if (std::find(std::begin(kLead), std::end(kLead), key) == std::end(kLead)) ordered[key] = value;
  // Replace rather than throw on bad UTF-8 (a damaged profile text, a log line).
  out_ << ordered.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}

void Driver::Emit(Json event) {
  if (!event.is_object()) event = Json{{"event", std::move(event)}};
  event.erase("ok");
  if (!event.contains("event")) event["event"] = "unnamed";
  Write(event);
}

bool Driver::HandleLine(std::string_view line) {
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
  Json command = Json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
  Json reply;
  if (command.is_discarded()) {
    reply = Error("malformed JSON line");
  } else if (!command.is_object()) {
    reply = Error("a command must be a JSON object");
  } else {
    reply = Execute(command);
    if (auto id = command.find("id"); id != command.end()) reply["id"] = *id;
  }
  Write(reply);
  return reply["ok"].get<bool>();
}

int Driver::Run(std::istream& in) {
  int errors = 0;
  std::string line;
  while (std::getline(in, line))
    if (!HandleLine(line)) ++errors;
  return errors;
}

Json Driver::Dispatch(const Json& command) {
  auto cmd = command.find("cmd");
  if (cmd == command.end() || !cmd->is_string()) return Error("missing 'cmd' text");
  const std::string& name = cmd->get_ref<const std::string&>();
  auto it = commands_.find(name);
  if (it == commands_.end()) return Error("unknown command '" + name + "'");
  Json reply;
  try {
    reply = it->second(*this, command);
  } catch (const std::exception& e) {
    // Handlers check their input; this only keeps a slip from ending the session.
    return Error("command '" + name + "' failed: " + e.what());
  }
  if (!reply.is_object() || !reply.contains("ok") || !reply["ok"].is_boolean())
    return Error("command '" + name + "' gave no answer");
  return reply;
}

Json Driver::Execute(const Json& command) {
  const int64_t frame = engine_.frameCount;
  Json reply = Dispatch(command);
  MatchRecorder* recorder = MatchRecorder::Active();
  if (recorder && reply["ok"].get<bool>() && DriverCommandActs(command["cmd"].get<std::string>()))
    recorder->NoteDriverCommand(frame, command);
  return reply;
}

void Driver::StepFrames(int64_t n) {
  for (int64_t i = 0; i < n; ++i) engine_.Frame(frameStep_);
}

// [SECTION] Built-in commands

void Driver::AddBuiltInCommands() {
  AddCommand("wait", [](Driver& d, const Json& c) {
    auto s = c.find("seconds");
    if (s == c.end() || !s->is_number()) return Error("'seconds' must be a number");
    double seconds = s->get<double>();
    double frames = std::round(seconds / double(d.frameStep()));
    if (!std::isfinite(seconds) || seconds < 0 || frames > double(kMaxFramesPerCommand))
      return Error("'seconds' must be from 0 to " +
                   std::to_string(int64_t(double(kMaxFramesPerCommand) * d.frameStep())));
    d.StepFrames(int64_t(frames));
    return Ok();
  });

  AddCommand("frames", [](Driver& d, const Json& c) {
    auto n = c.find("n");
    if (n == c.end() || !n->is_number_integer()) return Error("'n' must be a whole number");
    if (n->is_number_unsigned()
            ? n->get<uint64_t>() > uint64_t(kMaxFramesPerCommand)
            : (n->get<int64_t>() < 0 || n->get<int64_t>() > kMaxFramesPerCommand))
      return Error("'n' must be from 0 to " + std::to_string(kMaxFramesPerCommand));
    d.StepFrames(n->get<int64_t>());
    return Ok();
  });

  AddCommand("load", [](Driver& d, const Json& c) {
    std::string scene;
    Json error;
    if (!TextField(c, "scene", scene, error)) return error;
    SceneManager& scenes = d.engine().scenes();
    if (!scenes.IsRegistered(scene)) return Error("unknown scene '" + scene + "'");
    scenes.LoadScene(scene);
    // The load happens at the end of a frame; a builder may queue another, so allow a few.
    for (int i = 0; i < 10 && scenes.HasPendingLoad(); ++i) d.StepFrames(1);
    if (scenes.HasPendingLoad() || scenes.ActiveSceneName() != scene)
      return Error("scene '" + scene + "' did not load (now in '" + scenes.ActiveSceneName() +
                   "')");
    return Ok();
  });

  AddCommand("scene",
             [](Driver& d, const Json&) { return Value(d.engine().scenes().ActiveSceneName()); });

  AddCommand("store",
             [](Driver& d, const Json&) { return Value(Profile(d.engine().store()).ToJson()); });

  AddCommand("store_set", [](Driver& d, const Json& c) {
    std::string key;
    Json error;
    if (!TextField(c, "key", key, error)) return error;
    auto v = c.find("value");
    Profile profile(d.engine().store());
    if (v == c.end()) return Error("'value' is missing");
    if (v->is_string()) {
      profile.SetRaw(key, v->get_ref<const std::string&>());
    } else if (v->is_number_integer()) {
      bool fits = v->is_number_unsigned()
                      ? v->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                      : (v->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                         v->get<int64_t>() <= std::numeric_limits<int32_t>::max());
      if (!fits) return Error("'value' is outside the 32-bit integer range");
      profile.SetRaw(key, int32_t(v->get<int64_t>()));
    } else {
      return Error("'value' must be a whole number or a text");
    }
    if (!profile.Save()) return Error("the profile could not be saved");
    return Ok();
  });

  AddCommand("log", [](Driver&, const Json&) {
    Json lines = Json::array();
    for (std::string& l : Log::TakeRecent()) lines.push_back(std::move(l));
    return Value(std::move(lines));
  });

  AddCommand("call", [](Driver&, const Json& c) {
    std::string target, op;
    Json error;
    if (!TextField(c, "target", target, error) || !TextField(c, "op", op, error)) return error;
    Json args = c.value("args", Json::array());
    if (!args.is_array()) return Error("'args' must be an array");
    return FromReply(Exposure::Call(target, op, args), false);
  });

  AddCommand("get", [](Driver&, const Json& c) {
    std::string target, field;
    Json error;
    if (!TextField(c, "target", target, error) || !TextField(c, "field", field, error))
      return error;
    return FromReply(Exposure::Get(target, field), true);
  });

  AddCommand("set", [](Driver&, const Json& c) {
    std::string target, field;
    Json error;
    if (!TextField(c, "target", target, error) || !TextField(c, "field", field, error))
      return error;
    auto v = c.find("value");
    if (v == c.end()) return Error("'value' is missing");
    return FromReply(Exposure::Set(target, field, *v), false);
  });

  AddSceneCommands();

  // Served by the renderer and autoplay code, which replace these at start-up.
  for (const char* name : {"screenshot", "autoplay"}) {
    AddCommand(name, [name](Driver&, const Json&) {
      return Error(std::string("'") + name + "' is not available yet");
    });
  }
}

// [SECTION] Commands on the scene

void Driver::AddSceneCommands() {
  // Input goes through the same path as a mouse, a finger or a drag, so the game sees it at
  // the next frame's first step.
  AddCommand("joystick", [](Driver&, const Json& c) {
    float x = 0, y = 0;
    Json error;
    if (!NumberField(c, "x", x, error) || !NumberField(c, "y", y, error)) return error;
    return FromUi(UiDriver::Joystick(x, y));
  });

  AddCommand("pointer", [](Driver&, const Json& c) {
    std::string phase;
    float x = 0, y = 0;
    Json error;
    if (!TextField(c, "phase", phase, error) || !NumberField(c, "x", x, error) ||
        !NumberField(c, "y", y, error))
      return error;
    return FromUi(UiDriver::Pointer(phase, x, y));
  });

  AddCommand("click", [](Driver&, const Json& c) {
    std::string path;
    Json error;
    if (!TextField(c, "path", path, error)) return error;
    return FromUi(UiDriver::Click(path));
  });

  // An object by name or path ("Ball", "Canvas/PauseButton"): an active one first, else an
  // inactive one, in the active scene and then among the objects that outlive scene loads.
  AddCommand("object", [](Driver& d, const Json& c) {
    std::string name;
    Json error;
    if (!TextField(c, "name", name, error)) return error;
    SceneManager& scenes = d.engine().scenes();
    GameObject* g = scenes.FindObject(name);
    if (!g) g = scenes.ActiveScene().Find(name, true);
    if (!g) g = scenes.PersistentScene().Find(name, true);
    if (!g) return Error("no object '" + name + "'");
    const Transform& t = g->transform();
    Json value = {{"position", VecJson(t.position())},
                  {"euler", VecJson(t.eulerAngles())},
                  {"active", g->activeInHierarchy()}};
    if (const auto* rb = g->GetComponent<Rigidbody>()) value["velocity"] = VecJson(rb->velocity());
    return Value(std::move(value));
  });
}

}  // namespace sk
