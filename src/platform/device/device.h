// The device and network services the game's scripts use: whether the internet is reachable,
// quitting the application, vibration and opening a web page. Each has a replaceable handler
// so tests and headless runs can watch what the game asked for without a real device.
#pragma once

#include <functional>
#include <string>

namespace sk {

namespace Net {
/// True when a network other than loopback is up with an address, unless the "internet"
/// setting forces the answer ("on" or "off"). Asked when the menu starts.
bool IsInternetReachable();
/// What the system itself says (no setting applied): a non-loopback interface that is up and
/// has an IPv4 or IPv6 address.
bool SystemReportsReachable();
}  // namespace Net

namespace App {
/// Asks the application to quit at the end of the frame.
void Quit();
/// How the running application quits (set by the app's start-up). Unset, an SDL quit event is
/// posted.
void SetQuitHandler(std::function<void()> handler);
/// How many quits were asked for in this process (tests).
int QuitRequests();
}  // namespace App

namespace Device {
/// One short vibration through SDL's rumble: the connected gamepads, else the first haptic
/// device with rumble (a phone's motor). Without either it only counts (said once). Returns
/// whether a motor took it.
bool Vibrate();
int VibrationCount();
}  // namespace Device

namespace Url {
/// Opens an http(s) page in the system's browser. Any other scheme is refused with one log
/// line. Returns whether the page was handed on.
bool Open(const std::string& url);
/// Replaces the opener (tests, headless runs); unset, SDL_OpenURL is used.
void SetOpener(std::function<bool(const std::string&)> opener);
/// The last page handed on (tests).
const std::string& LastOpened();
}  // namespace Url

}  // namespace sk
