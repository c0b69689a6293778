#include "platform/device/device.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/ui/input.h"

namespace sk {

namespace Net {

bool SystemReportsReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    const int family = a->ifa_addr->sa_family;
    found = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return found;
}

bool IsInternetReachable() {
  switch (ActiveSettings().internet) {
    case Reachability::On:
      return true;
    case Reachability::Off:
      return false;
    case Reachability::Auto:
      break;
  }
  return SystemReportsReachable();
}

}  // namespace Net

namespace App {
namespace {
std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}
int gQuits = 0;
}  // namespace

void SetQuitHandler(std::function<void()> handler) {
  Handler() = std::move(handler);
}

void Quit() {
  ++gQuits;
  Log::Info("quit requested");
  if (Handler()) {
    Handler()();
    return;
  }
  SDL_Event e{};
  e.type = SDL_QUIT;
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&e);
}

int QuitRequests() {
  return gQuits;
}
}  // namespace App

namespace Device {
namespace {
int gVibrations = 0;
}
void Vibrate() {
  ++gVibrations;
  // A desktop has no motor of its own: the connected gamepads shake instead.
  Input::Rumble(0.6f, 0.25f);
}
int VibrationCount() {
  return gVibrations;
}
}  // namespace Device

namespace Url {
namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
std::string& Last() {
  static std::string last;
  return last;
}
}  // namespace

void SetOpener(std::function<bool(const std::string&)> opener) {
  Opener() = std::move(opener);
}

bool Open(const std::string& url) {
  // Only web pages: a link from a settings file must not start a program or open a file.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log::Error("refusing to open '" + url + "': not an http(s) address");
    return false;
  }
  Last() = url;
  Log::Info("opening " + url);
  if (Opener()) return Opener()(url);
  return SDL_OpenURL(url.c_str()) == 0;
}

const std::string& LastOpened() {
  return Last();
}
}  // namespace Url

}  // namespace sk
