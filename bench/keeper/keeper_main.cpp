// The keeper check: plays whole autoplay matches headless through the real engine and content
// and watches two things a player sees at once.
//
//   spotkick_keeper [--turns N] [--seed S] [--scene NAME] [--skill K] [--list]
//
// The glove: a shot in which a drawn glove meets the ball (the glove's box, as posed for the
// frame's picture, overlaps the ball) must end with the ball stopped or deflected by the keeper.
// The net: 2 s after a goal (or at the booking, if that comes first) the ball must still be
// inside the goal, behind the line.
// Matches are played until N shots had the glove meet the ball (default 500); the keeper taps
// the zone the ball heads for with chance K (default 0.9, so most shots are dived at). With
// SPOTKICK_KEEPER_TRACE set, every frame near the goal prints the ball and the nearest glove.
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

struct Options {
  int turns = 500;
  uint64_t seed = 5000;
  std::string scene = "Offline";
  float skill = 0.9f;
  bool list = false;
};

struct Counts {
  int shots = 0;
  int met = 0;           // shots in which a drawn glove met the ball
  int metTouched = 0;    // ... and the ball touched the keeper's body
  int metDeflected = 0;  // ... and the touch turned the ball or took its pace
  int metGoals = 0;
  int goals = 0;
  int goalsInside = 0;  // still behind the line, between the posts, 2 s after the goal
  std::vector<std::string> failures;
};

struct Turn {
  bool met = false, touched = false, deflected = false;
  float metAt = -1;
  Vec3 before{0};  // the ball's velocity in the frame before the keeper's touch
  float goalAt = -1;
  bool inside = false, insideChecked = false;
  Vec3 at2s{0};
  std::string dive;
};

