// The device services the scripts use: the reachability query and its setting, quitting,
// vibration and opening a page, on a machine with no motor and no browser to hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"

namespace sk {
namespace {

int CountLines(const std::string& part) {
  int n = 0;
  for (const std::string& l : Log::All()) n += l.find(part) != std::string::npos;
  return n;
}

TEST(DeviceTest, TheInternetSettingForcesTheAnswerAndAutoAsksTheSystem) {
  Settings s;
  for (auto [setting, want] : {std::pair{Reachability::On, true}, {Reachability::Off, false}}) {
    s.internet = setting;
    SetActiveSettings(s);
    EXPECT_EQ(Net::IsInternetReachable(), want);
  }
  s.internet = Reachability::Auto;
  SetActiveSettings(s);
  EXPECT_EQ(Net::IsInternetReachable(), Net::SystemReportsReachable());
  SetActiveSettings(Settings{});
}

TEST(DeviceTest, WithoutAMotorAVibrationIsCountedAndSaidOnce) {
  Log::SetQuiet(true);
  Log::Clear();
  const int before = Device::VibrationCount();
  // The test machine's dummy drivers offer no haptic device and no game controller.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Device::Vibrate());
  EXPECT_EQ(Device::VibrationCount(), before + 3);
  EXPECT_LE(CountLines("no rumble motor"), 1);
  // (Said once per process: an earlier vibration of this run may have said it already.)
  Log::SetQuiet(false);
}

TEST(DeviceTest, OnlyWebPagesAreOpenedAndQuitGoesThroughItsHandler) {
  Log::SetQuiet(true);
  std::vector<std::string> opened;
  Url::SetOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool handedOn;
  };
  const Case cases[] = {
      {"https://example.org/game", true},
      {"http://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"ftp://example.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Url::Open(c.url), c.handedOn) << c.url;
  Url::SetOpener({});
  for (const std::string& u : opened) EXPECT_NE(u.rfind("file", 0), 0u);

  int quits = 0;
  App::SetQuitHandler([&] { ++quits; });
  const int before = App::QuitRequests();
  App::Quit();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(App::QuitRequests(), before + 1);
  App::SetQuitHandler({});
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace sk
