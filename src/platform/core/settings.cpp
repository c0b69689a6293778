/*
 * Turns settings text into a Settings value that starts as the defaults, keeping the default of
 * any field whose value fails its check. ParseSettings picks the groups out of the JSON root, and
 * the Read helpers write through references into the result while adding complaints to one shared
 * Problems list, so a bad field does not stop the rest. LoadSettings puts a size-limited file read
 * in front and logs the outcome. The settings of the run sit in one global object, which
 * SetActiveSettings overwrites and ActiveSettings hands out by reference, with no lock on either
 * side.
 */
#include "platform/core/settings.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/core/bounded_json.h"
#include "platform/core/log.h"

namespace sk {

namespace {

using Json = nlohmann::json;

// Collects what was wrong with the file, so it is reported as one line.
struct Problems {
  std::vector<std::string> list;
  void Add(std::string p) { list.push_back(std::move(p)); }
};

// The pattern shared by the Read helpers: an absent member returns silently, a wrong type adds a
// problem, and in both cases `out` is left alone. The caller passes a field already holding its
// default, so "untouched" means "default".
void ReadText(const Json& obj, const char* name, const std::string& path, std::string& out,
              Problems& problems) {
  auto it = obj.find(name);
  if (it == obj.end()) return;
  if (!it->is_string()) {
    problems.Add("'" + path + "' must be a text");
    return;
  }
  out = it->get<std::string>();
}

void ReadLink(const Json& obj, const char* name, const std::string& path, std::string& out,
              Problems& problems) {
  // Starts from the current link, so an absent or non-text member leaves the default here. That
  // default passes the prefix check below, which keeps a wrong type from being reported twice.
  std::string link = out;
  ReadText(obj, name, path, link, problems);
  // The link is opened in the system browser: only web addresses, nothing that runs locally.
  if (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0) {
    problems.Add("'" + path + "' must be an http(s) address");
    return;
  }
  out = link;
}

void ReadFloat(const Json& obj, const char* name, const std::string& path, float lo, float hi,
               float& out, Problems& problems) {
  auto it = obj.find(name);
  if (it == obj.end()) return;
  // Whole numbers count too: "volume": 1 is accepted as well as 1.0.
  if (!it->is_number()) {
    problems.Add("'" + path + "' must be a number");
    return;
  }
  double v = it->get<double>();
  // The range is tested on the double, before narrowing to float. NaN needs its own test because
  // it compares false with both bounds and would otherwise pass.
  if (!std::isfinite(v) || v < lo || v > hi) {
    std::ostringstream s;
    s << "'" << path << "' must be from " << lo << " to " << hi;
    problems.Add(s.str());
    return;
  }
  out = float(v);
}

void ReadInt(const Json& obj, const char* name, const std::string& path, int lo, int hi, int& out,
             Problems& problems) {
  auto it = obj.find(name);
  if (it == obj.end()) return;
  // Goes by how the number is written: 60 is accepted, 60.0 is stored as a float and reported.
  if (!it->is_number_integer()) {
    problems.Add("'" + path + "' must be a whole number");
    return;
  }
  // Casting a huge unsigned value straight to long long could turn it negative. It is capped at
  // 2^40 first, which is still above the upper bounds used here: 18446744073709551615 becomes 2^40
  // and is reported as out of range, not wrapped.
  long long v = it->is_number_unsigned()
                    ? (long long)std::min<uint64_t>(it->get<uint64_t>(), 1ull << 40)
                    : it->get<long long>();
  if (v < lo || v > hi) {
    problems.Add("'" + path + "' must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return;
  }
  out = int(v);
}

// Strict about the type: 0, 1 and "true" are reported, not converted.
void ReadBool(const Json& obj, const char* name, const std::string& path, bool& out,
              Problems& problems) {
  auto it = obj.find(name);
  if (it == obj.end()) return;
  if (!it->is_boolean()) {
    problems.Add("'" + path + "' must be true or false");
    return;
  }
  out = it->get<bool>();
}

// A group such as "window": an object whose members are all known.
const Json* Group(const Json& root, const char* name, std::initializer_list<const char*> known,
                  Problems& problems) {
  auto it = root.find(name);
  if (it == root.end()) return nullptr;
  if (!it->is_object()) {
    problems.Add(std::string("'") + name + "' must be an object");
    return nullptr;
  }
  // An unknown member is only reported. The group is still returned, so a misspelt "window.widht"
  // does not cost the player a valid "window.height" beside it.
  for (auto& [key, value] : it->items()) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) problems.Add(std::string("unknown setting '") + name + "." + key + "'");
  }
  // Points into the parsed root, so it may be used only while that document is alive.
  return &*it;
}

// Holds the defaults until SetActiveSettings is first called.
Settings gActive;

}  // namespace

std::string_view ReachabilityName(Reachability r) {
  switch (r) {
    case Reachability::Auto:
      return "auto";
    case Reachability::On:
      return "on";
    case Reachability::Off:
      return "off";
  }
  return "auto";
}

