// The automation driver's UI commands. They go through the same input path as a player's
// mouse or finger, so the game sees them at the next frame's first step, exactly as it would
// see real input. Each returns an error text when it cannot do what was asked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sk::UiDriver {

/// A pointer event at canvas reference pixels (1920 x 1080, y up from the bottom left).
/// `phase` is "down", "up" or "move".
std::optional<std::string> Pointer(std::string_view phase, float x, float y);

/// Sets the direction of the scene's active joystick as a drag would (clamped to the unit
/// circle). An error while the stick is not interactable.
std::optional<std::string> Joystick(float x, float y);

/// Clicks a button by object-name path ("Canvas/Pause/Yes") as a pointer would: down and up
/// at its centre. An error when the path names no active object, the object has no button,
/// the button is not interactable, or something else covers its centre.
std::optional<std::string> Click(std::string_view path);

}  // namespace sk::UiDriver
