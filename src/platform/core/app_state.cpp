#include "platform/core/app_state.h"

#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace sk {

namespace {
struct State {
  std::vector<std::pair<int, AppState::Listener>> listeners;
  int nextId = 1;
  bool foreground = true;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int AppState::Subscribe(Listener fn) {
  State& s = S();
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(fn));
  return id;
}

void AppState::Unsubscribe(int id) {
  std::erase_if(S().listeners, [id](auto& l) { return l.first == id; });
}

bool AppState::foreground() {
  return S().foreground;
}

void AppState::Notify(bool foreground) {
  State& s = S();
  if (s.foreground == foreground) return;
  s.foreground = foreground;
  Log::Info(foreground ? "app state: foreground" : "app state: background");
  // A listener may subscribe or unsubscribe while we call out: walk a copy, and skip any
  // listener removed meanwhile.
  auto copy = s.listeners;
  for (auto& [id, fn] : copy) {
    bool present = false;
    for (auto& l : s.listeners) present = present || l.first == id;
    if (present && fn) fn(foreground);
  }
}

void AppState::Reset() {
  State& s = S();
  s.listeners.clear();
  s.foreground = true;
}

}  // namespace sk
