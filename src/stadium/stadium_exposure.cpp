/*
 * Describes five stadium components to the automation layer as named field accessors plus one
 * callable operation. Each table's finder looks its instance up when it is invoked, so no pointer
 * into a scene is held here. Four tables come straight from the builder; the fog table is
 * registered, copied, given two hand-written accessors and registered again under its name. The
 * fog accessors change only the component, and a separate SetFog call carries the values to the
 * scene.
 */
#include "stadium/stadium_exposure.h"

#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/exposure.h"
#include "platform/core/exposure_values.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/cloth.h"
#include "stadium/board.h"
#include "stadium/camera_follow.h"
#include "stadium/fog_controller.h"
#include "stadium/goal_field.h"
#include "stadium/stadium_fx.h"

namespace sk {

namespace {

using namespace expose;

template <class T>
std::function<T*()> FirstLive() {
  return [] { return FindObjectOfType<T>(true); };
}

void RegisterGoalField() {
  using G = GoalField;
  ExposureBuilder<G>("GoalField", FirstLive<G>())
      .Field("cloth", [](G& g) { return RefName(g.cloth); })
      .Field("vertices",
             [](G& g) {
               // Reports the copy GoalField took when it last placed the net, not a fresh read of
               // the cloth. Starting from an array makes an empty net read as [] rather than null.
               Json out = Json::array();
               for (const Vec3& v : g.vertices) out.push_back(ExposeValue(v));
               return out;
             })
      .Register();
}

void RegisterBoard() {
  using B = Board;
  ExposureBuilder<B>("Board", FirstLive<B>())
      .Field("boardAnimTex", [](B& b) { return AssetNames(b.boardAnimTex); })
      .Field("boardObj", [](B& b) { return RefName(b.boardObj); })
      .Field("boardMat",
             [](B& b) {
               // A missing material reads as null, while a material without a texture reads as an
               // object whose "_MainTex" is null.
               if (!b.boardMat) return Json();
               TexturePtr t = b.boardMat->mainTexture();
               return Json{{"_MainTex", t ? Json(t->name) : Json()}};
             })
      .Field("animTime", &B::animTime)
      .Field("animIndex", &B::animIndex)
      .Register();
}

void RegisterStadiumFX() {
  using S = StadiumFX;
  ExposureBuilder<S>("StadiumFX", FirstLive<S>())
      .Field("fanSounds", [](S& s) { return AssetNames(s.fanSounds); })
      .Field("fanAS", [](S& s) { return RefName(s.fanAS); })
      .Field("startFans", [](S& s) { return Json(s.startFans.id); })
      .Field("fanClipID", &S::fanClipID)
      .Field("oldFanClipID", &S::oldFanClipID)
      .Register();
}

void RegisterFogController() {
  using F = FogController;
  ExposureBuilder<F> b("FogController", FirstLive<F>());
  b.Op("SetFog",
       [](F& f, const Json&) {
         f.SetFog();
         return ExposureReply();
       })
      .Field("isFogActive", &F::isFogActive)
      .Field("fogStartDistance", &F::fogStartDistance)
      .Field("fogEndDistance", &F::fogEndDistance)
      .Register();
  // Colour and mode need their own readers; the builder's table is extended in place.
  ExposureTable table = *Exposure::Find("FogController");
  // The lookup above is dereferenced at once, so the builder's Register() has to come before it.
  table.fields["fogColor"] = {
      [](Behaviour& o) { return ExposureReply(ExposeValue(static_cast<F&>(o).fogColor)); },
      [](Behaviour& o, const Json& v) {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
          return ExposureReply::Fail("expected [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1). Components gather here
        // first: a bad one returns before fogColor is touched, leaving no half-written colour.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i)
          if (!ReadExposed(v[i], c[i])) return ExposureReply::Fail("value has the wrong type");
        static_cast<F&>(o).fogColor = Color(c[0], c[1], c[2], c[3]);
        return ExposureReply();
      }};
  table.fields["fogMode"] = {
      [](Behaviour& o) { return ExposureReply(ExposeValue(static_cast<F&>(o).fogMode)); },
      [](Behaviour& o, const Json& v) {
        FogMode m;
        // The type test comes first because get<std::string>() throws on other JSON types; `m` is
        // read only after a successful parse has set it.
        if (!v.is_string() || !ParseFogMode(v.get<std::string>(), m))
          return ExposureReply::Fail(
              "expected \"Linear\", \"Exponential\" or \"ExponentialSquared\"");
        static_cast<F&>(o).fogMode = m;
        return ExposureReply();
      }};
  Exposure::Register("FogController", std::move(table));
}

void RegisterCameraFollow() {
  using C = CameraFollow;
  ExposureBuilder<C>("CameraFollow", FirstLive<C>())
      .Field("ball", [](C& c) { return RefName(c.ball); })
      .Register();
}

}  // namespace

void RegisterStadiumExposure() {
  RegisterGoalField();
  RegisterBoard();
  RegisterStadiumFX();
  RegisterFogController();
  RegisterCameraFollow();
}

}  // namespace sk
