// The opponent handles. The menu's lobby draws one of the first twelve and stores its index as
// "botName"; the match shows the same index from the full list of thirteen.
#pragma once

#include <string>
#include <vector>

namespace sk::content {

inline constexpr int kLobbyHandleCount = 12;

/// All thirteen handles, in the order both tables use.
const std::vector<std::string>& OpponentHandles();
/// The first twelve, the lobby's table.
std::vector<std::string> LobbyHandles();

}  // namespace sk::content
