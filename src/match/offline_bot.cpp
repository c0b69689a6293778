// The bot's shots: after a random delay, random aim, power and curve, committed through the
// same code as the player's shots.
#include "match/offline.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace sk {

Routine Offline::AIFootballerShoot() {
  Random& random = Engine::Get().random();
  // A single frame for the curtain still fading out after the turn change, not a loop.
  if (isFading) co_await NextFrame{};
  co_await WaitForSeconds(random.Range(1.5f, 3.7f));
  // A pending shot waits for the pause panel to close.
  while (pause) co_await NextFrame{};

  // a: the path's pitch (negative raises it, up to the aim's full elevation); b: the sideways
  // angle. Whole degrees.
  const float a = float(random.Range(-int(pitch::kMaxElevation), 0));
  const int side = int(pitch::kBotMaxSideways);
  const float b = float(random.Range(-side, side));
  if (mode == MatchMode::Freekick) {
    const float ballYaw = ball ? ball->transform().eulerAngles().y : 0;
    if (ballArrow) ballArrow->SetLocalEulerAngles(Vec3(a, b + 180, 0));
    if (ballDots) ballDots->SetEulerAngles(Vec3(a, ballYaw + b, 0));
  } else {
    if (ballArrow) ballArrow->SetEulerAngles(Vec3(a, b + 180, 0));
    if (ballDots) ballDots->SetEulerAngles(Vec3(a, b + 180, 0));
  }
  shootPower = random.Range(pitch::kBasePower, pitch::kBasePower + pitch::kPowerRange);
  const float reach = pitch::BotCurveReach(mode);
  const float c = random.Range(-reach, reach);
  RefreshCurve(c);
  ShootBtn();
}

}  // namespace sk
