/*
 * Keeps a label's text in step with the stored language: OnEnable finds the Text on the same
 * object, then UpdateLanguage reads the profile and copies the matching word into it, so a refresh
 * before the first enabling changes nothing.
 */
#include "frontend/language.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "profile/profile.h"

namespace sk {

const std::string& Language::WordFor(const std::vector<std::string>& words, int language) {
  static const std::string kEmpty;
  if (language >= 0 && size_t(language) < words.size()) return words[size_t(language)];
  // A damaged "language" must never read outside the table: English, as a new player has.
  static bool logged = false;
  // The flag is shared by all labels, so a whole screen of them logs one line.
  if (!logged) {
    logged = true;
    Log::Error("stored language " + std::to_string(language) + " has no words; showing English");
  }
  if (words.size() > 1) return words[1];
  // A list with a single word shows that word; an empty list clears the label.
  return words.empty() ? kEmpty : words[0];
}

void Language::OnEnable() {
  textObj = Ref<Text>(GetComponent<Text>());
  UpdateLanguage();
}

void Language::UpdateLanguage() {
  if (!textObj) return;
  const int language = Profile(Engine::Get().store()).Get(ProfileKeys::kLanguage);
  textObj->text = WordFor(words, language);
}

}  // namespace sk
