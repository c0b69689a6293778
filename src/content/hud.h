// The match HUD, laid out for a phone in landscape:
//   canvas:0   screens[0] - 0 the score strip (0 my lamps, 1 my name, 2 my avatar,
//              3 the opponent's name, 4 the opponent's avatar, 5 the bot's lamps),
//              1 the aim stick, 2 the shot controls (shoot button, curve slider),
//              3 the keeper hint (detectGoalkeeper), 4 the striker hint (detectFootballer),
//              each with its hint text at :0, shown by the HUD script (MatchHud)
//   canvas:1   the pause panel (0 dimming image, 1 the question with yes and no)
//   canvas:2   the connection-problem panel (message at 1/1/0, close button at 1/2)
//   canvas:3   the pause button
//   last       the fade curtain
#pragma once

#include "content/match_hud.h"
#include "match/pitch.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace sk {
class GameObject;
class Scene;
}  // namespace sk

namespace sk {
class Text;
}  // namespace sk

namespace sk::content {

struct HudParts {
  Ref<GameObject> canvas, screen, pauseButton, detectGoalkeeper, detectFootballer, curtain;
  Ref<Image> myAvatar, opponentAvatar;
  Ref<Slider> curveSlider;
  Ref<Joystick> joystick;
  Ref<Button> shootButton, pauseButtonButton, pauseYes, pauseNo, connectionClose;
  Ref<MatchHud> director;
  // canvas:4, under the curtain: the banner of a shot's moment and the instant replay's mark.
  Ref<GameObject> moment, banner, replayMark;
  Ref<Text> bannerText;
};

/// Builds the HUD canvas; `language` picks the words of the hints and the pause question.
HudParts BuildHud(Scene& scene, MatchMode mode, int language);

}  // namespace sk::content
