/*
 * One object's script counts its updates, drifts along world x and publishes itself through the
 * static Instance in Awake, which is where the registered exposure looks for it when its fields
 * are read or Ping or MoveTo is called.
 */
#include "app/engine_test_scene.h"

#include "platform/core/engine.h"
#include "platform/core/exposure.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace sk {

Ref<EngineTestProbe> EngineTestProbe::Instance;

void EngineTestProbe::Awake() {
  // A second probe that awakens while the first lives leaves Instance alone; after the first is
  // destroyed, the next one to awaken takes the place.
  if (!Instance) Instance = this;
}

void EngineTestProbe::Update() {
  ++updates;
  transform().Translate(Vec3(speed * Time::deltaTime(), 0, 0), Space::World);
}

void BuildEngineTestScene(Scene& scene) {
  GameObject& probe = scene.CreateObject("Probe");
  probe.AddComponent<EngineTestProbe>();
}

void RegisterEngineTestProbeExposure() {
  ExposureBuilder<EngineTestProbe>("EngineTestProbe",
                                   [] { return EngineTestProbe::Instance.get(); })
      .Field("updates", &EngineTestProbe::updates)
      .Field("speed", &EngineTestProbe::speed)
      .Field("position", [](EngineTestProbe& p) { return p.transform().position(); })
      .Op("Ping", [](EngineTestProbe&, const Json&) { return Json("pong"); })
      .Op("MoveTo",
          [](EngineTestProbe& p, const Json& args) -> ExposureReply {
            Vec3 to;
            if (args.size() != 1 || !ReadExposed(args[0], to))
              return ExposureReply::Fail("MoveTo takes one [x, y, z]");
            p.transform().SetPosition(to);
            return {};
          })
      .Register();
}

}  // namespace sk
