// [SECTION] Lines in and out
// [SECTION] Built-in commands: time, scenes, the profile, the log, script classes
#include "app/driver.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>

#include "platform/engine.h"
#include "platform/exposure.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui_listing.h"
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
    reply = Dispatch(command);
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

  // What a player sees: every visible UI element in draw order.
  AddCommand("ui", [](Driver& d, const Json&) { return Value(UiListing(d.engine())); });

  // Served by the input, UI, renderer and autoplay code once they exist; they replace these.
  for (const char* name : {"joystick", "pointer", "click", "screenshot", "autoplay"}) {
    AddCommand(name, [name](Driver&, const Json&) {
      return Error(std::string("'") + name + "' is not available yet");
    });
  }
}

}  // namespace sk
