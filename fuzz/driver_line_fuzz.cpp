// Driver sessions: any bytes as lines of commands to the real driver on the engine's test
// scene, with the game's scenes and script classes registered.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/engine_test_scene.h"
#include "app/scenes.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

struct Session {
  Session() {
    sk::Log::SetQuiet(true);
    sk::RegisterScenes(engine);
    sk::RegisterExposures();
    engine.LoadSceneNow("EngineTest");
    // Time is what makes a session slow, not what it parses: each input gets a few frames.
    driver.SetStopWhen([this] { return engine.frameCount - startFrame > kFramesPerInput; });
  }
  static constexpr int64_t kFramesPerInput = 30;
  sk::Engine engine;
  std::ostringstream out;
  sk::Driver driver{engine, out};
  int64_t startFrame = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session* session = new Session();
  session->out.str("");
  session->startFrame = session->engine.frameCount;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  session->driver.Run(in);
  sk::Log::Clear();
  return 0;
}
