// Every word the game shows, in its six languages, in one table (words.cpp) that a translator
// edits in one place: Turkish, English, German, Russian, French, Italian, in the order of the
// stored language index. Labels carry their six words in a Language component.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sk {
class GameObject;
class Text;
}  // namespace sk

namespace sk::content {

inline constexpr int kLanguageCount = 6;

/// The six words of `key`. An unknown key logs once and gives the key itself six times, so a
/// missing entry shows up on screen instead of an empty label.
const std::vector<std::string>& Words(std::string_view key);
/// One word of `key` in `language` (English for an index outside 0..5).
const std::string& Word(std::string_view key, int language);
/// Every key of the table, in table order (tests walk them).
std::vector<std::string> WordKeys();

/// Puts the six words of `key` on a label: a Language component beside the Text on `label`,
/// with the text set to the English word until the component is enabled.
void Localise(GameObject& label, std::string_view key);
/// The same with words made by the caller (a level number filled in, a language's own name).
void Localise(GameObject& label, std::vector<std::string> words);

}  // namespace sk::content
