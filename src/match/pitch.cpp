#include "match/pitch.h"

#include "platform/core/engine.h"

namespace sk {

const char* SceneName(MatchMode mode) {
  switch (mode) {
    case MatchMode::Training:
      return kSceneTraining.data();  // a literal, so it ends in a NUL
    case MatchMode::Penalty:
      return kScenePenalty.data();  // a literal, so it ends in a NUL
    case MatchMode::Freekick:
      return kSceneFreekick.data();  // a literal, so it ends in a NUL
    case MatchMode::Test:
      return kSceneTest.data();  // a literal, so it ends in a NUL
    case MatchMode::None:
      break;
  }
  return "";
}

MatchMode ModeOf(std::string_view name) {
  for (MatchMode m :
       {MatchMode::Training, MatchMode::Penalty, MatchMode::Freekick, MatchMode::Test})
    if (name == SceneName(m)) return m;
  return MatchMode::None;
}

MatchMode ActiveMatchMode() {
  return Engine::Exists() ? ModeOf(Engine::Get().scenes().ActiveSceneName()) : MatchMode::None;
}

}  // namespace sk
