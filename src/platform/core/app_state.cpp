/*
 * Keeps the foreground and focus flags in one process-wide state and tells listeners when they
 * change. Notify and NotifyFocus drop repeats, store the new flag, then let AwayChanged compare
 * the combined state before and after. On a background switch, foreground listeners hear before
 * away listeners.
 */
#include "platform/core/app_state.h"

#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace sk {

namespace {
struct State {
  std::vector<std::pair<int, AppState::Listener>> listeners;
  std::vector<std::pair<int, AppState::Listener>> awayListeners;
  int nextId = 1;
  bool foreground = true;
  bool focused = true;
  int leaves = 0;
};
State& S() {
  static State s;
  return s;
}
// Calls each listener of `list` that is still subscribed when its turn comes: a listener may
// subscribe or unsubscribe while we call out, so walk a copy.
void CallEach(std::vector<std::pair<int, AppState::Listener>>& list, bool value) {
  // The copy also keeps a callback alive while it unsubscribes itself; one added during the calls
  // first hears the next change.
  auto copy = list;
  for (auto& [id, fn] : copy) {
    bool present = false;
    for (auto& l : list) present = present || l.first == id;
    if (present && fn) fn(value);
  }
}

bool Away(const State& s) {
  return !s.foreground || !s.focused;
}

// After a change of either state: counts a leave and tells the away listeners.
void AwayChanged(State& s, bool wasAway) {
  const bool away = Away(s);
  // Losing focus and then going to the background counts one leave: the second change finds the
  // player already away and stops here.
  if (away == wasAway) return;
  if (away) ++s.leaves;
  CallEach(s.awayListeners, away);
}
}  // namespace

int AppState::Subscribe(Listener fn) {
  State& s = S();
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(fn));
  return id;
}

int AppState::SubscribeAway(Listener fn) {
  State& s = S();
  int id = s.nextId++;
  s.awayListeners.emplace_back(id, std::move(fn));
  return id;
}

void AppState::Unsubscribe(int id) {
  // Both lists draw ids from one counter, so an id matches in one list at most.
  std::erase_if(S().listeners, [id](auto& l) { return l.first == id; });
  std::erase_if(S().awayListeners, [id](auto& l) { return l.first == id; });
}

bool AppState::focused() {
  return S().focused;
}

bool AppState::away() {
  return Away(S());
}

int AppState::leaveCount() {
  return S().leaves;
}

void AppState::NotifyFocus(bool focused) {
  State& s = S();
  if (s.focused == focused) return;
  const bool wasAway = Away(s);
  s.focused = focused;
  Log::Info(focused ? "app state: focus gained" : "app state: focus lost");
  AwayChanged(s, wasAway);
}

bool AppState::foreground() {
  return S().foreground;
}

void AppState::Notify(bool foreground) {
  State& s = S();
  if (s.foreground == foreground) return;
  // Read before the flag is stored, or AwayChanged would see no difference.
  const bool wasAway = Away(s);
  s.foreground = foreground;
  Log::Info(foreground ? "app state: foreground" : "app state: background");
  CallEach(s.listeners, foreground);
  AwayChanged(s, wasAway);
}

void AppState::Reset() {
  State& s = S();
  // The id counter and the leave count run on, so an old id cannot remove a later listener.
  s.listeners.clear();
  s.awayListeners.clear();
  s.foreground = true;
  s.focused = true;
}

}  // namespace sk
