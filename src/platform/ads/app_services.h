// The app-services check started at launch: on a worker thread it runs the checks the game
// registers (a font is found, the data folder is writable, the settings parsed) and completes
// with a status. The completion runs on that worker: it may read the status and hand a log
// line to the main thread (through the adverts queue), nothing else of the game. The worker is
// joined before the process exits (or on Join()).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sk::ads {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus s);

struct DependencyCheck {
  std::string name;
  /// Runs on the worker: Available, or the status that says what is wrong.
  std::function<DependencyStatus()> run;
};

/// The services' application instance, once every dependency is there.
struct AppServicesApp {
  std::string name = "[DEFAULT]";
};

namespace AppServices {
/// Starts the checks on a worker; `done` gets the first status that is not Available, or
/// Available. A check still running from before is joined first.
void CheckAndFixDependenciesAsync(std::vector<DependencyCheck> checks,
                                  std::function<void(DependencyStatus)> done);
/// The default application instance (after an Available status).
const AppServicesApp& DefaultInstance();
/// Waits for a running check to finish.
void Join();
}  // namespace AppServices

}  // namespace sk::ads
