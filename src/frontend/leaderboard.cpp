/*
 * Produces the menu's leaderboard as a JSON array. Current() tries the file named by filePath
 * first and falls back to ranking the profile's records when that gives no array. Entries from a
 * file are passed on as they stand, neither sorted nor scored here.
 */
#include "frontend/leaderboard.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace sk::leaderboard {

std::string filePath;

int64_t Score(const MatchRecord& r) {
  // 2 wins, 5 goals and 4 conceded give 6 + 5 - 4 = 7; no wins, 1 goal and 4 conceded would be -3
  // and give 0.
  return std::max<int64_t>(0, int64_t(r.wins) * 3 + r.goals - int64_t(r.conceded));
}

int64_t Average(const MatchRecord& r) {
  // Whole percent, rounded down: 2 wins in 3 matches give 66. No matches give 0 instead of a
  // division by zero.
  return r.matches > 0 ? int64_t(r.wins) * 100 / r.matches : 0;
}

namespace {
nlohmann::json Entry(const std::string& name, const MatchRecord& r) {
  return {{"username", name},  {"totalMatch", r.matches}, {"win", r.wins},
          {"lose", r.losses},  {"goal", r.goals},         {"concedeGoal", r.conceded},
          {"score", Score(r)}, {"average", Average(r)}};
}
}  // namespace

nlohmann::json FromProfile(const Profile& profile) {
  struct Row {
    std::string name;
    MatchRecord record;
  };
  std::vector<Row> rows;
  rows.push_back({profile.Get(ProfileKeys::kUsername), profile.PlayerRecord()});
  // An opponent's own record is the player's against them, turned round.
  for (const OpponentRecord& o : profile.OpponentsMet()) {
    const MatchRecord& m = o.record;
    // Filled by position: wins trade places with losses, and goals with conceded.
    rows.push_back({o.name, {m.matches, m.losses, m.wins, m.conceded, m.goals}});
  }
  // Stable, so the player, added first, stays ahead of an opponent with the same score.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return Score(a.record) > Score(b.record); });
  nlohmann::json board = nlohmann::json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    nlohmann::json e = Entry(rows[i].name, rows[i].record);
    // Ranks start at 1, and tied rows still get different ones.
    e["count"] = i + 1;
    board.push_back(std::move(e));
  }
  return board;
}

nlohmann::json FromFile(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes) {
    Log::ErrorOnce("leaderboard.size", "leaderboard: " + path + " is larger than " +
                                           std::to_string(kMaxFileBytes) +
                                           " bytes; showing your own board");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Deep nesting is refused before the parser recurses into it.
  int depth = 0, deepest = 0;
  // Brackets inside quoted text are not nesting, so strings and their escapes are followed too.
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  // Parsing without exceptions turns bad JSON into a discarded value, as too much nesting does;
  // neither is an array, so both end in the message below.
  nlohmann::json board = deepest <= 8 ? nlohmann::json::parse(text, nullptr, false)
                                      : nlohmann::json(nlohmann::json::value_t::discarded);
  if (!board.is_array()) {
    Log::ErrorOnce("leaderboard.format", "leaderboard: " + path +
                                             " is not a JSON array of entries; showing your "
                                             "own board");
    return nullptr;
  }
  return board;
}

nlohmann::json Current(const Profile& profile) {
  nlohmann::json board = FromFile(filePath);
  return board.is_array() ? board : FromProfile(profile);
}

}  // namespace sk::leaderboard
