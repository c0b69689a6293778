// The mixer's share of the audio thread: one device buffer (1024 stereo frames, 23 ms of sound)
// with one voice, and with a busy match's worth of voices sounding at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace sk {
namespace {

void BM_AudioMix(benchmark::State& state) {
  const int voices = int(state.range(0));
  Engine engine;  // no device: the benchmark calls the mixer itself
  AudioSystem& audio = engine.audio();
  auto crowd = synth::Noise("crowd", {.seconds = 2, .lowPassHz = 900});
  GameObject& g = engine.scenes().ActiveScene().CreateObject("Stadium");
  AudioSource& source = g.AddComponent<AudioSource>();
  source.clip = crowd;
  source.loop = true;
  source.Play();
  for (int i = 1; i < voices; ++i) {
    AudioSource& s =
        engine.scenes().ActiveScene().CreateObject("Voice").AddComponent<AudioSource>();
    s.clip = crowd;
    s.loop = true;
    s.volume = 0.3f;
    s.Play();
  }
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    audio.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = double(audio.PlayingVoiceCount());
}
BENCHMARK(BM_AudioMix)->Arg(1)->Arg(16);

}  // namespace
}  // namespace sk
