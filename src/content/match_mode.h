// The four match scenes one builder makes, told apart by the scene's name.
#pragma once

#include <string_view>

namespace sk::content {

enum class MatchMode { Training, Penalty, Freekick, Test };

/// "Offline", "Offline 1", "Freekick", "Test yourself".
const char* SceneName(MatchMode mode);
/// The mode of a scene name; Training for a name that is none of the four.
MatchMode ModeOf(std::string_view sceneName);
/// The opponent is a drawn bot with a name and face in these modes.
inline bool HasDrawnOpponent(MatchMode m) {
  return m == MatchMode::Penalty || m == MatchMode::Freekick;
}

}  // namespace sk::content
