/*
 * Picks the data directory from the environment and creates, checks and joins paths through
 * std::filesystem.
 */
#include "platform/core/paths.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sk::Paths {

namespace fs = std::filesystem;

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A variable that is set but empty counts as unset.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "spotkick").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local" / "share" / "spotkick").string();
  return (fs::current_path() / "spotkick-data").string();
}

bool EnsureDir(const std::string& dir, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  // The directory is checked again because create_directories also returns false when the
  // directory already exists, so its result alone would not tell failure.
  if (ec || !fs::is_directory(dir)) {
    if (error) {
      *error = "cannot create the data directory '" + dir +
               "': " + (ec ? ec.message() : std::string("a file of that name is in the way"));
    }
    return false;
  }
  return true;
}

std::string Join(const std::string& dir, const std::string& name) {
  // The name must be relative: an absolute one replaces dir, so "/a" with "/b" gives "/b".
  return (fs::path(dir) / name).string();
}

bool IsWritableDir(const std::string& dir) {
  std::error_code ec;
  // Creating a file in a directory takes both write and search permission.
  return std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace sk::Paths
