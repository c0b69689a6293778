#include "match/match_fx.h"

#include <SDL.h>

#include "platform/graphic.h"
#include "platform/log.h"
#include "platform/transform.h"

namespace sk::match_fx {

// Until the tween library is in, every tween jumps to its end at once.
void Fade(Graphic& g, float alpha, float, std::function<void()> done) {
  g.SetAlpha(alpha);
  if (done) done();
}
void Move(Transform& t, Vec3 target, float, std::function<void()> done, float,
          std::function<void()> started) {
  if (started) started();
  t.SetPosition(target);
  if (done) done();
}
void Rotate(Transform& t, Vec3 euler, float, std::function<void()> done) {
  t.SetEulerAngles(euler);
  if (done) done();
}
void Value(Transform&, float, float to, float, std::function<void(float)> update) {
  if (update) update(to);
}
int RunningCount() {
  return 0;
}
bool PointerBegan() {
  return false;
}
Vec2 PointerPosition() {
  return Vec2(0);
}

void QuitApplication() {
  Log::Info("quit requested");
  SDL_Event e{};
  e.type = SDL_QUIT;
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&e);
}

}  // namespace sk::match_fx
