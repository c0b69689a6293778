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

// A haptic device with rumble (a phone's motor, a wheel): the first one the system offers,
// looked for once; null when there is none. Connected gamepads are the input service's: it
// opens them as they are plugged in and rumbles them itself.
SDL_Haptic* FindMotor() {
  static bool searched = false;
  static SDL_Haptic* motor = nullptr;
  if (searched) return motor;
  searched = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
  for (int i = 0; i < SDL_NumHaptics() && !motor; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      motor = h;
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
  return motor;
}
}  // namespace

bool Vibrate() {
  ++gVibrations;
  constexpr float kSeconds = 0.4f;  // a phone's standard short buzz
  if (Input::PadCount() > 0) {
    Input::Rumble(0.75f, kSeconds);
    return true;
  }
  if (SDL_Haptic* motor = FindMotor())
    return SDL_HapticRumblePlay(motor, 0.8f, Uint32(kSeconds * 1000)) == 0;
  static bool told = false;
  if (!told) {
    told = true;
    Log::Info("vibration: this device has no rumble motor or gamepad; vibrations do nothing");
  }
  return false;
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
