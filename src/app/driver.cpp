// [SECTION] Lines in and out
// [SECTION] Built-in commands: time, scenes, the profile, the log, script classes
// [SECTION] Commands on the scene: the player's input and the objects
// [SECTION] Commands a player makes or hears: keys, sounds
#include "app/driver.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>

#include "app/match_recording.h"
#include "platform/audio/audio_system.h"
#include "platform/core/app_state.h"
#include "platform/core/bounded_json.h"
#include "platform/core/engine.h"
#include "platform/core/exposure.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_listing.h"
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

// Seconds as a person writes them: 1, 0.5, 2.25.
std::string FormatSeconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  std::string t = text;
  t.erase(t.find_last_not_of('0') + 1);
  if (t.back() == '.') t.pop_back();
  return t;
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
  // A line is bounded in length and nesting before anything copies or echoes parts of it.
  JsonLimits limits;
  limits.maxBytes = kMaxLineBytes;
  limits.maxDepth = kMaxLineDepth;
  std::string why;
  std::optional<Json> parsed = ParseBoundedJson(line, limits, why);
  Json command = parsed ? std::move(*parsed) : Json();
  Json reply;
  if (!parsed) {
    reply = Error(why == "not valid JSON" ? "malformed JSON line" : "line refused: " + why);
  } else if (!command.is_object()) {
    reply = Error("a command must be a JSON object");
  } else {
    cutShort_ = false;
    reply = Execute(command);
    if (cutShort_) {
      reply =
          Error(limitReached()
                    ? "stopped at the run's limit of " + std::to_string(frameLimit_) + " frames (" +
                          FormatSeconds(double(frameLimit_) * double(frameStep_)) +
                          " s); the session ends"
                    : std::string("stopped: the game is quitting; the session ends"));
    }
    if (auto id = command.find("id"); id != command.end()) reply["id"] = *id;
  }
  Write(reply);
  return reply["ok"].get<bool>();
}

int Driver::Run(std::istream& in) {
  int errors = 0;
  std::string line;
  while (!ended()) {
    LineRead r = ReadLine(in, line);
    if (r == LineRead::End) break;
    if (r == LineRead::TooLong) {
      Write(Error("line refused: longer than " + std::to_string(kMaxLineBytes) + " bytes"));
      ++errors;
      continue;
    }
    if (!HandleLine(line)) ++errors;
  }
  return errors;
}

Driver::LineRead Driver::ReadLine(std::istream& in, std::string& line) const {
  // One character at a time through the buffer: a line past the limit is skipped to its end
  // without being kept, so an endless line costs no memory.
  line.clear();
  std::streambuf* buf = in.rdbuf();
  bool tooLong = false, any = false;
  constexpr uint32_t kStopCheckEvery = 1 << 16;
  for (uint32_t n = 1;; ++n) {
    if (n % kStopCheckEvery == 0 && ended()) return LineRead::End;
    int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      if (!any) return LineRead::End;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (line.size() >= size_t(kMaxLineBytes)) {
      tooLong = true;
      line.clear();
      line.shrink_to_fit();
    }
    if (!tooLong) line.push_back(char(c));
  }
  return tooLong ? LineRead::TooLong : LineRead::Line;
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
  for (int64_t i = 0; i < n; ++i) {
    if (ended()) {
      cutShort_ = true;
      return;
    }
    engine_.Frame(frameStep_);
    ++framesStepped_;
    if (afterFrame_) afterFrame_();
  }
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
    if (!profile.Save())
      return Error(d.engine().store().MemoryOnly()
                       ? "set for this run only: the profile cannot be written"
                       : "the profile could not be saved");
    return Ok();
  });

  AddCommand("log", [](Driver&, const Json&) {
    Json lines = Json::array();
    for (std::string& l : Log::TakeRecent()) lines.push_back(std::move(l));
    return Value(std::move(lines));
  });

  // The app going to the background or coming back, as a phone or a minimised window reports.
  AddCommand("app_state", [](Driver&, const Json& c) {
    std::string state;
    Json error;
    if (!TextField(c, "state", state, error)) return error;
    if (state != "background" && state != "foreground")
      return Error("'state' must be \"background\" or \"foreground\"");
    AppState::Notify(state == "foreground");
    return Ok();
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

  AddSceneCommands();
  AddPlayCommands();

  // Served by the renderer and autoplay code, which replace these at start-up; a session
  // without them (an engine driven from a test) says so.
  for (const char* name : {"screenshot", "autoplay"}) {
    AddCommand(name, [name](Driver&, const Json&) {
      return Error(std::string("'") + name + "' is not served in this session");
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

// [SECTION] Commands a player makes or hears

namespace {

struct NamedKey {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
};
// The keys the game answers to, by the names the README's tables use. W A S D are keys by
// position, as the window sees them.
constexpr NamedKey kKeys[] = {
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {"Up", SDL_SCANCODE_UP, SDLK_UP},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN},
    {"W", SDL_SCANCODE_W, SDLK_w},
    {"A", SDL_SCANCODE_A, SDLK_a},
    {"S", SDL_SCANCODE_S, SDLK_s},
    {"D", SDL_SCANCODE_D, SDLK_d},
    {"F11", SDL_SCANCODE_F11, SDLK_F11},
};

}  // namespace

void Driver::AddPlayCommands() {
  // A key goes in as the SDL event a window's keyboard gives, through the input's SDL handler,
  // so the game sees it at the next frame exactly as a pressed key.
  AddCommand("key", [](Driver&, const Json& c) {
    std::string name, phase;
    Json error;
    if (!TextField(c, "key", name, error) || !TextField(c, "phase", phase, error)) return error;
    if (phase != "down" && phase != "up") return Error("'phase' must be \"down\" or \"up\"");
    const NamedKey* key = nullptr;
    std::string known;
    for (const NamedKey& k : kKeys) {
      if (name == k.name) key = &k;
      known += (known.empty() ? "" : ", ") + std::string(k.name);
    }
    if (!key) return Error("unknown key '" + name + "' (keys: " + known + ")");
    SDL_Event e{};
    e.type = phase == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.timestamp = SDL_GetTicks();
    e.key.state = phase == "down" ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key->scancode;
    e.key.keysym.sym = key->keycode;
    Input::HandleSdlEvent(e);
    return Ok();
  });

  // The plays since the last ask, oldest first (a long gap keeps only the most recent).
  AddCommand("sounds", [](Driver& d, const Json&) {
    const AudioSystem& audio = d.engine().audio();
    const auto& records = audio.records();
    const uint64_t fresh = audio.recordCount() - std::min(d.soundsSeen_, audio.recordCount());
    const size_t from = records.size() - size_t(std::min<uint64_t>(fresh, records.size()));
    Json plays = Json::array();
    for (size_t i = from; i < records.size(); ++i) {
      const AudioPlayRecord& r = records[i];
      plays.push_back({{"source", r.source},
                       {"clip", r.clip},
                       {"oneShot", r.oneShot},
                       {"audible", r.audible},
                       {"time", r.time}});
    }
    d.soundsSeen_ = audio.recordCount();
    return Value(std::move(plays));
  });

  AddCommand("classes", [](Driver&, const Json&) { return Value(Exposure::ClassNames()); });
}

}  // namespace sk
