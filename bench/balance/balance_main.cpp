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
// A bot shot is on target when it scored or the keeper touched it.
//
// Below the kinds, the same shots by power band: what the keeper in the right place lets in,
// and the keeper's skill gap (the bot's goals on target without a tap, less those with the
// right tap). Then where the kinds went (the middle zones or the side ones) and, for the
// saves, whether a glove or the body met the ball first, how long after the kick and how far
// into the dive. Last, "through the glove": shots in which a drawn glove overlapped the ball
// and the ball went on untouched or unturned; it must stay 0.
//
// With SPOTKICK_BALANCE_PRINT set, every shot prints a line: the shot's report, the dive, the
// moment of the first touch after the kick and into the dive, what met the ball and where, or
// where the ball crossed the keeper's line untouched.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "actors/goal_keeper.h"
#include "app/autoplay.h"
#include "content/match_scene.h"
#include "match/offline.h"
#include "match/pitch.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/store/store.h"
#include "support/glove_distance.h"

namespace {

using namespace sk;
using bench::DistanceToGlove;

struct Tally {
  int shots = 0, goals = 0, saves = 0;
  void Add(bool goal, bool touched) {
    ++shots;
    goals += goal;
    saves += !goal && touched;
  }
  double Rate() const { return shots ? 100.0 * goals / shots : 0; }
  /// Goals among the shots that scored or met the keeper.
  double OnTargetRate() const { return goals + saves ? 100.0 * goals / (goals + saves) : 0; }
};

// Power bands, metres per second: the bar's range (13 to 27) in steps a player feels.
constexpr float kBandEdges[] = {13, 16, 19, 22, 25, 27.01f};
constexpr int kBands = 5;

int BandOf(float power) {
  for (int b = 0; b < kBands; ++b)
    if (power < kBandEdges[b + 1]) return b;
  return kBands - 1;
}

/// Where one kind of shot was met: the middle zones against the side ones, and for the saves,
/// what met the ball first and how long after the kick.
struct Where {
  Tally middle, side;
  int gloveSaves = 0, bodySaves = 0;
  double saveSeconds = 0, saveClipSeconds = 0;
  int timedSaves = 0, clipTimedSaves = 0;
};

struct Totals {
  Tally placedAtDive, placedElsewhere, curvedOrHard, curved, hard, botNoTap, botRightTap;
  Tally player, bot;
  // By power band: player shots at the dive, straight or curved; bot shots without a tap and
  // with the right tap.
  Tally straightBand[kBands], curvedBand[kBands], noTapBand[kBands], rightTapBand[kBands];
  int gloveMet = 0, throughGlove = 0;
  std::vector<std::string> throughShots;
  Where placedWhere, skilfulWhere, noTapWhere, rightTapWhere;
};

struct Options {
  int shots = 200;
  uint64_t seed = 1000;
  int shoes = 5;
  std::string scene = "Offline";
};

enum class Run { Placed, Skilful, Mixed };

/// What the drawn gloves did in one shot: met the ball, and whether the keeper's touch then
/// stopped or turned it.
struct GloveWatch {
  bool met = false, touched = false, deflected = false;
};

/// When things happened in one shot, in seconds since the kick, and what met the ball first.
struct ShotClock {
  int kickFrame = -1, diveFrame = -1, touchFrame = -1;
  std::string dive;       // the dive state the keeper played after the kick
  std::string touchedBy;  // "glove" or "body"
  float diveTimeAtTouch = -1;
  Vec3 touchAt{0}, crossAt{0};
  bool crossed = false;
};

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
  GloveWatch glove;
  ShotClock clock;
  int frame = 0;
  a->emit = [&](const nlohmann::json& line) {
    if (line["event"] != "shot") return;
    const Offline* o = Offline::Instance();
    const bool goal = line["goal"].get<bool>();
    const bool player = line["shooter"] == "player";
    const float power = line["power"].get<float>();
    const float curve = line["curve"].get<float>();
    const bool isHard = power >= 22, isCurved = std::fabs(curve) >= 0.05f;
    if (std::getenv("SPOTKICK_BALANCE_PRINT")) {
      auto since = [&](int f) {
        return f < 0 || clock.kickFrame < 0 ? -1.f : (f - clock.kickFrame) / 60.f;
      };
      std::printf(
          "%s touched=%d dive=%s aim=%.2f,%.2f run=%d clip=%s diveAt=%.3f touchAt=%.3f by=%s "
          "clipT=%.3f at=%.2f,%.2f,%.2f cross=%d,%.2f,%.2f\n",
          line.dump().c_str(), int(touched), o ? o->lastSide.c_str() : "", o ? o->hitPoint.x : 0.f,
          o ? o->hitPoint.y : 0.f, int(run), clock.dive.c_str(), since(clock.diveFrame),
          since(clock.touchFrame), clock.touchedBy.c_str(), clock.diveTimeAtTouch, clock.touchAt.x,
          clock.touchAt.y, clock.touchAt.z, int(clock.crossed), clock.crossAt.x, clock.crossAt.y);
    }
    const int band = BandOf(power);
    // The same kinds as the rows above, by where they went and what met them.
    Where* where = nullptr;
    if (player && o && line["zone"].is_string() && o->lastSide == line["zone"]) {
      if (run == Run::Placed && !isHard && !isCurved) where = &t.placedWhere;
      if (run == Run::Skilful && (isHard || isCurved)) where = &t.skilfulWhere;
    } else if (!player) {
      if (run == Run::Placed) where = &t.noTapWhere;
      if (run == Run::Skilful) where = &t.rightTapWhere;
    }
    if (where && line["zone"].is_string()) {
      const bool middle = line["zone"].get<std::string>().rfind("Mid", 0) == 0;
      (middle ? where->middle : where->side).Add(goal, touched);
      if (!goal && touched && clock.touchFrame >= 0) {
        (clock.touchedBy == "glove" ? where->gloveSaves : where->bodySaves)++;
        if (clock.kickFrame >= 0) {
          where->saveSeconds += (clock.touchFrame - clock.kickFrame) / 60.0;
          ++where->timedSaves;
        }
        if (clock.diveTimeAtTouch >= 0) {
          where->saveClipSeconds += clock.diveTimeAtTouch;
          ++where->clipTimedSaves;
        }
      }
    }
    if (player) {
      t.player.Add(goal, touched);
      const bool atDive = o && line["zone"].is_string() && o->lastSide == line["zone"];
      if (!isHard && !isCurved) (atDive ? t.placedAtDive : t.placedElsewhere).Add(goal, touched);
      if (isHard || isCurved) {
        t.curvedOrHard.Add(goal, touched);
        if (isCurved) t.curved.Add(goal, touched);
        if (isHard) t.hard.Add(goal, touched);
      }
      if (atDive) (isCurved ? t.curvedBand : t.straightBand)[band].Add(goal, touched);
    } else {
      t.bot.Add(goal, touched);
      if (run == Run::Placed) t.botNoTap.Add(goal, touched), t.noTapBand[band].Add(goal, touched);
      if (run == Run::Skilful)
        t.botRightTap.Add(goal, touched), t.rightTapBand[band].Add(goal, touched);
    }
    if (glove.met) {
      ++t.gloveMet;
      if (!glove.touched || !glove.deflected) {
        ++t.throughGlove;
        t.throughShots.push_back("seed " + std::to_string(seed) + " " + line.dump());
      }
    }
    touched = false;
    glove = GloveWatch{};
    clock = ShotClock{};
  };
  a->onResult = [&] { done = true; };
  engine.LoadSceneNow(opt.scene);
  Vec3 lastVelocity(0);
  bool wasWaiting = false;
  bool wasShoot = false;
  std::string lastState;
  float lastClipTime = 0, lastGloveGap = 1e9f;
  for (frame = 0; !done && frame < 60 * 900; ++frame) {
    engine.Frame(1.f / 60.f);
    const Offline* o = Offline::Instance();
    GoalKeeper* k = o && o->goalkeeper ? o->goalkeeper->GetComponent<GoalKeeper>() : nullptr;
    if (!k) continue;
    // The keeper's touch of this shot: its flag rising, not one left from the last.
    const bool rising = k->catched && !wasCatched;
    touched = touched || rising;
    wasCatched = k->catched;
    if (o->shoot && !wasShoot && clock.kickFrame < 0) clock.kickFrame = frame;
    wasShoot = o->shoot;
    if (k->animator) {
      const std::string st = k->animator->currentStateName();
      const AnimationClip* c = k->animator->currentClip();
      const float ct = c ? k->animator->normalizedTime() * c->length : 0;
      if (clock.kickFrame >= 0 && clock.diveFrame < 0 && st.rfind("Idle", 0) != 0 &&
          (st != lastState || ct < lastClipTime)) {
        clock.diveFrame = frame;
        clock.dive = st;
      }
      // How near a drawn glove is to the ball, this frame and the one before: the touch is
      // seen a frame after the step that made it, when the ball may have sprung off already.
      float gloveGap = 1e9f;
      if (o->ball && clock.kickFrame >= 0 && clock.touchFrame < 0) {
        const Vec3 b = o->ball->transform().position();
        for (MeshRenderer* g : k->gameObject().GetComponentsInChildren<MeshRenderer>(true))
          if (g->gameObject().name == "Glove" && g->mesh)
            gloveGap = std::min(gloveGap, DistanceToGlove(g->transform(), *g->mesh, b));
      }
      if (rising && clock.touchFrame < 0) {
        clock.touchFrame = frame;
        clock.diveTimeAtTouch = clock.diveFrame >= 0 ? ct : -1;
        if (o->ball) clock.touchAt = o->ball->transform().position();
        clock.touchedBy =
            std::min(gloveGap, lastGloveGap) < pitch::kBallRadius + 0.05f ? "glove" : "body";
      }
      lastGloveGap = gloveGap;
      lastState = st;
      lastClipTime = ct;
    }
    if (o->ball && !clock.crossed && clock.kickFrame >= 0 &&
        o->ball->transform().position().z < pitch::kKeeperPos.z) {
      clock.crossed = true;
      clock.crossAt = o->ball->transform().position();
    }
    if (!o->ball || !o->ballRb) continue;
    const Vec3 v = o->ballRb->velocity();
    const bool waiting = o->status == Status::WAIT;
    if (waiting && !wasWaiting) glove = GloveWatch{};
    wasWaiting = waiting;
    if (waiting) {
      // A drawn glove on the ball, before any touch or goal: the touch must follow and turn
      // the ball or take its pace, as the keeper tool checks.
      if (!o->goal && !k->catched && !glove.met) {
        const Vec3 b = o->ball->transform().position();
        float r = pitch::kBallRadius;
        if (auto* s = o->ball->GetComponent<SphereCollider>()) r = s->radius();
        for (MeshRenderer* g : k->gameObject().GetComponentsInChildren<MeshRenderer>(true))
          if (g->gameObject().name == "Glove" && g->mesh &&
              DistanceToGlove(g->transform(), *g->mesh, b) < r)
            glove.met = true;
      }
      if (glove.met && k->catched && !glove.touched) {
        glove.touched = true;
        const float s0 = glm::length(lastVelocity), s1 = glm::length(v);
        const float cosTurn =
            s0 > 1e-3f && s1 > 1e-3f ? glm::dot(lastVelocity, v) / (s0 * s1) : -1.f;
        glove.deflected = s1 < 0.8f * s0 || cosTurn < std::cos(5.f * kDeg2Rad);
      }
    }
    lastVelocity = v;
  }
  return done;
}

