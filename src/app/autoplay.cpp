#include "app/autoplay.h"

#include <ostream>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/goal_keeper.h"
#include "app/app.h"
#include "app/driver.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"

namespace sk {

Ref<Autoplay> Autoplay::instance_;

namespace {

using Json = nlohmann::json;

// The kind of match, as the controller resolved it when it came alive.
MatchMode Mode() {
  const Offline* o = Offline::Instance();
  return o ? o->mode : ActiveMatchMode();
}

/// The shoot button: the button under the striker's controls that has press listeners.
Button* FindShootButton(const Offline& o) {
  if (o.screens.empty() || !o.screens[0]) return nullptr;
  for (int c : {1, 2}) {
    Transform* root = o.screens[0]->transform().GetChild(c);
    if (!root) continue;
    for (Button* b : root->gameObject().GetComponentsInChildren<Button>(true))
      if (b->onPress.size() > 0 || b->onRelease.size() > 0) return b;
  }
  return nullptr;
}

Transform* ZoneObject(const std::string& zone) {
  GameObject* found = nullptr;
  Engine::Get().scenes().ForEachObject([&](GameObject& g) {
    if (!found && g.name == zone && g.CompareTag("Goalfield")) found = &g;
  });
  return found ? &found->transform() : nullptr;
}

/// Where the path ends: the last dot the ball is steered to.
Vec3 PathEnd(const Offline& o) {
  Transform* dots = o.ballDots ? o.ballDots->GetChild(0) : nullptr;
  if (!dots || dots->childCount() == 0) return Vec3(0);
  return dots->GetChild(std::max(0, dots->childCount() - 2))->position();
}

Routine ReplayAfter(Engine& engine, float seconds) {
  co_await WaitForSeconds(seconds);
  engine.scenes().LoadScene(engine.scenes().ActiveSceneName());
}

}  // namespace

void Autoplay::SetEnabled(Engine& engine, bool on) {
  if (on && !instance_) {
    GameObject& g = engine.scenes().ActiveScene().CreateObject("Autoplay");
    engine.DontDestroyOnLoad(g);
    instance_ = Ref<Autoplay>(g.AddComponent<Autoplay>());
  } else if (!on && instance_) {
    engine.Destroy(instance_->gameObject());
    instance_.Reset();
  }
}

Vec2 Autoplay::AimAt(const Offline& o, Vec3 target) {
  const Vec3 from = o.ball ? o.ball->transform().position() : Vec3(0);
  Vec3 d = target - from;
  if (glm::length(d) < 1e-4f) return Vec2(0);
  d = glm::normalize(d);
  // The path marker's forward axis is what the ball follows: (-elevation, base + sideways).
  const float elevation = std::asin(std::clamp(d.y, -1.f, 1.f)) * kRad2Deg;
  const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
  const float base =
      Mode() == MatchMode::Freekick && o.ball ? o.ball->transform().eulerAngles().y : 180;
  const float sideways = DeltaAngle(base, yaw);
  return Vec2(std::clamp(sideways / pitch::kMaxSideways, -1.f, 1.f),
              std::clamp(elevation / pitch::kMaxElevation, 0.f, 1.f));
}

std::string Autoplay::ZoneNearest(Vec3 p) const {
  std::string best;
  float bestDist = 1e9f;
  for (const char* z : kGoalZones) {
    if (Transform* t = ZoneObject(z)) {
      const float d = glm::distance(Vec2(t->position().x, t->position().y), Vec2(p.x, p.y));
      if (d < bestDist) bestDist = d, best = z;
    }
  }
  return best;
}

std::string Autoplay::ZoneOfPath(const Offline& o) const {
  Transform* dots = o.ballDots ? o.ballDots->GetChild(0) : nullptr;
  Transform* mid = ZoneObject("MidMid");
  if (!dots || dots->childCount() < 2 || !mid) return ZoneNearest(PathEnd(o));
  // Where the path passes through the zones' slab, between the two dots either side of it.
  const float z = mid->position().z;
  for (int i = 1; i < dots->childCount(); ++i) {
    const Vec3 a = dots->GetChild(i - 1)->position(), b = dots->GetChild(i)->position();
    if ((a.z - z) * (b.z - z) <= 0 && std::fabs(b.z - a.z) > 1e-5f)
      return ZoneNearest(a + (b - a) * ((z - a.z) / (b.z - a.z)));
  }
  return ZoneNearest(PathEnd(o));
}

void Autoplay::Update() {
  Offline* o = Offline::Instance();
  if (!o) return;
  if (match_.get() != o) {
    // A new match scene: start from its first turn.
    match_ = Ref<Offline>(o);
    turn_ = -1;
    booked_ = 0;
    resultSent_ = false;
    finishAt_ = -1;
  }
  if (liftFinger_) {
    // The finger of last frame's tap comes up, so the next turn's tap is a fresh touch.
    Input::MuteObserver(true);  // the player's own tap: a replay's player taps again
    Input::FeedPointer(PointerPhase::Up, tapScreen_);
    Input::MuteObserver(false);
    liftFinger_ = false;
  }
  Observe(*o);
  if (o->status == Status::FINISH) {
    ReportResult(*o);
    return;
  }
  if (turn_ != o->totalShoot && o->status != Status::WAIT) {
    // A fresh turn set-up.
    turn_ = o->totalShoot;
    pressed_ = released_ = tapped_ = committed_ = false;
    zone_.clear();
  }
  if (!play) return;
  if (o->isFootballer)
    PlayStriker(*o);
  else
    PlayKeeper(*o);
}

void Autoplay::PlayStriker(Offline& o) {
  Random& r = Engine::Get().random();
  const float now = Time::time();
  const bool ready =
      o.status == Status::READY || (Mode() == MatchMode::Freekick && o.status == Status::NONE);
  if (!pressed_ && ready && !o.isFading && !o.pause) {
    zone_ = kGoalZones[r.Range(0, 9)];
    if (Transform* z = ZoneObject(zone_)) {
      // Anywhere in the zone, not only its centre: a player goes for the corners too.
      Vec3 aim = z->position();
      if (auto* box = z->gameObject().GetComponent<BoxCollider>()) {
        const Vec3 size = box->size();
        aim.x += r.Range(-0.45f, 0.45f) * size.x;
        aim.y += r.Range(-0.45f, 0.45f) * size.y;
      }
      if (o.joystick) o.joystick->SetDirection(AimAt(o, aim));
    }
    // Power is chosen as a fill of the bar, whose top the shoes set; curve within the slider.
    const float top = std::clamp(o.shootPowerMultiplier, 0.05f, 1.f);
    const bool slider = o.ballSlider && o.ballSlider->gameObject().activeInHierarchy();
    const float maxCurve = slider ? std::min(-o.ballSlider->minValue, o.ballSlider->maxValue) : 0;
    float fill = 0;
    curve_ = 0;
    switch (style) {
      case Style::Mixed:
        fill = top * r.Range(0.25f, 1.f);
        if (slider && r.Value() < 0.6f)
          curve_ = r.Range(o.ballSlider->minValue, o.ballSlider->maxValue);
        break;
      case Style::Straight:  // placed, at a moderate pace
        fill = top * r.Range(0.3f, 0.7f);
        break;
      case Style::CurvedOrHard: {
        const bool hard = !slider || r.Value() < 0.5f;
        fill = top * (hard ? r.Range(0.85f, 1.f) : r.Range(0.3f, 1.f));
        // Bent away from the keeper, towards the post of the zone's side (a negative curve
        // bends to the striker's left); down the middle either way.
        float side = zone_.rfind("Left", 0) == 0 ? -1.f : zone_.rfind("Right", 0) == 0 ? 1.f : 0.f;
        if (side == 0) side = r.Value() < 0.5f ? -1.f : 1.f;
        if (slider && (!hard || r.Value() < 0.5f)) curve_ = side * maxCurve * r.Range(0.5f, 1.f);
        break;
      }
    }
    if (slider) o.ballSlider->SetValue(curve_);
    pressed_ = true;
    pressAt_ = now + r.Range(0.2f, 0.6f);  // a moment to look at the aim
    releaseAt_ = pressAt_ + fill;          // the bar fills at one unit per second
    return;
  }
  if (pressed_ && !released_ && now >= pressAt_ && !o.setShootPower && now < releaseAt_) {
    if (Button* b = FindShootButton(o))
      b->OnPointerDown(PointerEventData{});
    else
      o.ShootBtnDown();
    if (Mode() == MatchMode::Test) pressAt_ = 1e9f;  // pressing does nothing there: just wait
  }
  if (pressed_ && !released_ && now >= releaseAt_) {
    released_ = true;
    if (Button* b = FindShootButton(o)) {
      b->OnPointerUp(PointerEventData{});
      if (o.status != Status::WAIT) o.ShootBtnUp();  // a button that never saw the press
    } else {
      o.ShootBtnUp();
    }
  }
}

void Autoplay::PlayKeeper(Offline& o) {
  Random& r = Engine::Get().random();
  const float now = Time::time();
  GoalKeeper* k = o.goalkeeper ? o.goalkeeper->GetComponent<GoalKeeper>() : nullptr;
  if (!k || tapped_ || k->used) return;
  // The keeper reads the kick: it taps a moment after the bot's foot meets the ball (a dive
  // started during the run-up would be over before the ball arrives).
  if (o.status == Status::WAIT && o.shoot && !committed_) {
    committed_ = true;
    tapNone_ = r.Value() >= keeperTapChance;
    tapRight_ = r.Value() < keeperSkill;
    tapAt_ = now + r.Range(0.f, 0.15f);
  }
  if (!committed_ || now < tapAt_ || tapNone_) return;
  tapped_ = true;
  const std::string zone = tapRight_ ? ZoneOfPath(o) : kGoalZones[r.Range(0, 9)];
  Transform* z = ZoneObject(zone);
  Camera* cam = o.camera ? o.camera.get() : Camera::Main();
  if (!z || !cam) return;
  // A finger on the zone, as the player's own tap: the keeper reads it after animation.
  const Vec3 screen = cam->WorldToScreenPoint(z->position());
  tapScreen_ = Vec2(screen.x, screen.y);
  Input::MuteObserver(true);
  Input::FeedPointer(PointerPhase::Down, tapScreen_);
  Input::MuteObserver(false);
  liftFinger_ = true;
}

void Autoplay::Observe(Offline& o) {
  if (o.status == Status::WAIT && power_ < 0) {
    power_ = o.shootPower;
    const float k = pitch::CurveReach(o.mode);
    Transform* mid = o.ballDots ? o.ballDots->Child({1, 1}) : nullptr;
    curve_ = mid ? mid->localPosition().x / k : 0;
    if (!o.isFootballer) zone_ = ZoneOfPath(o);
  }
  if (o.status != Status::WAIT && o.totalShoot == booked_) power_ = -1;
  if (o.totalShoot > booked_) {
    booked_ = o.totalShoot;
    Report(o);
    power_ = -1;
  }
}

void Autoplay::Report(Offline& o) {
  Json line{{"event", "shot"},
            {"scene", Engine::Get().scenes().ActiveSceneName()},
            {"n", o.totalShoot},
            {"shooter", o.isFootballer ? "player" : "bot"},
            {"zone", zone_.empty() ? Json() : Json(zone_)},
            {"goal", o.goal},
            {"power", std::round(double(power_) * 100) / 100},
            {"curve", std::round(double(curve_) * 1000) / 1000}};
  if (emit)
    emit(line);
  else
    std::printf("%s\n", line.dump().c_str()), std::fflush(stdout);
}

void Autoplay::ReportResult(Offline& o) {
  if (resultSent_) return;
  // The coins of a win are stored when the result panel has faded in.
  if (o.isFading) return;
  if (finishAt_ < 0) finishAt_ = Time::time();
  if (Time::time() - finishAt_ < 0.1f) return;
  resultSent_ = true;
  Json line{{"event", "result"},
            {"scene", Engine::Get().scenes().ActiveSceneName()},
            {"myGoal", o.myGoal},
            {"botGoal", o.botGoal},
            {"shots", o.totalShoot},
            {"won", o.myGoal > o.botGoal},
            {"money", match_profile::Money()}};
  if (Mode() == MatchMode::Test) {
    const int level = match_profile::TestLevel();
    const int target = o.targetGoalForTest.empty()
                           ? 1
                           : o.targetGoalForTest[size_t(
                                 std::clamp(level, 0, int(o.targetGoalForTest.size()) - 1))];
    line["level"] = level;
    line["passed"] = o.myGoal >= target;
    line["currentTestLevel"] = match_profile::CurrentTestLevel();
    line["won"] = o.myGoal >= target;
  }
  if (emit)
    emit(line);
  else
    std::printf("%s\n", line.dump().c_str()), std::fflush(stdout);
  if (onResult) onResult();
}

void StartAutoplay(Engine& engine, std::ostream& out, bool quitAfterResult) {
  Autoplay::SetEnabled(engine, true);
  Autoplay* a = Autoplay::Instance();
  a->emit = [&out](const Json& line) { out << line.dump() << std::endl; };
  if (quitAfterResult) {
    a->onResult = [] { RequestQuit(); };
  } else {
    // The demo: the same match again once the result has been seen for a while.
    a->onResult = [&engine] {
      Autoplay* self = Autoplay::Instance();
      if (self) self->StartRoutine(ReplayAfter(engine, 5));
    };
  }
}

void StartMatchReport(Engine& engine, std::ostream& out) {
  if (Autoplay::Instance()) return;  // autoplay reports its own match
  Autoplay::SetEnabled(engine, true);
  Autoplay* a = Autoplay::Instance();
  a->play = false;
  a->emit = [&out](const Json& line) { out << line.dump() << std::endl; };
}

void AddAutoplayCommand(Driver& driver) {
  driver.AddCommand("autoplay", [](Driver& d, const Json& c) {
    auto on = c.find("on");
    if (on == c.end() || !on->is_boolean()) return Driver::Error("'on' must be true or false");
    Autoplay::SetEnabled(d.engine(), on->get<bool>());
    if (Autoplay* a = Autoplay::Instance()) a->play = true;
    if (Autoplay* a = Autoplay::Instance()) a->emit = [&d](const Json& line) { d.Emit(line); };
    return Driver::Ok();
  });
}

}  // namespace sk
