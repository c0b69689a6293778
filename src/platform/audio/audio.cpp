/*
 * Builds clip samples lazily, converts them between floats and 16-bit steps, and forwards each
 * source's requests to the engine's audio system. An on-demand clip carries only a promised frame
 * count until MakeSamples runs its maker; copying, moving, Floats and Pack all go through
 * MakeSamples first, so they work on real data. Sources keep no playback state here: plays, stops
 * and lifecycle changes become calls on the audio system, and do nothing when no engine exists.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sk {

// [SECTION] Clips made on demand

AudioClipPtr AudioClip::OnDemand(std::string name, int rate, size_t frames,
                                 std::function<AudioClipPtr()> make) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sampleRate = rate;
  c->onDemand_ = true;
  c->pendingFrames_ = frames;
  c->pending_ = std::make_unique<Pending>();
  c->pending_->maker = std::move(make);
  return c;
}

AudioClip::AudioClip(const AudioClip& other) {
  *this = other;
}

AudioClip& AudioClip::operator=(const AudioClip& other) {
  if (this == &other) return *this;
  other.MakeSamples();
  name = other.name;
  sampleRate = other.sampleRate;
  samples = other.samples;
  packed_ = other.packed_;
  packedStep_ = other.packedStep_;
  // The target now owns finished samples, so it becomes a plain clip and frameCount() reads the
  // vectors instead of a promised count.
  onDemand_ = false;
  pendingFrames_ = 0;
  pending_.reset();
  return *this;
}

AudioClip& AudioClip::operator=(AudioClip&& other) {
  if (this == &other) return *this;
  other.MakeSamples();
  name = std::move(other.name);
  sampleRate = other.sampleRate;
  samples = std::move(other.samples);
  packed_ = std::move(other.packed_);
  packedStep_ = other.packedStep_;
  onDemand_ = false;
  pendingFrames_ = 0;
  pending_.reset();
  return *this;
}

void AudioClip::MakeSamples() const {
  // onDemand_ stays true after the samples are made, so later calls still reach call_once, which
  // returns at once; a thread arriving during the making waits for it to finish.
  if (!onDemand_) return;
  std::call_once(pending_->made, [this] {
    AudioClipPtr made = pending_->maker ? pending_->maker() : nullptr;
    // Clips are made once and only read after; this one is made late, but only here.
    auto& self = const_cast<AudioClip&>(*this);
    if (made) {
      self.samples = std::move(made->samples);
      self.packed_ = std::move(made->packed_);
      self.packedStep_ = made->packedStep_;
    }
    const size_t got = self.packed_.empty() ? self.samples.size() : self.packed_.size();
    // frameCount() goes on reporting the promised count, and the mixer indexes by it, so the data
    // is cut or padded with silence to match: 90 samples made for 100 promised gain ten zeros. A
    // null result becomes silence of the full length.
    if (got != pendingFrames_) {
      Log::Error("audio: clip '" + name + "' was made with " + std::to_string(got) +
                 " samples instead of " + std::to_string(pendingFrames_));
      if (self.packed_.empty())
        self.samples.resize(pendingFrames_, 0.f);
      else
        self.packed_.resize(pendingFrames_, 0);
    }
    // Frees whatever the maker captured, since it can't run again.
    pending_->maker = nullptr;
  });
}

namespace {
AudioSystem* Audio() {
  return Engine::Exists() ? &Engine::Get().audio() : nullptr;
}
}  // namespace

std::vector<float> AudioClip::Floats() const {
  MakeSamples();
  if (packed_.empty()) return samples;
  std::vector<float> out(packed_.size());
  for (size_t i = 0; i < packed_.size(); ++i) out[i] = Sample(i);
  return out;
}

void AudioClip::Pack() {
  MakeSamples();
  // Also covers a clip that is already packed, whose floats are gone.
  if (samples.empty()) return;
  // PCM read from a 16-bit file keeps its own steps, and so is packed without any loss.
  constexpr float kPcmStep = 1.f / 32768.f;
  bool pcm16 = true;
  float peak = 0;
  for (float v : samples) {
    if (!std::isfinite(v)) v = 0;
    peak = std::max(peak, std::fabs(v));
    const float steps = v * 32768.f;
    if (pcm16 && (steps != std::nearbyint(steps) || steps < -32768.f || steps > 32767.f))
      pcm16 = false;
  }
  // Samples 0.25 and -0.5 are whole steps (8192 and -16384), so 1/32768 is kept. A sample of 1.0
  // would need step 32768, beyond int16_t, so the step becomes peak / 32767 and 1.0 is stored as
  // 32767.
  const float step = pcm16 ? kPcmStep : (peak > 0 ? peak / 32767.f : kPcmStep);
  packed_.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float v = std::isfinite(samples[i]) ? samples[i] : 0.f;
    packed_[i] = int16_t(std::clamp(std::lrint(v / step), -32768L, 32767L));
  }
  packedStep_ = step;
  // Swapping with an empty vector releases the float memory, which clear() would keep reserved.
  std::vector<float>().swap(samples);
}

void AudioSource::Play() {
  if (AudioSystem* a = Audio()) a->Play(*this);
}

void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
  if (AudioSystem* a = Audio()) a->PlayOneShot(*this, std::move(c), volumeScale);
}

void AudioSource::Stop() {
  if (AudioSystem* a = Audio()) a->Stop(*this);
}

bool AudioSource::isPlaying() const {
  AudioSystem* a = Audio();
  return a && a->IsPlaying(*this);
}

void AudioSource::OnAttached() {
  // playOnAwake is usually set after AddComponent, so the audio system looks at it later.
  if (AudioSystem* a = Audio()) a->QueueAwake(*this);
}

void AudioSource::OnDetaching() {
  Stop();
}

void AudioSource::OnEnabledChanged() {
  AudioSystem* a = Audio();
  if (!a) return;
  if (enabled())
    a->QueueAwake(*this);
  else
    a->Stop(*this);
}

// Queuing is only a request: the system's Update checks playOnAwake, enabled and active state
// before it plays anything.
void AudioSource::OnHierarchyActiveChanged(bool active) {
  AudioSystem* a = Audio();
  if (!a) return;
  if (active)
    a->QueueAwake(*this);
  else
    a->Stop(*this);
}

}  // namespace sk
