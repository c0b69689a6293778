// The result screen, `matchResult`, hidden during play:
//   :0  the stage (its own camera, which outranks the match camera while shown, and a podium)
//   :1  the player's model        (every mode)
//   :2  the opponent's model      (match scenes) | the result panel ("Test yourself")
//   :3  the result panel          (match scenes)
// The panel P: 0/0 the info (0/0 name, 1/0 avatar, 2/0 and 2/2 the goals, 3/0 the opponent's
// name, 4/0 its avatar), 0/1 the panel's curtain, then the win and lose ribbons, the reward
// button and the menu button.
#pragma once

#include "match/pitch.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace sk {
class GameObject;
class Scene;
}  // namespace sk

namespace sk::content {

struct ResultParts {
  Ref<GameObject> root, winRibbon, loseRibbon, rewardButtonObj;
  Ref<Button> rewardButton, menuButton;
};

/// Builds the result screen hidden; `language` picks the panel's words.
ResultParts BuildResultScreen(Scene& scene, MatchMode mode, int language);
/// The layer of the result stage and its figures, the only layer the result camera draws.
int ResultStageLayer();

}  // namespace sk::content
