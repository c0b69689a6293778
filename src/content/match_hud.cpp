#include "content/match_hud.h"

#include "actors/goal_keeper.h"
#include "content/hud_words.h"
#include "match/offline.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace sk::content {

namespace {

RectPose PoseOf(const RectTransform& r) {
  return {r.anchorMin,        r.anchorMax, r.pivot,
          r.anchoredPosition, r.sizeDelta, r.transform().localScale().x};
}

void Pose(RectTransform* r, const RectPose& p) {
  if (!r) return;
  r->anchorMin = p.anchorMin;
  r->anchorMax = p.anchorMax;
  r->pivot = p.pivot;
  r->anchoredPosition = p.position;
  r->sizeDelta = p.size;
  r->transform().SetLocalScale(Vec3(p.scale, p.scale, 1));
}

// The free kick's keeper layout: everything in one band along the bottom edge, below the goal
// line (about 165 reference pixels up from the bottom at 16:9, more on taller screens): the
// score strip at four fifths of its size on the left, the pause button in the right corner and
// the keeper's hint between them, wrapping onto two lines where a language needs it.
constexpr float kMargin = 24, kBandBottom = 10;
constexpr float kStripScale = 0.8f;
const RectPose kStripLow{{0, 0}, {0, 0}, {0, 0}, {kMargin, kBandBottom}, {1240, 150}, kStripScale};
const RectPose kPauseLow{{1, 0}, {1, 0}, {1, 0}, {-kMargin, kBandBottom}, {128, 128}, 1};
// Between the strip (24 + 992) and the pause button (1920 - 24 - 128), 16 apart from each.
const RectPose kHintLow{{0, 0},
                        {0, 0},
                        {0, 0},
                        {kMargin + 1240 * kStripScale + 16, kBandBottom},
                        {1920 - 2 * kMargin - 1240 * kStripScale - 128 - 32, 120},
                        1};

}  // namespace

void MatchHud::Start() {
  if (scoreStrip) stripPose_ = PoseOf(*scoreStrip);
  if (keeperHintBox) hintPose_ = PoseOf(*keeperHintBox);
  if (pauseButton) pausePose_ = PoseOf(*pauseButton);
}

bool MatchHud::StrikerControlsLive() const {
  const Offline* o = Offline::Instance();
  if (!o || !shootButton || !o->StrikerControlsLive()) return false;
  if (!shootButton->gameObject().activeInHierarchy()) return false;
  if (o->running || o->shoot) return false;
  // READY opens every turn but the first free kick, which is taken with the status still NONE
  // once its curtain has opened; NONE with the curtain still fading is the intro or the first
  // fade-out, when the shot is not open yet.
  return o->status == Status::READY || (o->status == Status::NONE && !o->isFading);
}

bool MatchHud::KeeperTapLive() const {
  const Offline* o = Offline::Instance();
  if (!o || o->isFootballer || o->status == Status::FINISH || !o->goalkeeper) return false;
  const GoalKeeper* k = o->goalkeeper->GetComponent<GoalKeeper>();
  return k && k->isLocal && !k->used && !k->wait;
}

void MatchHud::LateUpdate() {
  const Offline* o = Offline::Instance();
  if (strikerHint) {
    const bool live = StrikerControlsLive();
    if (live && strikerHintText && words) {
      // The curve slider is hidden for the plainest shoes: then there is nothing to bend with.
      const bool curve = curveSlider && curveSlider->gameObject().activeSelf();
      const char* hint = test ? (curve ? words->strikerHintTapCurve : words->strikerHintTap)
                              : (curve ? words->strikerHintHoldCurve : words->strikerHintHold);
      if (strikerHintText->text != hint) strikerHintText->text = hint;
    }
    if (strikerHint->activeSelf() != live) strikerHint->SetActive(live);
  }
  if (keeperHint) {
    const bool live = KeeperTapLive();
    if (keeperHint->activeSelf() != live) keeperHint->SetActive(live);
  }
  // The roles change behind the closed curtain, so the strip never jumps in sight.
  const bool keeper = freekick && o && !o->isFootballer && o->status != Status::FINISH;
  if (keeper != keeperLayout_) ApplyLayout(keeper);
}

void MatchHud::ApplyLayout(bool keeper) {
  keeperLayout_ = keeper;
  Pose(scoreStrip.get(), keeper ? kStripLow : stripPose_);
  Pose(keeperHintBox.get(), keeper ? kHintLow : hintPose_);
  Pose(pauseButton.get(), keeper ? kPauseLow : pausePose_);
}

}  // namespace sk::content
