// A localised label: puts the text of the stored language into the text label on its own
// object, when it is enabled and whenever the menu asks (CheckLanguage).
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace sk {

class Text;

class Language : public Behaviour {
 public:
  /// One text per language index: 0 Turkish, 1 English, 2 German, 3 Russian, 4 French,
  /// 5 Italian.
  std::vector<std::string> words;
  /// The label on this object, found when the component is enabled.
  Ref<Text> textObj;

  void OnEnable() override;
  /// Shows words[stored "language"] again. The store is read on every call, so a label always
  /// shows the language last saved. A language without a word falls back to English.
  void UpdateLanguage();

  /// The word for `language` out of `words`: English (then the first word) when it has none.
  static const std::string& WordFor(const std::vector<std::string>& words, int language);
};

}  // namespace sk
