/*
 * Keeps the nicknames in one table built on first use; the lobby's list is a copy of its front, so
 * an edit there shows in both.
 */
#include "content/handles.h"

#include "platform/core/log.h"

namespace sk::content {

const std::vector<std::string>& MatchHandles() {
  static const std::vector<std::string> handles = {
      "Striker99", "Rocket_9", "Panenka77", "TopBins10", "Nutmeg23",  "KeeperKiller", "Volley88",
      "Maestro_8", "Flash11",  "Curler07",  "Bomber_19", "TikiTaka4", "LastMinute90",
  };
  return handles;
}

const std::vector<std::string>& LobbyHandles() {
  // The range stops before entry 12, so handles 0 to 11 are copied and "LastMinute90" stays with
  // the match alone.
  static const std::vector<std::string> handles(MatchHandles().begin(),
                                                MatchHandles().begin() + kLobbyHandleCount);
  return handles;
}

const std::string& HandleOrFirst(int index) {
  const auto& all = MatchHandles();
  // The sign is tested before the cast below, where -1 would turn into a huge index.
  if (index < 0 || index >= int(all.size())) {
    Log::ErrorOnce("handle.index", "opponent handle " + std::to_string(index) +
                                       " does not exist; showing the first one");
    index = 0;
  }
  return all[size_t(index)];
}

}  // namespace sk::content
