// [SECTION] The file: text, hash, reading and checking
// [SECTION] Recording
// [SECTION] Playing back
#include "app/match_recording.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/driver.h"
#include "platform/core/bounded_json.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/input.h"

#ifndef SPOTKICK_VERSION
// Builds that define no version all call themselves "0", so they accept each other's recordings.
#define SPOTKICK_VERSION "0"
#endif

namespace sk {

namespace {

using Json = nlohmann::json;

constexpr const char* kMagic = "spotkick";
constexpr int kFormat = 1;
// A recording comes from outside like a driver script: bounded before it is read, so a hostile
// file can neither run memory out nor nest deep enough to overflow the stack. 64 MiB holds hours
// of input; a line holds a driver command one level down.
constexpr size_t kMaxRecordingBytes = size_t(64) << 20;
constexpr int kMaxRecordingDepth = Driver::kMaxLineDepth + 1;

// One line as JSON, or a discarded value with `why` set when it is refused or not JSON.
Json ParseLine(const std::string& line, std::string& why) {
  JsonLimits limits;
  limits.maxBytes = kMaxRecordingBytes;
  limits.maxDepth = kMaxRecordingDepth;
  // The text left in `why` matters beyond the message: ParseRecording compares it with "not valid
  // JSON" to tell bad syntax from a line that broke a limit.
  std::optional<Json> j = ParseBoundedJson(line, limits, why);
  return j ? std::move(*j) : Json(Json::value_t::discarded);
}

// Set by the constructor and cleared by the destructor, so the record command can find the running
// recorder without being handed one.
MatchRecorder* gActive = nullptr;

// Every key by name, the gamepad's buttons included: a recording names each key it holds.
constexpr const char* kKeyNames[] = {"Space",
                                     "Escape",
                                     "Enter",
                                     "Left",
                                     "Right",
                                     "Up",
                                     "Down",
                                     "W",
                                     "A",
                                     "S",
                                     "D",
                                     "F11",
                                     "PadA",
                                     "PadB",
                                     "PadStart",
                                     "PadLeft",
                                     "PadRight",
                                     "PadUp",
                                     "PadDown",
                                     "PadLeftShoulder",
                                     "PadRightShoulder"};
// Only the count is checked here. The order must follow Key as well, because recording indexes
// this table with int(e.key) and playback turns the index back into a Key.
static_assert(std::size(kKeyNames) == size_t(kKeyCount), "a name for every key");
// Indexed with int(e.phase) when recording, so the order must match PointerPhase.
constexpr const char* kPhaseNames[3] = {"down", "up", "move"};

// FNV-1a, 64 bits: enough to tell a damaged file from a whole one.
uint64_t Hash(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  // Sixteen digits and the terminating zero. The padding keeps the width fixed, so 255 gives
  // 00000000000000ff, and a hash can be compared as text.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string Dump(const Json& j) {
  // No indent keeps each value on one line, which the line-based format depends on; text that is
  // not valid UTF-8 gets replacement characters instead of making dump throw.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsFrame(const Json& j) {
  // An unsigned value beyond int64_t, such as 2^63, turns negative in the conversion and is
  // refused with the other negatives.
  return j.is_number_integer() && j.get<int64_t>() >= 0;
}
bool IsFiniteNumber(const Json& j) {
  return j.is_number() && std::isfinite(j.get<double>());
}

// What is wrong with one input line, or empty when it is sound.
std::string CheckInput(const Json& j) {
  // Has to come first, since value() throws on anything but an object. Further down, a missing
  // field reads as null and so fails its type test.
  if (!j.is_object()) return "not a JSON object";
  auto f = j.find("f");
  if (f == j.end() || !IsFrame(*f)) return "no frame number";
  if (auto p = j.find("pointer"); p != j.end()) {
    if (!p->is_string()) return "a pointer phase must be a text";
    const std::string& s = p->get_ref<const std::string&>();
    if (s != "down" && s != "up" && s != "move") return "unknown pointer phase '" + s + "'";
    if (!IsFiniteNumber(j.value("x", Json())) || !IsFiniteNumber(j.value("y", Json())))
      return "a pointer needs x and y";
    // f, pointer, x and y make four. The exact count refuses unknown fields and also a line that
    // mixes two kinds of input, of which playback would apply only one.
    return j.size() == 4 ? "" : "unexpected fields";
  }
  if (auto k = j.find("key"); k != j.end()) {
    if (!k->is_string()) return "a key must be a text";
    bool known = false;
    for (const char* n : kKeyNames) known = known || *k == n;
    if (!known) return "unknown key '" + k->get<std::string>() + "'";
    if (!j.value("down", Json()).is_boolean()) return "a key needs down";
    return j.size() == 3 ? "" : "unexpected fields";
  }
  if (auto s = j.find("scroll"); s != j.end())
    return IsFiniteNumber(*s) && j.size() == 2 ? "" : "a scroll needs a number";
  if (auto s = j.find("step"); s != j.end())
    return IsFiniteNumber(*s) && s->get<double>() > 0 && s->get<double>() <= 1 && j.size() == 2
               ? ""
               : "a frame step must be a number of seconds above 0 and at most 1";
  if (auto d = j.find("drive"); d != j.end()) {
    if (!d->is_object() || !d->value("cmd", Json()).is_string())
      return "a driver command needs cmd";
    // Playback hands these commands to Driver::Execute, so a file may name only the ones that
    // DriverCommandActs lists; a line holding "wait" or "record" is refused here.
    if (!DriverCommandActs(d->at("cmd").get<std::string>()))
      return "driver command '" + d->at("cmd").get<std::string>() + "' is not one a match keeps";
    return j.size() == 2 ? "" : "unexpected fields";
  }
  return "no input in it";
}

Json HeaderJson(const Recording& r) {
  return Json{{"recording", kMagic},  {"format", kFormat},
              {"version", r.version}, {"seed", r.seed},
              {"scene", r.scene},     {"autoplay", r.autoplay},
              {"step", r.step},       {"screen", {r.screen.x, r.screen.y}},
              {"profile", r.profile}};
}

}  // namespace

const char* GameVersion() {
  return SPOTKICK_VERSION;
}

// [SECTION] The file

std::string Recording::Text() const {
  // The hash covers the header and every input line, newlines included, but not the closing line
  // that carries it. With two inputs the body has 3 lines, "lines" says 3 and the file has 4.
  std::string body = Dump(HeaderJson(*this)) + '\n';
  for (const Json& j : input) body += Dump(j) + '\n';
  const Json close{{"end", endFrame}, {"lines", input.size() + 1}, {"hash", Hex(Hash(body))}};
  return body + Dump(close) + '\n';
}

std::optional<Recording> LoadRecording(const std::string& path, std::string* why) {
  auto fail = [&](std::string text) -> std::optional<Recording> {
    if (why) *why = "recording '" + path + "' " + std::move(text);
    return std::nullopt;
  };
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return fail("cannot be read: no such file");
  // Tested before opening, because opening a pipe could block and a device might never end.
  if (!std::filesystem::is_regular_file(path, ec))
    return fail("cannot be read: not a file (a directory, a device or a pipe)");
  std::string readError;
  std::optional<std::string> text = ReadBoundedFile(path, kMaxRecordingBytes, readError);
  if (!text) return fail("cannot be read (" + readError + ")");
  return ParseRecording(*text, path, why);
}

std::optional<Recording> ParseRecording(const std::string& text, const std::string& path,
                                        std::string* why) {
  auto fail = [&](std::string what) -> std::optional<Recording> {
    if (why) *why = "recording '" + path + "' " + std::move(what);
    return std::nullopt;
  };
  if (text.size() > kMaxRecordingBytes)
    return fail("cannot be read (larger than " + std::to_string(kMaxRecordingBytes) + " bytes)");
  std::vector<std::string> lines;
  std::istringstream file(text);
  std::string line;
  bool lastHadNewline = true;
  while (std::getline(file, line)) {
    // getline meets the end of the file only when the last line has no newline, so this turns
    // false for a file cut off inside a line and stays true for one that ends properly.
    lastHadNewline = !file.eof();
    lines.push_back(line);
  }
  if (lines.empty()) return fail("is empty");

  std::string refused;
  Json header = ParseLine(lines[0], refused);
  if (header.is_discarded() && refused != "not valid JSON")
    return fail("line 1 is refused (" + refused + ")");
  // A lone unfinished line that starts like a JSON object is reported as a cut-off recording;
  // other text that is not JSON falls through to the next test and counts as a foreign file.
  if (header.is_discarded() && lines.size() == 1 && !lastHadNewline &&
      lines[0].rfind("{\"", 0) == 0)
    return fail("is truncated (it ends inside its first line)");
  if (header.is_discarded() || !header.is_object() || header.value("recording", Json()) != kMagic)
    return fail("is not a Spot Kick recording");
  // Any difference in version refuses the file, and this is tested before the format and the
  // remaining fields, so a file from another version is reported as such and not as damaged.
  if (!header.value("version", Json()).is_string() || header["version"] != GameVersion())
    return fail("was made by another version of the game (" +
                (header.value("version", Json()).is_string() ? header["version"].get<std::string>()
                                                             : std::string("unknown")) +
                "; this is " + GameVersion() + ")");
  // Fields are compared as JSON values: one of the wrong type is a mismatch, never a throw.
  if (header.value("format", Json()) != kFormat) return fail("has an unknown format");

  // The closing line: its absence means the file was cut off.
  Json close = lines.size() > 1 ? ParseLine(lines.back(), refused) : Json();
  // A file with only a header leaves `close` null, which fails the object test and is reported as
  // truncated too.
  if (!lastHadNewline || close.is_discarded() || !close.is_object() || !close.contains("end"))
    return fail("is truncated (it has no closing line)");
  if (!IsFrame(close["end"]) || !close.value("lines", Json()).is_number_unsigned() ||
      !close.value("hash", Json()).is_string())
    return fail("has a damaged closing line");
  Recording r;
  r.version = header["version"];
  // value() returns a copy, and binding it to a const reference keeps that copy alive until the
  // function ends. A missing field becomes null and fails the checks below.
  const Json& seed = header.value("seed", Json());
  const Json& scene = header.value("scene", Json());
  const Json& step = header.value("step", Json());
  const Json& screen = header.value("screen", Json());
  if (!seed.is_number_unsigned() || !scene.is_string() || scene.get<std::string>().empty() ||
      !header.value("autoplay", Json()).is_boolean() || !IsFiniteNumber(step) ||
      step.get<double>() <= 0 || step.get<double>() > 1 || !screen.is_array() ||
      screen.size() != 2 || !IsFiniteNumber(screen[0]) || !IsFiniteNumber(screen[1]) ||
      !header.value("profile", Json()).is_object())
    return fail("line 1 is damaged (its header is incomplete)");
  r.seed = seed.get<uint64_t>();
  r.scene = scene.get<std::string>();
  r.autoplay = header["autoplay"].get<bool>();
  r.step = step.get<float>();
  r.screen = Vec2(screen[0].get<float>(), screen[1].get<float>());
  r.profile = header["profile"];
  r.endFrame = close["end"].get<int64_t>();
  int64_t last = 0;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    Json j = ParseLine(lines[i], refused);
    std::string wrong = !j.is_discarded()             ? CheckInput(j)
                        : refused == "not valid JSON" ? "is not JSON"
                                                      : refused;
    if (wrong.empty()) {
      const int64_t f = j["f"].get<int64_t>();
      // Frames may repeat but not decrease: 5, 5, 9 passes and 5, 4 fails. BeforeFrame stops at
      // the first line that is not yet due, so an earlier frame placed after a later one would be
      // fed late.
      if (f < last) wrong = "goes back in time";
      if (f > r.endFrame) wrong = "comes after the recording's end";
      last = f;
    }
    if (!wrong.empty())
      return fail("line " + std::to_string(i + 1) + " is damaged (" + wrong + ")");
    r.input.push_back(std::move(j));
  }
  // The closing line does not count itself: a file of 4 lines must say 3. Checked before the hash
  // so that missing or added lines get a more exact message.
  if (close["lines"].get<uint64_t>() != lines.size() - 1)
    return fail("is truncated or has lines added (" + std::to_string(lines.size() - 1) +
                " lines, its closing line says " + std::to_string(close["lines"].get<uint64_t>()) +
                ")");
  std::string body;
  // Rebuilds the exact text that Recording::Text hashed from the raw lines, not from the parsed
  // values, so a change in spacing alone also fails.
  for (size_t i = 0; i + 1 < lines.size(); ++i) body += lines[i] + '\n';
  if (Hex(Hash(body)) != close["hash"].get<std::string>())
    return fail("is damaged (its lines do not match its closing line's hash)");

