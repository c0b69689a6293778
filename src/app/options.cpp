/*
 * Turns the argument array into an AppOptions or one error line. A single pass splits each
 * argument into a name and an optional inline value, matches the name against a chain of cases,
 * and fetches and checks the value through small lambdas and two number parsers. The first bad
 * argument ends the pass. Options that clash are judged only once the whole line has been read, so
 * their order on it doesn't matter.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace sk {

namespace {

// The whole text must be a finite number. strtod stops at the first character it can't use, so
// "1.5s" leaves end short of the string's end and fails, while "inf", "nan" and an overflowing
// "1e999" fail isfinite. On failure out may already have been overwritten.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  // strtod needs a terminating zero, which a string_view doesn't promise.
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// from_chars takes no leading space or plus sign and reports overflow through ec. For an unsigned
// T it also refuses a minus, so "--seed -1" fails here, while "--frames -1" parses and is caught
// by the caller's range check.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// A repeated value option overwrites the earlier one, so "--seed 1 --seed 2" gives 2. After an
// error the options read so far stay in the result, so check ok() before using them.
OptionsResult ParseOptions(int argc, const char* const* argv) {
  OptionsResult r;
  AppOptions& o = r.options;
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b". A single-dash argument
    // is never split, which leaves "-h=1" to fail as unknown.
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // The value of an option that takes one: inline, or the next argument.
    auto value = [&](std::string_view& out) -> bool {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        r.error = "option " + std::string(name) + " needs a value";
        return false;
      }
      // Advancing i keeps the loop from reading the value as an option of its own. The value is
      // taken whatever it looks like, which is what lets "--drive -" name stdin.
      out = args[++i];
      return true;
    };
    auto flag = [&](bool& out) -> bool {
      if (inlineValue) {
        r.error = "option " + std::string(name) + " takes no value";
        return false;
      }
      out = true;
      return true;
    };
    auto text = [&](std::string& out) -> bool {
      std::string_view v;
      if (!value(v)) return false;
      // An empty value, as in "--scene=", is refused because an empty string in AppOptions stands
      // for an option that wasn't given.
      if (v.empty()) {
        r.error = "option " + std::string(name) + " needs a non-empty value";
        return false;
      }
      out = std::string(v);
      return true;
    };
    auto seconds = [&](std::optional<double>& out) -> bool {
      std::string_view v;
      if (!value(v)) return false;
      double d = 0;
      if (!ParseDouble(v, d) || d < 0) {
        r.error = "option " + std::string(name) + " needs a number of seconds >= 0, not '" +
                  std::string(v) + "'";
        return false;
      }
      out = d;
      return true;
    };

    bool ok = true;
    if (name == "--help" || name == "-h") {
      ok = flag(o.help);
    } else if (name == "--headless") {
      ok = flag(o.headless);
    } else if (name == "--profile-dump") {
      ok = flag(o.profileDump);
    } else if (name == "--autoplay") {
      ok = flag(o.autoplay);
    } else if (name == "--mute") {
      ok = flag(o.mute);
    } else if (name == "--seconds") {
      ok = seconds(o.seconds);
    } else if (name == "--at") {
      ok = seconds(o.screenshotAt);
    } else if (name == "--frames") {
      std::string_view v;
      int64_t n = 0;
      ok = value(v);
      if (ok && (!ParseWhole(v, n) || n < 0)) {
        r.error = "option --frames needs a whole number >= 0, not '" + std::string(v) + "'";
        ok = false;
      }
      if (ok) o.frames = n;
    } else if (name == "--seed") {
      std::string_view v;
      uint64_t n = 0;
      ok = value(v);
      if (ok && !ParseWhole(v, n)) {
        r.error = "option --seed needs a whole number >= 0, not '" + std::string(v) + "'";
        ok = false;
      }
      if (ok) o.seed = n;
    } else if (name == "--data-dir") {
      ok = text(o.dataDir);
    } else if (name == "--config") {
      ok = text(o.configFile);
    } else if (name == "--scene") {
      ok = text(o.scene);
    } else if (name == "--drive") {
      ok = text(o.drive);
    } else if (name == "--screenshot") {
      ok = text(o.screenshotPath);
    } else if (name == "--record") {
      ok = text(o.recordPath);
    } else if (name == "--replay") {
      ok = text(o.replayPath);
    } else if (arg.rfind("-", 0) == 0) {
      r.error = "unknown option '" + std::string(arg) + "'";
      ok = false;
    } else {
      r.error = "unexpected argument '" + std::string(arg) + "'";
      ok = false;
    }
    if (!ok) return r;
  }

  // Only the first clash found is reported. For the optionals presence counts, not the value, so
  // "--at 0" without a file and "--replay F --seed 0" are both refused.
  if (o.screenshotAt && o.screenshotPath.empty()) {
    r.error = "option --at needs --screenshot FILE";
  } else if (o.profileDump && !o.drive.empty()) {
    r.error = "--profile-dump and --drive cannot be combined";
  } else if (!o.replayPath.empty() && !o.drive.empty()) {
    r.error = "--replay plays its own recorded input and cannot be combined with --drive";
  } else if (!o.replayPath.empty() && (o.autoplay || o.seed || !o.scene.empty())) {
    r.error = "--replay takes the seed, scene and autoplay of its recording";
  } else if (!o.replayPath.empty() && o.replayPath == o.recordPath) {
    r.error = "--record and --replay cannot name the same file";
  }
  return r;
}

// A new option needs its line here as well as its case in ParseOptions; nothing ties the two
// together.
std::string UsageText() {
  return R"(Usage: spotkick [options]

Spot Kick: a football penalty shoot-out against a computer opponent.

Options:
  --help, -h             show this text and exit
  --headless             run without a window, with a fixed 1/60 s frame step
  --seconds S            stop after S seconds of game time
  --frames N             stop after N frames
  --seed N               seed the game's random draws (default: a new seed each run)
  --data-dir DIR         keep the profile, settings and log in DIR
                         (default: $XDG_DATA_HOME/spotkick, else ~/.local/share/spotkick)
  --config FILE          read settings from FILE instead of DIR/settings.json
  --scene NAME           start in scene NAME (default: Menu)
  --drive FILE|-         run automation commands (JSON lines) from FILE or stdin
  --autoplay             a built-in player plays every shot and keeper turn
  --mute                 no sound this run (a window opens no audio device)
  --screenshot FILE      save a screenshot to FILE (PNG) ...
  --at SECONDS           ... once this much game time has passed (default: 0)
  --profile-dump         print the stored profile as one JSON object and exit
  --record FILE          write the run's seed, scene, version and every input to FILE
                         (JSON lines) when it ends
  --replay FILE          play a recorded run again exactly, in the window or headless

--seconds, --frames and --screenshot hold in --drive runs too, on the frames the
script's commands step.
)";
}

}  // namespace sk
