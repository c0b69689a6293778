// The menu scene "Menu": the game's front door.
//
// Root objects, in order: Main Camera, Stage (backdrop, podiums and the four figures), Music,
// ButtonSound, SoundFx (the effects), Canvas, MenuController (Menu).
//
// Canvas children: 0 Screens (every screen root, screens[i]; 3 and 8 are not built),
// 1 TopBar (avatar, name, coins) and 2 Logo - the home overlays.
//
// Every screen root: 0 Header (title, and the home button on every screen but home and the
// connection problem), 1 Body - the screen's own objects, whose child order the scripts rely
// on:
//   screens[0]  home: the eleven buttons
//   screens[1]  lobby: 0/0 name, 1/0 avatar, 2 VS, 3/0 opponent's handle, 4/0 its avatar,
//               5 mode, 6 hint, 7 find match, 8 searching panel (0 spinner, 1 text, 2 cancel)
//   screens[2]  shop: 0/i tab buttons, 1/i tabs (pages: 0 item, 1 price, 2 buy, 3 wear),
//               2 left arrow, 3 right arrow, 4 next
//   screens[4]  daily spin: 0 wheel (its sectors are its children), 1 pointer, 2 spin button
//   screens[5]  settings: 0 languages (0 label, 1..6 buttons), 1 sound, 2 music, 3 striker
//               (each row: 0 label, 1 toggle with 0 off and 1 on)
//   screens[6]  leaderboard: 0 caption, 1 column headings, 2 scroll view (0 viewport,
//               0/0 rows; each row 0 background, 1 rank and name, 2..8 the numbers)
//   screens[7]  invite: 0 icon, 1 text, 2 link, 3 send panel, 4 sent panel
//   screens[9]  test levels: 0 caption, 1 the five level buttons (0 label, 1 lock, 2 open)
//   screens[10] connection problem: 0 icon, 1/0 the message, 2 the quit button
#pragma once

#include <vector>

#include "platform/core/object.h"

namespace sk {
class GameObject;
class Menu;
class Scene;
class SceneManager;
class Transform;
}  // namespace sk

namespace sk::content {

/// What the builder made, for tests and benchmarks.
struct MenuScene {
  Ref<Menu> menu;
  Ref<GameObject> camera, canvas;
  std::vector<Ref<Transform>> screens;
};

MenuScene BuildMenuScene(Scene& scene);
void RegisterMenuScene(SceneManager& scenes);

/// Where each figure stands, so the layout and the camera agree.
inline constexpr float kMenuFigureX = 1.95f;

}  // namespace sk::content
