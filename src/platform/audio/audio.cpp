#include "platform/audio/audio.h"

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
  onDemand_ = false;
  pendingFrames_ = 0;
  pending_.reset();
  return *this;
}

void AudioClip::MakeSamples() const {
  if (!onDemand_) return;
  std::call_once(pending_->made, [this] {
    AudioClipPtr made = pending_->maker ? pending_->maker() : nullptr;
    // Clips are made once and only read after; this one is made late, but only here.
    auto& self = const_cast<AudioClip&>(*this);
    if (made) self.samples = std::move(made->samples);
    if (self.samples.size() != pendingFrames_) {
      Log::Error("audio: clip '" + name + "' was made with " + std::to_string(self.samples.size()) +
                 " samples instead of " + std::to_string(pendingFrames_));
      self.samples.resize(pendingFrames_, 0.f);
    }
    pending_->maker = nullptr;
  });
}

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