void Row(const char* name, const Tally& t) {
  std::printf(
      "%-44s %5d shots  %5.1f%% goals  %5.1f%% saved  %5.1f%% off target  %5.1f%% goals on "
      "target\n",
      name, t.shots, t.Rate(), t.shots ? 100.0 * t.saves / t.shots : 0,
      t.shots ? 100.0 * (t.shots - t.goals - t.saves) / t.shots : 0, t.OnTargetRate());
}

/// One cell of the band table: goals on target and the shots behind it.
std::string Cell(const Tally& t) {
  char buf[32];
  if (t.goals + t.saves == 0)
    std::snprintf(buf, sizeof buf, "%14s", "-");
  else
    std::snprintf(buf, sizeof buf, "%5.1f%% of %4d", t.OnTargetRate(), t.goals + t.saves);
  return buf;
}

void BandTable(const Totals& t) {
  std::printf("\nby power (goals on target; the keeper in the right place)\n");
  std::printf("%-9s %16s %16s %16s %16s %10s\n", "power", "player straight", "player curved",
              "bot, no tap", "bot, right tap", "skill gap");
  for (int b = 0; b < kBands; ++b) {
    char band[16];
    std::snprintf(band, sizeof band, "%2.0f-%2.0f", kBandEdges[b], std::floor(kBandEdges[b + 1]));
    const Tally &n = t.noTapBand[b], &r = t.rightTapBand[b];
    char gap[16] = "-";
    if (n.goals + n.saves > 0 && r.goals + r.saves > 0)
      std::snprintf(gap, sizeof gap, "%5.1f", n.OnTargetRate() - r.OnTargetRate());
    std::printf("%-9s %16s %16s %16s %16s %10s\n", band, Cell(t.straightBand[b]).c_str(),
                Cell(t.curvedBand[b]).c_str(), Cell(n).c_str(), Cell(r).c_str(), gap);
  }
}

