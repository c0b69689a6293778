#include "content/hud_words.h"

#include <array>

#include "content/words.h"

namespace sk::content {

namespace {

// The match's words are rows of the game's one words table (words.cpp); this gathers them
// for the HUD and the result screen. The table's strings live for the whole run, so the
// pointers stay valid.
HudWords Gather(int language) {
  auto w = [language](const char* key) { return Word(key, language).c_str(); };
  return {w("match.leave"),
          w("yes"),
          w("no"),
          w("match.keeperHint"),
          w("match.strikerHint.holdCurve"),
          w("match.strikerHint.hold"),
          w("match.strikerHint.tapCurve"),
          w("match.strikerHint.tap"),
          w("match.aim"),
          w("match.curve"),
          w("match.shoot"),
          w("opponent"),
          w("match.goal"),
          w("match.saved"),
          w("match.missed"),
          w("match.replay"),
          w("match.skipReplay")};
}

}  // namespace

const HudWords& WordsFor(int language) {
  static const std::array<HudWords, kLanguageCount> words = [] {
    std::array<HudWords, kLanguageCount> all{};
    for (int i = 0; i < kLanguageCount; ++i) all[size_t(i)] = Gather(i);
    return all;
  }();
  return words[size_t(language >= 0 && language < kLanguageCount ? language : 1)];
}

}  // namespace sk::content
