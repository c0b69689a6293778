// What follows a commit: the keeper's dive orders for both roles, goals, outs with thrown
// fruit, and the turn change that books the shot, closes the curtain and decides the match.
#include <string>

#include "actors/goal_keeper.h"
#include "match/match_fx.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "platform/anim/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

namespace sk {

namespace {

constexpr int kShotsPerBlock = 3;  // three shots each before the lamps start again
constexpr float kCurtainSeconds = 0.7f;
constexpr float kFruitLifetime = 2.5f;

enum LampRow { kPlayerRow, kBotRow };

}  // namespace

// [SECTION] The keeper's dives

void Offline::GoalkeeperCatchBool() {
  if (!canCatch || !isFootballer) return;
  int i = getSide(shootSide);
  // The aim ray met something that is not a zone: the bot keeper guesses.
  if (i == -1) i = Engine::Get().random().Range(0, int(goalSides.size()));
  if (i < 0 || i >= int(goalSides.size())) return;
  GoalkeeperCatch(goalSides[size_t(i)]);
  if (goalkeeper)
    if (auto* k = goalkeeper->GetComponent<GoalKeeper>()) k->PlayAnimation(lastSide, hitPoint);
}

int Offline::getSide(const std::string& gSide) const {
  for (size_t i = 0; i < goalSides.size(); ++i)
    if (goalSides[i] == gSide) return int(i);
  return -1;
}

void Offline::GoalkeeperCatch(const std::string& side) {
  lastSide = side;
  if (isFootballer) return;
  GoalKeeper* k = goalkeeper ? goalkeeper->GetComponent<GoalKeeper>() : nullptr;
  if (!k) return;
  k->used = true;  // one dive per shot
  k->PlayAnimation(lastSide, hitPoint);
}

void Offline::GoalieGlove(Vec3 point) {
  if (!gloveObj) return;
  gloveObj->SetPosition(point);
  if (!isFootballer) gloveObj->gameObject().SetActive(true);
}

// [SECTION] Goals and outs

void Offline::Goal(const std::string& gfside) {
  if (goal) return;
  goal = true;
  const bool match = mode == MatchMode::Penalty || mode == MatchMode::Freekick;
  if (match) {
    if (!gfside.empty() && match_profile::SoundOn() && announcerAS) {
      // The Turkish announcer has two special lines for the top corners.
      AudioClipPtr line = normalGoalSound;
      if (match_profile::Language() == 0 && (gfside == "LeftUp" || gfside == "RightUp"))
        line = Engine::Get().random().Range(0, 2) == 0 ? awesomeGoalSound1 : awesomeGoalSound2;
      if (line) announcerAS->PlayOneShot(line);
    }
    if (match_profile::SoundOn() && crowdedAS) crowdedAS->Play();
  }
  // In training only the player's own goals are celebrated.
  if (!match && !isFootballer) return;
  const int n = Engine::Get().random().Range(0, 5);
  if (goalkeeper)
    if (auto* k = goalkeeper->GetComponent<GoalKeeper>()) k->SetGoal();
  if (footballerAnimator) footballerAnimator->Play("Joy" + std::to_string(n));
}

void Offline::Outside() {
  StartRoutine(OutsideEffectCoro());
}

Routine Offline::OutsideEffectCoro() {
  Random& random = Engine::Get().random();
  if (footballer)
    if (auto* a = footballer->GetComponent<Animator>()) a->Play("NotHappy-0");
  if (match_profile::SoundOn() && whistleAS) whistleAS->Play();
  const int m = random.Range(13, 19);
  for (int i = 0; i < m; ++i) {
    if (fruitsPrefab.empty() || !fruitSpawnPositions || fruitSpawnPositions->childCount() == 0 ||
        !footballer)
      co_return;
    const Prefab& fruit = fruitsPrefab[size_t(random.Range(0, int(fruitsPrefab.size())))];
    Transform* spawn =
        fruitSpawnPositions->GetChild(random.Range(0, fruitSpawnPositions->childCount()));
    GameObject& copy = Instantiate(fruit, spawn->position(), Identity());
    Destroy(copy, kFruitLifetime);
    Rigidbody* rb = copy.GetComponent<Rigidbody>();
    if (!rb) rb = copy.GetComponentInChildren<Rigidbody>();
    // Thrown at the striker: the further the spawn point, the harder the throw.
    const float f = float(random.Range(75, 100));
    if (rb)
      rb->AddForce((footballer->transform().position() - copy.transform().position()) * f,
                   ForceMode::Force);
    co_await WaitForSeconds(random.Range(0.15f, 0.25f));
  }
}

// [SECTION] The turn change

void Offline::SetLamp(int row, int index, const SpritePtr& sprite) {
  Transform* lamps = Screen({0, row == kPlayerRow ? 0 : 5});
  if (!lamps) return;
  if (Transform* lamp = lamps->GetChild(index))
    if (auto* img = lamp->GetComponent<Image>()) img->sprite = sprite;
}

int Offline::TestTarget() {
  // The front end stores only a level button's index; anything else must not index past the
  // table, so it is clamped to the nearest level.
  const int level = match_profile::TestLevel();
  const int last = int(targetGoalForTest.size()) - 1;
  if (last < 0) return 1;
  if (level < 0 || level > last) {
    Log::ErrorOnce("match.testLevel", "stored \"testLevel\" = " + std::to_string(level) +
                                          " is not a test level; using the nearest one");
  }
  return targetGoalForTest[size_t(std::clamp(level, 0, last))];
}

float Offline::TurnWaitSeconds() const {
  return mode == MatchMode::Penalty || mode == MatchMode::Freekick ? 7.f : 5.f;
}

Routine Offline::RestartGameCoro() {
  // 1. The shot plays out: kick, flight, dive, goal or out.
  co_await WaitForSeconds(TurnWaitSeconds());

  // 2. No more dives for this shot.
  if (goalkeeper)
    if (auto* k = goalkeeper->GetComponent<GoalKeeper>()) k->used = true;

  // 3.
  match_profile::SetOfflineFlag(match_profile::OfflineFlag() == 0 ? 1 : 0);
  match_profile::Save();

  // 4. Booking, with the roles of the shot just taken.
  if (isFootballer) {
    SetLamp(kPlayerRow, myShootCount, goal ? lampGoal : lampOut);
    if (goal) ++myGoal;
    ++myShootCount;
  } else {
    SetLamp(kBotRow, botShootCount, goal ? lampGoal : lampOut);
    if (goal) ++botGoal;
    ++botShootCount;
  }
  ++totalShoot;

  // 5.
  isFading = true;
  Transform* curtain = Curtain();
  Graphic* g = curtain ? curtain->GetComponent<Graphic>() : nullptr;
  if (curtain) curtain->gameObject().SetActive(true);

  // 6. Behind the closed curtain: the block end, the end rules or the next turn.
  auto closed = Alive([this] {
    if (botShootCount >= kShotsPerBlock) {
      myShootCount = botShootCount = 0;
      const Transform* row = Screen({0, 0});
      const int k = row ? row->childCount() : 0;
      for (int i = 0; i < k; ++i) {
        SetLamp(kPlayerRow, i, lampEmpty);
        SetLamp(kBotRow, i, lampEmpty);
      }
    }
    if (mode == MatchMode::Test) {
      if (myGoal >= TestTarget()) {
        LevelPassed();
        return;
      }
      if (myShootCount >= kShotsPerBlock) {
        LevelFailed();
        return;
      }
    } else if (totalShoot >= 6 && myShootCount == botShootCount && myGoal != botGoal) {
      MatchOver();
      return;
    }
    CheckOwner();
    FadeCurtainOut();
  });
  if (g)
    match_fx::Fade(*g, 1, kCurtainSeconds, closed);
  else
    closed();
}

}  // namespace sk