void WhereTable(const Totals& t) {
  std::printf(
      "\nwhere (goals on target in the middle and the side zones; saves: first met by a glove or "
      "the body, seconds after the kick, seconds into the dive)\n");
  std::printf("%-34s %16s %16s %7s %7s %8s %8s\n", "kind", "middle zones", "side zones", "glove",
              "body", "at", "in dive");
  auto row = [](const char* name, const Where& w) {
    char at[16] = "-", in[16] = "-";
    if (w.timedSaves) std::snprintf(at, sizeof at, "%.2f s", w.saveSeconds / w.timedSaves);
    if (w.clipTimedSaves)
      std::snprintf(in, sizeof in, "%.2f s", w.saveClipSeconds / w.clipTimedSaves);
    std::printf("%-34s %16s %16s %7d %7d %8s %8s\n", name, Cell(w.middle).c_str(),
                Cell(w.side).c_str(), w.gloveSaves, w.bodySaves, at, in);
  };
  row("(a) straight, moderate, at dive", t.placedWhere);
  row("(b) curved or hard, at dive", t.skilfulWhere);
  row("(c) bot, no tap", t.noTapWhere);
  row("(d) bot, right tap", t.rightTapWhere);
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
  BandTable(t);
  WhereTable(t);
  const int met = t.gloveMet + mixed.gloveMet, through = t.throughGlove + mixed.throughGlove;
  std::printf("\nthrough the glove: %d of %d shots in which a drawn glove met the ball\n", through,
              met);
  for (const Totals* x : {&t, &mixed})
    for (const std::string& s : x->throughShots) std::printf("  %s\n", s.c_str());
  return through == 0 ? 0 : 1;
}
