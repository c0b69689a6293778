#include "platform/audio/audio.h"

#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace sk {

namespace {
AudioSystem* Audio() {
  return Engine::Exists() ? &Engine::Get().audio() : nullptr;
}
}  // namespace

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
