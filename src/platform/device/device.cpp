#include "platform/device/device.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/core/log.h"
#include "platform/core/settings.h"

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

// The first motor the system offers: a haptic device with rumble (a phone's motor, a wheel or
// a pad SDL drives through its haptic layer), else a game controller that can rumble. Looked
// for once; null pointers when there is none.
struct Motor {
  SDL_Haptic* haptic = nullptr;
  SDL_GameController* pad = nullptr;
  bool searched = false;
};

Motor& FindMotor() {
  static Motor m;
  if (m.searched) return m;
  m.searched = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
    for (int i = 0; i < SDL_NumHaptics() && !m.haptic; ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
        m.haptic = h;
      } else if (h) {
        SDL_HapticClose(h);
      }
    }
  }
  if (!m.haptic && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    for (int i = 0; i < SDL_NumJoysticks() && !m.pad; ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* pad = SDL_GameControllerOpen(i);
      if (pad && SDL_GameControllerHasRumble(pad) == SDL_TRUE) {
        m.pad = pad;
      } else if (pad) {
        SDL_GameControllerClose(pad);
      }
    }
  }
  if (!m.haptic && !m.pad)
    Log::Info("vibration: this device has no rumble motor; vibrations do nothing");
  return m;
}
}  // namespace

bool Vibrate() {
  ++gVibrations;
  Motor& m = FindMotor();
  constexpr Uint32 kMilliseconds = 400;  // a phone's standard short buzz
  if (m.haptic) return SDL_HapticRumblePlay(m.haptic, 0.8f, kMilliseconds) == 0;
  if (m.pad) return SDL_GameControllerRumble(m.pad, 0xc000, 0xc000, kMilliseconds) == 0;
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
