/*
 * Runs a list of checks in order on one background thread and passes the outcome to a completion
 * on that thread. A single static slot holds the thread, so at most one run is in progress.
 * Starting another run, calling Join or leaving the process waits for the current one.
 */
#include "platform/ads/app_services.h"

#include <thread>
#include <utility>

namespace sk::ads {

std::string_view DependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enum, such as a bad cast.
  return "UnavailableOther";
}

namespace {
// Joined by its destructor at exit, so no worker outlives the process's statics.
struct Worker {
  std::thread thread;
  ~Worker() {
    if (thread.joinable()) thread.join();
  }
};
Worker& TheWorker() {
  static Worker w;
  return w;
}
}  // namespace

namespace AppServices {

void CheckAndFixDependenciesAsync(std::vector<DependencyCheck> checks,
                                  std::function<void(DependencyStatus)> done) {
  // Assigning over a std::thread that is still joinable would terminate the process.
  Join();
  TheWorker().thread = std::thread([checks = std::move(checks), done = std::move(done)] {
    DependencyStatus status = DependencyStatus::Available;
    for (const DependencyCheck& c : checks) {
      // A check with no function counts as failed, not as passed.
      DependencyStatus s = c.run ? c.run() : DependencyStatus::UnavailableOther;
      if (s != DependencyStatus::Available) {
        status = s;
        // Later checks are not run once one has failed.
        break;
      }
    }
    if (done) done(status);
  });
}

const AppServicesApp& DefaultInstance() {
  static const AppServicesApp app;
  return app;
}

// Must not be called from a check or from `done`: the worker would be joining itself.
void Join() {
  Worker& w = TheWorker();
  if (w.thread.joinable()) w.thread.join();
}

}  // namespace AppServices

}  // namespace sk::ads