std::string Str(Vec3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

bool InsideGoal(Vec3 p) {
  return p.z < pitch::kGoalLineZ && std::fabs(p.x) < pitch::kGoalWidth * 0.5f &&
         p.y < pitch::kGoalHeight;
}

bool PlayMatch(const Options& opt, uint64_t seed, Counts& c) {
  Engine engine(EngineDesc{seed});
  engine.SetStore(std::make_unique<MemoryStore>());
  content::RegisterMatchScenes(engine.scenes());
  Autoplay::SetEnabled(engine, true);
  Autoplay* a = Autoplay::Instance();
  a->keeperSkill = opt.skill;
  a->keeperTapChance = 1;
  bool done = false;
  Turn turn;
  Vec3 lastBall(0);
  a->emit = [&](const nlohmann::json& line) {
    if (line["event"] != "shot") return;
    ++c.shots;
    const bool goal = line["goal"].get<bool>();
    if (goal && !turn.insideChecked) {
      // Booked before 2 s had passed: where the ball lay when the booking came.
      turn.inside = InsideGoal(lastBall);
      turn.at2s = lastBall;
    }
    if (goal) {
      ++c.goals;
      c.goalsInside += turn.inside;
      if (!turn.inside)
        c.failures.push_back("seed " + std::to_string(seed) + " shot " + line.dump() +
                             ": the ball left the goal, at " + Str(turn.at2s) + " 2 s later");
    }
    if (turn.met) {
      ++c.met;
      c.metTouched += turn.touched;
      c.metDeflected += turn.deflected;
      c.metGoals += goal;
      if (!turn.touched || !turn.deflected)
        c.failures.push_back(
            "seed " + std::to_string(seed) + " shot " + line.dump() + " dive " + turn.dive +
            ": the glove met the ball at t=" + std::to_string(turn.metAt) +
            (turn.touched ? " and touched it without turning it" : " and the ball went through"));
    }
    turn = Turn{};
  };
  a->onResult = [&] { done = true; };
  engine.LoadSceneNow(opt.scene);
  Vec3 lastVelocity(0);
  bool wasWaiting = false;
  for (int frame = 0; !done && frame < 60 * 900; ++frame) {
    engine.Frame(1.f / 60.f);
    const Offline* o = Offline::Instance();
    GoalKeeper* k = o && o->goalkeeper ? o->goalkeeper->GetComponent<GoalKeeper>() : nullptr;
    if (!o || !k || !o->ball || !o->ballRb) continue;
    const Vec3 b = o->ball->transform().position();
    const Vec3 v = o->ballRb->velocity();
    // A shot is watched from its commit; what is left of the last one (its touch flag, until
    // the next turn set-up clears it) belongs to the shot already booked.
    const bool waiting = o->status == Status::WAIT;
    if (waiting && !wasWaiting) turn = Turn{};
    wasWaiting = waiting;
    if (waiting) {
      if (!o->goal && !k->catched && !turn.met) {
        float r = pitch::kBallRadius;
        if (auto* s = o->ball->GetComponent<SphereCollider>()) r = s->radius();
        for (MeshRenderer* g : k->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
          if (g->gameObject().name != "Glove" || !g->mesh) continue;
          if (DistanceToGlove(g->transform(), *g->mesh, b) < r) {
            turn.met = true;
            turn.metAt = Time::time();
            turn.dive = k->lastSide;
          }
        }
      }
      if (k->catched && !turn.touched) {
        turn.touched = true;
        // Stopped or turned: the touch took a fifth of its pace or turned it by 5 degrees.
        const float s0 = glm::length(lastVelocity), s1 = glm::length(v);
        const float cosTurn =
            s0 > 1e-3f && s1 > 1e-3f ? glm::dot(lastVelocity, v) / (s0 * s1) : -1.f;
        turn.deflected = s1 < 0.8f * s0 || cosTurn < std::cos(5.f * kDeg2Rad);
      }
      if (o->goal && turn.goalAt < 0) turn.goalAt = Time::time();
      if (std::getenv("SPOTKICK_KEEPER_TRACE") && (b.z < -50.f && b.z > -56.f)) {
        float gd = 9;
        for (MeshRenderer* g : k->gameObject().GetComponentsInChildren<MeshRenderer>(true))
          if (g->gameObject().name == "Glove" && g->mesh)
            gd = std::min(gd, DistanceToGlove(g->transform(), *g->mesh, b));
        std::printf("t=%.3f goal=%d catched=%d shoot=%d p=%s v=%s glove=%.3f\n", Time::time(),
                    int(o->goal), int(k->catched), int(o->shoot), Str(b).c_str(), Str(v).c_str(),
                    gd);
      }
      if (turn.goalAt >= 0 && !turn.insideChecked && Time::time() >= turn.goalAt + 2.f) {
        turn.insideChecked = true;
        turn.inside = InsideGoal(b);
        turn.at2s = b;
      }
    }
    lastVelocity = v;
    lastBall = b;
  }
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string k = argv[i];
    if (k == "--list") {
      opt.list = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "option %s needs a value\n", k.c_str());
      return 2;
    }
    const std::string v = argv[++i];
    if (k == "--turns")
      opt.turns = std::max(1, std::atoi(v.c_str()));
    else if (k == "--seed")
      opt.seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (k == "--scene")
      opt.scene = v;
    else if (k == "--skill")
      opt.skill = float(std::atof(v.c_str()));
    else {
      std::fprintf(stderr, "unknown option %s\n", k.c_str());
      return 2;
    }
  }
  Log::SetQuiet(true);
  Counts c;
  uint64_t seed = opt.seed;
  int unfinished = 0, matches = 0;
  while (c.met < opt.turns && matches < 100 * opt.turns) {
    unfinished += !PlayMatch(opt, seed++, c);
    ++matches;
  }
  std::printf("scene \"%s\", seeds %llu-%llu (%d matches, %d unfinished), %d shots\n",
              opt.scene.c_str(), (unsigned long long)opt.seed, (unsigned long long)(seed - 1),
              matches, unfinished, c.shots);
  std::printf(
      "glove met the ball: %d shots; keeper touched %d, stopped or deflected %d, "
      "through the glove %d; goals among them %d\n",
      c.met, c.metTouched, c.metDeflected, c.met - c.metDeflected, c.metGoals);
  std::printf("goals: %d; still in the goal 2 s later %d, out again %d\n", c.goals, c.goalsInside,
              c.goals - c.goalsInside);
  if (opt.list)
    for (const std::string& f : c.failures) std::printf("  %s\n", f.c_str());
  return c.met == c.metDeflected && c.goals == c.goalsInside ? 0 : 1;
}
