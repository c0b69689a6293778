#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace sk {

namespace {
AudioSystem* Audio() {
  return Engine::Exists() ? &Engine::Get().audio() : nullptr;
}
}  // namespace

std::vector<float> AudioClip::Floats() const {
  if (packed_.empty()) return samples;
  std::vector<float> out(packed_.size());
  for (size_t i = 0; i < packed_.size(); ++i) out[i] = Sample(i);
  return out;
}

void AudioClip::Pack() {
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
  const float step = pcm16 ? kPcmStep : (peak > 0 ? peak / 32767.f : kPcmStep);
  packed_.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float v = std::isfinite(samples[i]) ? samples[i] : 0.f;
    packed_[i] = int16_t(std::clamp(std::lrint(v / step), -32768L, 32767L));
  }
  packedStep_ = step;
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

void AudioSource::OnHierarchyActiveChanged(bool active) {
  AudioSystem* a = Audio();
  if (!a) return;
  if (active)
    a->QueueAwake(*this);
  else
    a->Stop(*this);
}

}  // namespace sk
