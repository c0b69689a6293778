// The built-in player: plays every shot and keeper turn of a match through the HUD's own
// controls, with its choices drawn from the seeded Random, and reports each shot and the result
// as one JSON line. It lives on an object in the persistent scene, so it follows scene loads.
#pragma once

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Driver;
class Engine;
class Offline;

class Autoplay : public Behaviour {
 public:
  /// Where the event lines go (stdout unless set).
  std::function<void(const nlohmann::json&)> emit;
  /// Called once after the result line of a match.
  std::function<void()> onResult;
  /// Chance that the keeper taps the zone the bot's shot is heading for.
  float keeperSkill = 0.5f;
  /// Chance that the keeper taps at all; without a tap the keeper stands.
  float keeperTapChance = 1.f;
  /// How the striker picks power and curve: like a player mixing them, or only one kind of
  /// shot (the balance tool measures each kind on its own).
  enum class Style { Mixed, Straight, CurvedOrHard };
  Style style = Style::Mixed;
  /// Off: it only watches, reporting each shot and the result of a match others play (a
  /// recorded or replayed run).
  bool play = true;

  void Update() override;

  /// The single autoplay player, or null while it is off.
  static Autoplay* Instance() { return instance_.get(); }
  /// Switches autoplay on (creating the player in the persistent scene) or off.
  static void SetEnabled(Engine& engine, bool on);

  /// Joystick direction that points the path at a world point from the ball.
  static Vec2 AimAt(const Offline& o, Vec3 target);

 private:
  void PlayStriker(Offline& o);
  void PlayKeeper(Offline& o);
  void Observe(Offline& o);
  void Report(Offline& o);
  void ReportResult(Offline& o);
  std::string ZoneNearest(Vec3 p) const;
  /// The zone the ball's path crosses: what a keeper reading the shot would tap.
  std::string ZoneOfPath(const Offline& o) const;

  static Ref<Autoplay> instance_;

  // The turn being played, told apart by the count of shots booked before it.
  Ref<Offline> match_;
  int turn_ = -1;
  bool pressed_ = false;
  bool released_ = false;
  float pressAt_ = 0, releaseAt_ = 0;
  bool tapped_ = false;
  float tapAt_ = 0;
  bool tapRight_ = false;
  bool tapNone_ = false;
  bool liftFinger_ = false;
  Vec2 tapScreen_{0};
  bool committed_ = false;
  std::string zone_;
  float power_ = -1, curve_ = 0;
  int booked_ = 0;
  bool resultSent_ = false;
  float finishAt_ = -1;
};

/// Autoplay for a whole run: event lines to `out`; with `quitAfterResult` the run ends after
/// the result line (a plain --autoplay run), else a new match starts (the window's demo mode).
void StartAutoplay(Engine& engine, std::ostream& out, bool quitAfterResult);

/// The shot and result lines of a match the player (or a replay) plays, to `out`.
void StartMatchReport(Engine& engine, std::ostream& out);

/// The driver's {"cmd":"autoplay","on":true|false}; event lines go out through the driver.
void AddAutoplayCommand(Driver& driver);

}  // namespace sk
