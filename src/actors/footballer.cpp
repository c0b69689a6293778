/*
 * Moves, dresses and places the striker figure, and hands its animation events on to the ball and
 * the match controller. Start picks the bot's side before it begins the penalty walk-in, because
 * the walk-in reads that side. Between shots ResetPosRot puts the figure in place and dresses it
 * for the side in isLocal, which must therefore be set first. In free kicks the player's turn
 * draws a spot and keeps it in lastPositionIndex, and the bot's turn reuses it.
 */
#include "actors/footballer.h"

#include <string>

#include "actors/ball.h"
#include "match/match_fx.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"

namespace sk {

namespace {

// The kind of match, as the controller resolved it when it came alive.
MatchMode Mode() {
  const Offline* o = Offline::Instance();
  return o ? o->mode : ActiveMatchMode();
}

// The walk-in of "Offline 1": to the spot, put the ball down, then back to the run-up spot.
constexpr float kWalkInSeconds = 7;
// Given to the second Move as its delay, so the figure stands while the drop clip plays; the whole
// walk-in takes 7 + 1.767 + 2 = 10.767 seconds.
constexpr float kDropBallSeconds = 1.767f;
constexpr float kWalkBackSeconds = 2;
constexpr float kWalkInYaw = 172;

// The player's camera over each free-kick spot: x, z and yaw.
struct FreekickCamera {
  float x, z, yaw;
};
// Indexed by the spot's child position under the controller's randomPositionParent, so reordering
// those children means reordering this table.
constexpr FreekickCamera kFreekickCameras[4] = {
    {11.8f, -25.8f, -166.2f}, {0, -24.56f, -180}, {-12, -27.7f, -214}, {-15.4f, -23.76f, -214}};
constexpr float kFreekickCameraHeight = 3.1f;
constexpr float kFreekickCameraPitch = 9;
constexpr float kFarSpotYaw = -216;

// An outfit index the texture array does not hold falls back to item 0.
const TexturePtr* Pick(const std::vector<TexturePtr>& list, int index, const char* what) {
  // Null leaves the material as it is: the set helper in ChangeClothes skips it.
  if (list.empty()) return nullptr;
  if (index < 0 || index >= int(list.size())) {
    Log::ErrorOnce(std::string("striker.") + what, std::string("striker: ") + what + " index " +
                                                       std::to_string(index) +
                                                       " is out of range; wearing the first one");
    index = 0;
  }
  return &list[size_t(index)];
}

}  // namespace

void Footballer::OnEnable() {
  model = Ref<Transform>(Child(&transform(), {0, 0}));
}

void Footballer::Start() {
  ball = Ref<Ball>(FindObjectOfType<Ball>(true));
  if (Mode() == MatchMode::Freekick) {
    // Start plays no walk-in for free kicks, so the ball is released from its parent and given
    // gravity here, as DropBall does in the penalty match.
    if (ball) {
      ball->transform().SetParent(nullptr, true);
      if (auto* rb = ball->GetComponent<Rigidbody>()) rb->SetUseGravity(true);
    }
    botStriker = 0;
  } else {
    botStriker = Engine::Get().random().Range(0, 2);
  }
  SetClothes();
  if (Mode() == MatchMode::Penalty) MoveToStartPos();
}

void Footballer::OnAnimationEvent(std::string_view name) {
  if (name == pitch::kKickEvent)
    ShootBall();
  else if (name == pitch::kDropBallEvent)
    DropBall();
}

Transform* Footballer::HairContainer() const {
  return Child(&transform(), {1, 0, 2, 0, 1, 0});
}

// [SECTION] Outfits

void Footballer::SetClothes() {
  if (Mode() == MatchMode::Training || Mode() == MatchMode::Test) {
    Random& r = Engine::Get().random();
    botUniform = r.Range(0, 12);
    botShorts = r.Range(0, 12);
    botSocks = r.Range(0, 12);
    botShoes = r.Range(0, 10);
    botHair = r.Range(0, 20);
  } else if (Mode() == MatchMode::Penalty || Mode() == MatchMode::Freekick) {
    botUniform = match_profile::BotUniform();
    botShorts = match_profile::BotShort();
    botSocks = match_profile::BotSocks();
    botShoes = match_profile::BotShoes();
    botHair = match_profile::BotHair();
  }
  myUniform = match_profile::UniformSelected();
  myShorts = match_profile::ShortSelected();
  mySocks = match_profile::SocksSelected();
  myShoes = match_profile::ShoesSelected();
  // A stored 3 becomes 2 here, while botHair keeps its raw 3 until ChangeClothes takes 1 off, so
  // the two fields are not on the same scale.
  myHair = match_profile::HairSelected() - 1;
  // In Training and Test the outfits are merely stored at this point; the figure puts them on when
  // ResetPosRot calls ChangeClothes.
  if (Mode() == MatchMode::Penalty || Mode() == MatchMode::Freekick) ChangeClothes();
}

void Footballer::ChangeClothes() {
  // Start-up may dress the figure before OnEnable has found the mesh.
  if (!model) model = Ref<Transform>(Child(&transform(), {0, 0}));
  const int u = isLocal ? myUniform : botUniform;
  const int sh = isLocal ? myShorts : botShorts;
  const int so = isLocal ? mySocks : botSocks;
  const int shoe = isLocal ? myShoes : botShoes;
  if (model) {
    if (auto* r = model->GetComponent<Renderer>()) {
      auto& mats = r->materials();
      auto set = [&](size_t slot, const TexturePtr* tex) {
        if (tex && slot < mats.size() && mats[slot]) mats[slot]->SetMainTexture(*tex);
      };
      // One uniform texture covers slots 1 to 4. Slot 0 is left alone, and set passes over slots
      // the mesh lacks.
      for (size_t slot = 1; slot <= 4; ++slot) set(slot, Pick(uniform, u, "uniform"));
      set(5, Pick(shorts, sh, "shorts"));
      set(6, Pick(shoes, shoe, "shoes"));
      set(7, Pick(socks, so, "socks"));
    }
  }
  // Hair value 0 is no hair; k shows hair model k - 1. myHair already holds the value - 1.
  const int hair = isLocal ? myHair : botHair - 1;
  if (Transform* hairs = HairContainer()) {
    if (hair >= hairs->childCount())
      Log::ErrorOnce(
          isLocal ? "striker.hair" : "striker.botHair",
          "striker: hair " + std::to_string(hair + 1) + " does not exist; no hair shown");
    // Goes over all the models so that the other side's hair is switched off when the turn
    // changes; -1 or an index past the end matches no child and hides them all.
    for (int i = 0; i < hairs->childCount(); ++i)
      hairs->GetChild(i)->gameObject().SetActive(i == hair);
  }
}

// [SECTION] Placing the figure

void Footballer::PlaceOnFreekickSpot(int index, bool moveCamera) {
  Offline* o = Offline::Instance();
  if (!o || !o->randomPositionParent) return;
  Transform& parent = *o->randomPositionParent;
  // The second child of the spots is hidden first, so the one shown for the previous shot does not
  // stay on beside the new one.
  for (Transform* p : parent.children())
    if (Transform* shown = p->GetChild(1)) shown->gameObject().SetActive(false);
  Transform* p = parent.GetChild(index);
  Transform* s = p ? p->GetChild(0) : nullptr;
  if (!s) return;
  if (Transform* shown = p->GetChild(1)) shown->gameObject().SetActive(true);
  const Vec3 sp = s->position();
  // Takes x and z from the run-up point but keeps the figure's own height.
  transform().SetPosition(Vec3(sp.x, transform().position().y, sp.z));
  transform().SetRotation(s->rotation());
  if (!ball) ball = Ref<Ball>(FindObjectOfType<Ball>(true));
  if (ball) ball->ResetPosRot(*p);
  if (moveCamera) {
    // Spots beyond the table put the camera over the run-up point itself: index 2 gives x -12, z
    // -27.7 and yaw -214, while index 4 gives sp.x, sp.z and yaw -216.
    FreekickCamera cam{sp.x, sp.z, kFarSpotYaw};
    if (index < 4) cam = kFreekickCameras[index];
    Transform& c = o->transform();
    c.SetPosition(Vec3(cam.x, kFreekickCameraHeight, cam.z));
    c.SetEulerAngles(Vec3(kFreekickCameraPitch, cam.yaw, c.eulerAngles().z));
  }
}

void Footballer::ResetPosRot() {
  if (Mode() == MatchMode::Freekick) {
    Offline* o = Offline::Instance();
    const int count = o && o->randomPositionParent ? o->randomPositionParent->childCount() : 0;
    if (isLocal) {
      if (!ball) ball = Ref<Ball>(FindObjectOfType<Ball>(true));
      lastPositionIndex = Engine::Get().random().Range(0, count);
      PlaceOnFreekickSpot(lastPositionIndex, true);
    } else {
      // The bot shoots from the player's last spot; the camera stays behind the goal.
      PlaceOnFreekickSpot(lastPositionIndex, false);
    }
  } else if (match_profile::Striker() != 0) {
    transform().SetPosition(startPosR);
    transform().SetEulerAngles(Vec3(0, startRotR, 0));
  } else {
    transform().SetPosition(startPosL);
    transform().SetEulerAngles(Vec3(0, startRotL, 0));
  }
  // isLocal may have changed since the last shot, so the outfit is put on again whatever the mode.
  ChangeClothes();
}

void Footballer::MoveToStartPos() {
  Animator* animator = GetComponent<Animator>();
  // The callbacks below run seconds later, when the figure may be gone; they hold a Ref and test
  // it before use. leftSide works out the side at the moment it is called.
  Ref<Footballer> self(this);
  auto leftSide = [self] {
    return (self->isLocal ? match_profile::Striker() : self->botStriker) == 0;
  };
  if (animator) animator->Play("Walk");
  match_fx::Rotate(transform(), Vec3(0, leftSide() ? kWalkInYaw : -kWalkInYaw, 0), kWalkInSeconds);
  match_fx::Move(transform(), pitch::kWalkInBallDrop, kWalkInSeconds, [self, leftSide] {
    if (!self) return;
    Animator* a = self->GetComponent<Animator>();
    if (a) a->Play("DropBall");
    // Queued as soon as the drop clip starts. The last callback turns the figure and starts the
    // backward walk once the delay is over, and the first one ends the walk-in. Both sides walk
    // back to startPosL.
    match_fx::Move(
        self->transform(), self->startPosL, kWalkBackSeconds,
        [self] {
          if (!self) return;
          if (Animator* a2 = self->GetComponent<Animator>()) a2->Play("Idle-0");
          // A right-side player then jumps to the right spot; the bot stays on the left one.
          if (self->isLocal) self->ResetPosRot();
        },
        kDropBallSeconds,
        [self, leftSide] {
          if (!self) return;
          match_fx::Rotate(self->transform(),
                           Vec3(0, leftSide() ? self->startRotL : self->startRotR, 0),
                           kWalkBackSeconds);
          if (Animator* a2 = self->GetComponent<Animator>()) a2->Play("Walk Backward");
        });
  });
}

// [SECTION] Animation events

void Footballer::ShootBall() {
  const bool matchScene = Mode() == MatchMode::Training || Mode() == MatchMode::Test ||
                          Mode() == MatchMode::Penalty || Mode() == MatchMode::Freekick;
  Offline* o = Offline::Instance();
  // A second kick event during the flight does nothing.
  if (matchScene && o && !o->shoot) o->ShootBall();
}

void Footballer::DropBall() {
  ball = Ref<Ball>(FindObjectOfType<Ball>(true));
  if (!ball) return;
  // Detached first, so the figure no longer carries the ball as it walks back. ResetPosRot then
  // stops it on its spot, and gravity comes on last, when the ball is already at rest there.
  ball->transform().SetParent(nullptr, true);
  ball->ResetPosRot();
  if (auto* rb = ball->GetComponent<Rigidbody>()) rb->SetUseGravity(true);
}

}  // namespace sk
