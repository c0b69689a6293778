#include "content/handles.h"

namespace sk::content {

const std::vector<std::string>& OpponentHandles() {
  static const std::vector<std::string> handles = {
      "Striker99",  "KeeperKing", "Rocket7",  "Nutmeg21", "TopBins",   "VolleyPro",
      "Curler88",   "PanenkaX",   "Header10", "GoalHawk", "FreeKick5", "SweeperZ",
      "LastMinute",  // thirteenth: never drawn by the lobby
  };
  return handles;
}

std::vector<std::string> LobbyHandles() {
  const auto& all = OpponentHandles();
  return {all.begin(), all.begin() + kLobbyHandleCount};
}

}  // namespace sk::content
