// Where the game keeps its files: the profile, settings and the log.
#pragma once

#include <string>

namespace sk::Paths {

/// $XDG_DATA_HOME/spotkick/, else ~/.local/share/spotkick/ (relative XDG values are ignored,
/// as the XDG rules ask). Falls back to ./spotkick-data/ when neither HOME nor XDG is set.
std::string DefaultDataDir();

/// Creates `dir` and its parents when missing. On failure returns false and says why.
bool EnsureDir(const std::string& dir, std::string* error = nullptr);

/// `dir` is a folder this process may create files in.
bool IsWritableDir(const std::string& dir);

/// `dir` joined with a file name.
std::string Join(const std::string& dir, const std::string& name);

}  // namespace sk::Paths
