// The opponent handles: short player nicknames, most with digits. The first twelve are the
// lobby's table in the same order; the match's table adds one more at the end.
#pragma once

#include <string>
#include <vector>

namespace sk::content {

inline constexpr int kLobbyHandleCount = 12;
inline constexpr int kMatchHandleCount = 13;

/// The match's 13 handles; the first 12 are LobbyHandles() in order.
const std::vector<std::string>& MatchHandles();
/// The same thirteen, under the name the scene builders use.
inline const std::vector<std::string>& OpponentHandles() {
  return MatchHandles();
}
/// The lobby's 12 handles.
const std::vector<std::string>& LobbyHandles();
/// The handle at `index` of the match's table, or handle 0 with one logged error when the
/// index is out of range.
const std::string& HandleOrFirst(int index);

}  // namespace sk::content
