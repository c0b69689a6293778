// Where the leaderboard's rows come from: the player's own record and the opponents the player
// has met, ranked by score; or, when the data folder holds a leaderboard.json (a board from a
// server or written by hand), that file, read with care.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "profile/profile.h"

namespace sk::leaderboard {

/// leaderboard.json in the data folder; empty: no file is looked for (set by the app).
extern std::string filePath;
/// Files larger than this are not read.
inline constexpr size_t kMaxFileBytes = 1u << 20;

/// A record's score and average: 3 a win and 1 a goal scored, less 1 a goal conceded (never
/// below 0); the average is the share of matches won, in percent.
int64_t Score(const MatchRecord& r);
int64_t Average(const MatchRecord& r);

/// The board built from the profile, best first, each entry ranked in "count".
nlohmann::json FromProfile(const Profile& profile);
/// The board from `path` when that file holds a JSON array (logged once when it does not);
/// otherwise null.
nlohmann::json FromFile(const std::string& path);
/// What the menu shows: the file's board when there is a usable one, else the profile's.
nlohmann::json Current(const Profile& profile);

}  // namespace sk::leaderboard
