// What a player sees of the UI, for the automation driver's {"cmd":"ui"}: every visible UI
// element in draw order with its object path, kind, text, whether a press would reach it, and
// its rectangle in canvas coordinates.
#pragma once

#include <nlohmann/json.hpp>

namespace sk {

class Engine;

/// One JSON object per element: {"path","kind","text","interactable","rect":[x, y, w, h]}.
/// Kinds: "button", "slider", "joystick", "text", "image". A button, slider or stick answers
/// for its own object; its label is the text of its first text child. Elements clipped away
/// by a scroll view's mask, and graphics that are disabled or fully transparent, are left out.
nlohmann::json UiListing(Engine& engine);

}  // namespace sk
