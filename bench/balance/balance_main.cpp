// The balance tool: plays whole autoplay matches headless with fixed seeds through the real
// engine and content, and prints how often each kind of shot scores.
//
//   spotkick_balance [--shots N] [--seed S] [--shoes K] [--scene NAME]
//
// Three runs, each until every kind it measures has N shots (default 200):
//   placed:  the striker shoots straight at a moderate pace; the keeper never taps;
//   skilful: the striker shoots curved or hard; the keeper taps the zone the ball heads for;
//   mixed:   the striker mixes its shots and the keeper taps right half the time, for the
//            overall conversion of both sides.
// Player shots count as "at the dive" when the bot keeper dived to the zone the shot aimed at.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "actors/goal_keeper.h"
#include "app/autoplay.h"
#include "content/match_scene.h"
#include "match/offline.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/store.h"

namespace {

using namespace sk;

struct Tally {
  int shots = 0, goals = 0, saves = 0;
  void Add(bool goal, bool touched) {
    ++shots;
    goals += goal;
    saves += !goal && touched;
  }
  double Rate() const { return shots ? 100.0 * goals / shots : 0; }
};

struct Totals {
  Tally placedAtDive, placedElsewhere, curvedOrHard, curved, hard, botNoTap, botRightTap;
  Tally player, bot;
};

struct Options {
  int shots = 200;
  uint64_t seed = 1000;
  int shoes = 5;
  std::string scene = "Offline";
};

enum class Run { Placed, Skilful, Mixed };

/// One whole autoplay match; each shot is booked into `t` by its kind.
bool PlayMatch(const Options& opt, Run run, uint64_t seed, Totals& t) {
  Engine engine(EngineDesc{seed});
  auto store = std::make_unique<MemoryStore>();
  store->SetInt("shoesSelected", opt.shoes);
  engine.SetStore(std::move(store));
  content::RegisterMatchScenes(engine.scenes());
  Autoplay::SetEnabled(engine, true);
  Autoplay* a = Autoplay::Instance();
  switch (run) {
    case Run::Placed:
      a->style = Autoplay::Style::Straight;
      a->keeperTapChance = 0;
      break;
    case Run::Skilful:
      a->style = Autoplay::Style::CurvedOrHard;
      a->keeperTapChance = 1;
      a->keeperSkill = 1;
      break;
    case Run::Mixed:
      break;
  }
  bool done = false, touched = false, wasCatched = false;
  a->emit = [&](const nlohmann::json& line) {
    if (line["event"] != "shot") return;
    const Offline* o = Offline::Instance();
    const bool goal = line["goal"].get<bool>();
    const bool player = line["shooter"] == "player";
    const float power = line["power"].get<float>();
    const float curve = line["curve"].get<float>();
    const bool isHard = power >= 22, isCurved = std::fabs(curve) >= 0.05f;
    if (std::getenv("SPOTKICK_BALANCE_PRINT"))
      std::printf("%s touched=%d dive=%s aim=%.2f,%.2f\n", line.dump().c_str(), int(touched),
                  o ? o->lastSide.c_str() : "", o ? o->hitPoint.x : 0.f, o ? o->hitPoint.y : 0.f);
    if (player) {
      t.player.Add(goal, touched);
      const bool atDive = o && line["zone"].is_string() && o->lastSide == line["zone"];
      if (!isHard && !isCurved) (atDive ? t.placedAtDive : t.placedElsewhere).Add(goal, touched);
      if (isHard || isCurved) {
        t.curvedOrHard.Add(goal, touched);
        if (isCurved) t.curved.Add(goal, touched);
        if (isHard) t.hard.Add(goal, touched);
      }
    } else {
      t.bot.Add(goal, touched);
      if (run == Run::Placed) t.botNoTap.Add(goal, touched);
      if (run == Run::Skilful) t.botRightTap.Add(goal, touched);
    }
    touched = false;
  };
  a->onResult = [&] { done = true; };
  engine.LoadSceneNow(opt.scene);
  for (int frame = 0; !done && frame < 60 * 900; ++frame) {
    engine.Frame(1.f / 60.f);
    if (const Offline* o = Offline::Instance())
      if (o->goalkeeper)
        if (auto* k = o->goalkeeper->GetComponent<GoalKeeper>()) {
          // The keeper's touch of this shot: its flag rising, not one left from the last.
          touched = touched || (k->catched && !wasCatched);
          wasCatched = k->catched;
        }
  }
  return done;
}

void Row(const char* name, const Tally& t) {
  std::printf("%-44s %5d shots  %5.1f%% goals  %5.1f%% saved  %5.1f%% off target\n", name, t.shots,
              t.Rate(), t.shots ? 100.0 * t.saves / t.shots : 0,
              t.shots ? 100.0 * (t.shots - t.goals - t.saves) / t.shots : 0);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--shots")
      opt.shots = std::max(1, std::atoi(v.c_str()));
    else if (k == "--seed")
      opt.seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (k == "--shoes")
      opt.shoes = std::atoi(v.c_str());
    else if (k == "--scene")
      opt.scene = v;
    else {
      std::fprintf(stderr, "unknown option %s\n", k.c_str());
      return 2;
    }
  }
  Log::SetQuiet(true);
  Totals t, mixed;
  uint64_t seed = opt.seed;
  int unfinished = 0;
  // A kind that never turns up (no slider with the cheapest shoes, say) ends its run early.
  const int cap = 10 * opt.shots;
  auto more = [&](int m, const Tally& a, const Tally& b) {
    if (m >= cap || (m >= 50 && (a.shots == 0 || b.shots == 0))) return false;
    return a.shots < opt.shots || b.shots < opt.shots;
  };
  for (int m = 0; more(m, t.placedAtDive, t.botNoTap); ++m)
    unfinished += !PlayMatch(opt, Run::Placed, seed++, t);
  for (int m = 0; more(m, t.curvedOrHard, t.botRightTap); ++m)
    unfinished += !PlayMatch(opt, Run::Skilful, seed++, t);
  for (int m = 0; more(m, mixed.player, mixed.bot); ++m)
    unfinished += !PlayMatch(opt, Run::Mixed, seed++, mixed);

  std::printf("scene \"%s\", shoes %d, seeds %llu-%llu, %d unfinished matches\n", opt.scene.c_str(),
              opt.shoes, (unsigned long long)opt.seed, (unsigned long long)(seed - 1), unfinished);
  Row("(a) straight, moderate, at the keeper's dive", t.placedAtDive);
  Row("    straight, moderate, ray named no zone", t.placedElsewhere);
  Row("(b) curved or hard (keeper dives to the aim)", t.curvedOrHard);
  Row("    of which curved", t.curved);
  Row("    of which hard (power >= 22)", t.hard);
  Row("(c) bot, keeper does not tap", t.botNoTap);
  Row("(d) bot, keeper taps the right zone", t.botRightTap);
  Row("mixed play: player", mixed.player);
  Row("mixed play: bot", mixed.bot);
  return 0;
}