  return r;
}

bool SaveRecording(const Recording& r, const std::string& path, std::string* why) {
  // The text goes to a neighbouring file that is renamed over `path` only once complete, so a
  // failed write leaves an earlier recording there untouched.
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << r.Text();
    // Flushing brings a write error out of the buffer before the stream is tested. The enclosing
    // block then closes the file ahead of the rename.
    out.flush();
    if (!out) {
      if (why) *why = "recording '" + path + "' could not be written";
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message is built first, because remove() below reuses `ec` and overwrites the rename's
    // error.
    if (why) *why = "recording '" + path + "' could not be written: " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

// [SECTION] Recording

bool DriverCommandActs(const std::string& name) {
  // CheckInput uses this list when loading, so a command kept in a recording but not named here
  // makes the saved file unreadable. Pointer and key input have line kinds of their own.
  return name == "load" || name == "store_set" || name == "call" || name == "set" ||
         name == "joystick" || name == "autoplay" || name == "app_state";
}

MatchRecorder::MatchRecorder(Engine& engine, uint64_t seed, std::string scene, bool autoplay,
                             nlohmann::json profile)
    : engine_(engine) {
  r_.version = GameVersion();
  r_.seed = seed;
  r_.scene = std::move(scene);
  r_.autoplay = autoplay;
  // Pointer positions are stored as raw pixels, so playback needs the screen size they refer to.
  r_.screen = Camera::ScreenSize();
  r_.profile = std::move(profile);
  gActive = this;
  Input::SetObserver([this](const InputEvent& e) {
    // Stamped with the frame count at the moment the input is fed. BeforeFrame compares against
    // the same count, so playback feeds the input ahead of the same frame.
    Json j{{"f", engine_.frameCount}};
    switch (e.kind) {
      case InputEvent::Kind::Pointer:
        j["pointer"] = kPhaseNames[int(e.phase)];
        j["x"] = e.position.x;
        j["y"] = e.position.y;
        break;
      case InputEvent::Kind::Key:
        j["key"] = kKeyNames[int(e.key)];
        j["down"] = e.down;
        break;
      case InputEvent::Kind::Scroll:
        j["scroll"] = e.scroll;
        break;
    }
    r_.input.push_back(std::move(j));
  });
}

MatchRecorder::~MatchRecorder() {
  // The observer captured `this`, so it must be gone before the object is.
  Input::SetObserver(nullptr);
  if (gActive == this) gActive = nullptr;
}

MatchRecorder* MatchRecorder::Active() {
  return gActive;
}

void MatchRecorder::NoteDriverCommand(int64_t frame, const nlohmann::json& command) {
  Json cmd = command;
  cmd.erase("id");  // the session's own bookkeeping
  r_.input.push_back(Json{{"f", frame}, {"drive", std::move(cmd)}});
}

void MatchRecorder::NoteFrameStep(int64_t frame, float dt) {
  if (!lastStep_) {
    lastStep_ = dt;
    if (frame == 0) {
      r_.step = dt;
      return;
    }
  }
  // Only changes are written. A step of 1/60 at frame 0 goes into the header, repeats add nothing,
  // and 1/30 at frame 90 adds one line that playback holds until the next change.
  if (*lastStep_ == dt) return;
  lastStep_ = dt;
  r_.input.push_back(Json{{"f", frame}, {"step", dt}});
}

Recording MatchRecorder::Snapshot() const {
  // Works on a copy that ends at the current frame, so recording goes on and the same run can be
  // saved again later.
  Recording r = r_;
  r.endFrame = engine_.frameCount;
  return r;
}

// [SECTION] Playing back

RecordingPlayer::RecordingPlayer(Engine& engine, const Recording& recording, Driver& driver)
    : engine_(engine), r_(recording), driver_(driver), step_(recording.step) {
  // Pointer positions are screen pixels of the recorded screen: scale them to this one.
  const Vec2 now = Camera::ScreenSize();
  // Recorded at 1280x720 and played at 640x360, the scale is 0.5 on both axes and a pointer at
  // (400, 300) lands at (200, 150). A size of zero on either side skips the division and leaves
  // scale_ as it was.
  if (r_.screen.x > 0 && r_.screen.y > 0 && now.x > 0 && now.y > 0) scale_ = now / r_.screen;
}

float RecordingPlayer::BeforeFrame() {
  const int64_t frame = engine_.frameCount;
  // Feeds every line due by now in file order, so it must run before the engine's frame. next_
  // only moves forward, which means no line is fed twice, and a line whose frame has already
  // passed is still delivered.
  while (next_ < r_.input.size() && r_.input[next_]["f"].get<int64_t>() <= frame) {
    const Json& j = r_.input[next_++];
    if (auto p = j.find("pointer"); p != j.end()) {
      const std::string& s = p->get_ref<const std::string&>();
      const PointerPhase phase = s == "down" ? PointerPhase::Down
                                 : s == "up" ? PointerPhase::Up
                                             : PointerPhase::Move;
      Vec2 pos(j["x"].get<float>(), j["y"].get<float>());
      if (scale_ != Vec2(1)) pos *= scale_;
      Input::FeedPointer(phase, pos);
    } else if (auto k = j.find("key"); k != j.end()) {
      // CheckInput has already refused unknown names in a loaded file, so one of these matches.
      for (int i = 0; i < kKeyCount; ++i)
        if (*k == kKeyNames[i]) Input::FeedKey(Key(i), j["down"].get<bool>());
    } else if (auto s = j.find("scroll"); s != j.end()) {
      Input::FeedScroll(s->get<float>());
    } else if (auto st = j.find("step"); st != j.end()) {
      // Takes effect on the frame about to run, since step_ is returned below, and stays until
      // another step line.
      step_ = st->get<float>();
    } else if (auto d = j.find("drive"); d != j.end()) {
      if (d->at("cmd") == "load") {
        // The driver's load also steps the frames until the scene is in; here the replay's
        // own frames do that.
        const std::string scene = d->value("scene", "");
        if (engine_.scenes().IsRegistered(scene)) engine_.scenes().LoadScene(scene);
      } else {
        driver_.Execute(*d);
      }
    }
  }
  return step_;
}

bool RecordingPlayer::Done() const {
  // The end frame is a count, not an index: a recording that ends at 120 plays frames 0 to 119.
  return engine_.frameCount >= r_.endFrame;
}

void AddRecordCommand(Driver& driver) {
  driver.AddCommand("record", [](Driver&, const Json& c) {
    auto path = c.find("path");
    // The type is tested before get_ref, which throws on a value that is not a text; the order of
    // these conditions must stay.
    if (path == c.end() || !path->is_string() || path->get_ref<const std::string&>().empty())
      return Driver::Error("'path' must be a non-empty text");
    MatchRecorder* recorder = MatchRecorder::Active();
    if (!recorder) return Driver::Error("this run keeps no recording");
    std::string why;
    if (!SaveRecording(recorder->Snapshot(), path->get<std::string>(), &why))
      return Driver::Error(why);
    return Driver::Ok();
  });
}

}  // namespace sk
