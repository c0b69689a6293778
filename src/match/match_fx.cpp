/*
 * Forwards the match's tween and input requests to the engine, and lets the application choose how
 * it quits. The only state kept here is the quit handler, which SetQuitHandler stores and
 * QuitApplication reads.
 */
#include "match/match_fx.h"

#include <SDL.h>

#include "platform/core/graphic.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/ui/input.h"

namespace sk::match_fx {

// The tweens ask for no easing of their own: they take the library's default.
void Fade(Graphic& g, float alpha, float seconds, std::function<void()> done) {
  Tween t = Tween::Fade(g, alpha, seconds);
  // Attached only when set, because calling an empty std::function throws.
  if (done) t.OnComplete(std::move(done));
}
void Move(Transform& t, Vec3 target, float seconds, std::function<void()> done, float delay,
          std::function<void()> started) {
  Tween tw = Tween::Move(t, target, seconds);
  // A zero or negative delay is skipped.
  if (delay > 0) tw.Delay(delay);
  if (started) tw.OnStart(std::move(started));
  if (done) tw.OnComplete(std::move(done));
}
void Rotate(Transform& t, Vec3 euler, float seconds, std::function<void()> done) {
  Tween tw = Tween::Rotate(t, euler, seconds);
  if (done) tw.OnComplete(std::move(done));
}
void Value(Transform& owner, float from, float to, float seconds,
           std::function<void(float)> update) {
  Tween::Value(owner, from, to, seconds, std::move(update));
}
int RunningCount() {
  return Tween::RunningCount();
}
bool PointerBegan() {
  return Input::PointerBegan();
}
Vec2 PointerPosition() {
  return Input::PointerPosition();
}
bool PadConnected() {
  return Input::PadCount() > 0;
}
bool PadDivePressed() {
  return Input::GetKeyDown(Key::PadA);
}
Vec2 PadAim() {
  return Input::GetPadStick(PadStick::Left);
}

namespace {
// The static inside the function is built on first use, so a handler can be stored at any point of
// start-up.
std::function<void()>& QuitHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void SetQuitHandler(std::function<void()> handler) {
  QuitHandler() = std::move(handler);
}

void QuitApplication() {
  Log::Info("quit requested");
  // Storing an empty handler brings back the SDL route below.
  if (QuitHandler()) {
    QuitHandler()();
    return;
  }
  SDL_Event e{};
  e.type = SDL_QUIT;
  // Without SDL's event subsystem, nothing is posted and the request is only logged.
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&e);
}

}  // namespace sk::match_fx
