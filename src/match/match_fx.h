// The tweens and pointer reads the match and its actors use, in one place.
#pragma once

#include <functional>

#include "platform/core/math.h"

namespace sk {

class Graphic;
class Transform;

namespace match_fx {

/// Fades a graphic's alpha to `alpha` over `seconds`, then calls `done`.
void Fade(Graphic& g, float alpha, float seconds, std::function<void()> done = {});
/// Moves a transform's world position to `target` over `seconds` after `delay`; `started` runs
/// when the move begins (after the delay), `done` when it ends.
void Move(Transform& t, Vec3 target, float seconds, std::function<void()> done = {},
          float delay = 0, std::function<void()> started = {});
/// Turns a transform to the world Euler angles `euler` over `seconds`.
void Rotate(Transform& t, Vec3 euler, float seconds, std::function<void()> done = {});
/// Runs `update` with a value going from `from` to `to` over `seconds`, bound to `owner`.
void Value(Transform& owner, float from, float to, float seconds,
           std::function<void(float)> update);
/// Tweens running now (the pause panel's guard).
int RunningCount();

/// A touch or the primary mouse button began this frame.
bool PointerBegan();
/// Pointer position in screen pixels (origin top left).
Vec2 PointerPosition();
/// A gamepad is connected.
bool PadConnected();
/// A gamepad's dive button (A) went down this frame.
bool PadDivePressed();
/// Where a gamepad's left stick points, x right and y up, each -1..1 (0 when centred).
Vec2 PadAim();

/// Asks the application to quit at the end of the frame.
void QuitApplication();
/// How the running application quits (set by the app; unset, an SDL quit event is posted).
void SetQuitHandler(std::function<void()> handler);

}  // namespace match_fx
}  // namespace sk