SettingsResult ParseSettings(std::string_view text, std::string_view sourceName) {
  SettingsResult result;
  // An alias into the result: what the readers store through `s` is what the caller receives, with
  // no copy at the end.
  Settings& s = result.settings;
  const std::string source(sourceName);
  JsonLimits limits;
  limits.maxBytes = kMaxSettingsBytes;
  limits.maxDepth = kMaxSettingsDepth;
  limits.allowComments = true;
  std::string why;
  std::optional<Json> parsed = ParseBoundedJson(text, limits, why);
  if (!parsed) {
    // Words the two kinds of failure differently: "is not valid JSON" stands by itself, while
    // other reasons, such as a broken limit, follow "is not usable:".
    result.error = "settings '" + source + "' is " +
                   (why == "not valid JSON" ? why : "not usable: " + why) + "; using the defaults";
    return result;
  }
  const Json& root = *parsed;
  if (!root.is_object()) {
    result.error = "settings '" + source + "' must hold one JSON object; using the defaults";
    return result;
  }

  Problems problems;
  for (auto& [key, value] : root.items()) {
    // A new top-level setting must be added to this list as well as read below, or it will be
    // applied and still reported as unknown. The name lists passed to Group need the same care.
    if (key != "adverts" && key != "storeLinks" && key != "window" && key != "audio" &&
        key != "internet" && key != "fontPath" && key != "replays")
      problems.Add("unknown setting '" + key + "'");
  }
  if (const Json* ads = Group(root, "adverts",
                              {"rewardedUnitId", "appOpenUnitId", "fillRate", "failureRate",
                               "latencySeconds", "rewardedSeconds"},
                              problems)) {
    ReadText(*ads, "rewardedUnitId", "adverts.rewardedUnitId", s.rewardedUnitId, problems);
    ReadText(*ads, "appOpenUnitId", "adverts.appOpenUnitId", s.appOpenUnitId, problems);
    ReadFloat(*ads, "fillRate", "adverts.fillRate", 0, 1, s.advertFillRate, problems);
    ReadFloat(*ads, "failureRate", "adverts.failureRate", 0, 1, s.advertFailureRate, problems);
    ReadFloat(*ads, "latencySeconds", "adverts.latencySeconds", 0, 60, s.advertLatencySeconds,
              problems);
    ReadFloat(*ads, "rewardedSeconds", "adverts.rewardedSeconds", 1, 120, s.advertRewardedSeconds,
              problems);
  }
  if (const Json* links = Group(root, "storeLinks", {"android", "ios"}, problems)) {
    ReadLink(*links, "android", "storeLinks.android", s.androidStoreLink, problems);
    ReadLink(*links, "ios", "storeLinks.ios", s.iosStoreLink, problems);
  }
  if (const Json* window = Group(
          root, "window", {"width", "height", "fullscreen", "maxFps", "renderScale"}, problems)) {
    ReadInt(*window, "width", "window.width", 320, 7680, s.windowWidth, problems);
    ReadInt(*window, "height", "window.height", 240, 4320, s.windowHeight, problems);
    ReadBool(*window, "fullscreen", "window.fullscreen", s.fullscreen, problems);
    ReadInt(*window, "maxFps", "window.maxFps", 0, 1000, s.maxFps, problems);
    ReadFloat(*window, "renderScale", "window.renderScale", 0, 1, s.renderScale, problems);
    // The range check above lets 0 to 1 through, but the values between 0 and 0.5 are not allowed.
    // 0.3 is stored by ReadFloat, then reported here and put back to 0, the default.
    if (s.renderScale > 0 && s.renderScale < 0.5f) {
      problems.Add("'window.renderScale' must be 0 (chosen as frames go) or 0.5 to 1");
      s.renderScale = 0;
    }
  }
  if (const Json* audio = Group(root, "audio", {"mute", "volume"}, problems)) {
    ReadBool(*audio, "mute", "audio.mute", s.audioMute, problems);
    ReadFloat(*audio, "volume", "audio.volume", 0, 1, s.audioVolume, problems);
  }
  if (auto it = root.find("internet"); it != root.end()) {
    std::string v = it->is_string() ? it->get<std::string>() : "";
    // The words are matched exactly, so "On" is reported and the field keeps its default.
    if (v == "auto")
      s.internet = Reachability::Auto;
    else if (v == "on")
      s.internet = Reachability::On;
    else if (v == "off")
      s.internet = Reachability::Off;
    else
      problems.Add("'internet' must be \"auto\", \"on\" or \"off\"");
  }
  ReadText(root, "fontPath", "fontPath", s.fontPath, problems);
  if (auto it = root.find("replays"); it != root.end()) {
    std::string v = it->is_string() ? it->get<std::string>() : "";
    if (v == "auto")
      s.replays = Settings::Replays::Auto;
    else if (v == "on")
      s.replays = Settings::Replays::On;
    else if (v == "off")
      s.replays = Settings::Replays::Off;
    else
      problems.Add("'replays' must be \"auto\", \"on\" or \"off\"");
  }

  if (!problems.list.empty()) {
    std::string line = "settings '" + source + "': ";
    for (size_t i = 0; i < problems.list.size(); ++i) {
      if (i) line += "; ";
      line += problems.list[i];
    }
    line += " (using the default for each)";
    // The cast matters where char is signed: bytes of 0x80 and up in UTF-8 text would be negative,
    // compare below 0x20 and be replaced by '?'.
    for (char& c : line)  // keys quoted from the file must not break the line
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    result.error = line;
  }
  return result;
}

Settings LoadSettings(const std::string& path, bool mustExist) {
  std::error_code ec;
  // The error_code overload does not throw. If the check itself fails, exists() returns false and
  // the file is treated as missing. With mustExist the check is skipped, so a missing file reaches
  // the read below and is logged there.
  if (!mustExist && !std::filesystem::exists(path, ec)) return Settings{};
  std::string why;
  std::optional<std::string> text = ReadBoundedFile(path, kMaxSettingsBytes, why);
  if (!text) {
    Log::Error("settings file '" + path + "' cannot be read (" + why + "); using the defaults");
    return Settings{};
  }
  SettingsResult r = ParseSettings(*text, path);
  if (!r.error.empty()) Log::Error(r.error);
  return r.settings;
}

const Settings& ActiveSettings() {
  return gActive;
}
void SetActiveSettings(const Settings& settings) {
  // Assigns in place, so a reference taken earlier from ActiveSettings() sees the new values.
  gActive = settings;
}

}  // namespace sk
