// [SECTION] Device
// [SECTION] Plays, stops and the record (game thread)
// [SECTION] Frame update (game thread)
// [SECTION] Mixer (audio thread, or tests)
#include "platform/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace sk {

namespace {

// A finished voice waits this long on the game clock for the device to play out its tail.
constexpr double kTailGraceSeconds = 1.0;
// How often a lost device is looked for again. Opening is cheap when nothing is there.
constexpr float kReopenIntervalSeconds = 1.0f;
// Records kept in a long session: the oldest half goes once the list reaches the cap.
constexpr size_t kMaxRecords = 8192;

double Now() {
  return Engine::Exists() ? Time::timeAsDouble() : 0.0;
}

bool CanPlay(const AudioSource& s) {
  return s.enabled() && s.gameObject().activeInHierarchy();
}

}  // namespace

// [SECTION] Device

AudioSystem::AudioSystem(bool openDevice) {
  if (openDevice) OpenDevice();
}

AudioSystem::~AudioSystem() {
  // Closing the device waits for a running callback, so the voices are safe to free after.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (sdlAudioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::OpenDevice() {
  if (!sdlAudioStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Info(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
      return false;
    }
    sdlAudioStarted_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = Uint8(kOutputChannels);
  want.samples = 1024;  // about 23 ms: low enough for a kick to feel immediate
  want.callback = &AudioSystem::DeviceCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts our float stereo to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // While a lost device is looked for, each failed try stays quiet: one line said it went.
    if (!lost_)
      Log::Info(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
    if (!lost_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdlAudioStarted_ = false;
    }
    return false;
  }
  SDL_PauseAudioDevice(device_, suspended_ ? 1 : 0);
  return true;
}

void AudioSystem::WatchDevice(float dt) {
  if (device_ != 0) {
    // SDL marks an opened device stopped once its hardware is gone; it never comes back by
    // itself, so it is closed and the default device is opened afresh.
    if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    lost_ = true;
    reopenIn_ = kReopenIntervalSeconds;
    Log::Info("audio: the sound device went away; looking for another one");
    return;
  }
  if (!lost_) return;
  reopenIn_ -= std::isfinite(dt) ? std::max(dt, 0.f) : 0.f;
  if (reopenIn_ > 0) return;
  reopenIn_ = kReopenIntervalSeconds;
  if (OpenDevice()) {
    lost_ = false;
    Log::Info("audio: sound is back on the default device");
  }
}

void AudioSystem::DeviceCallback(void* user, uint8_t* stream, int len) {
  auto* self = static_cast<AudioSystem*>(user);
  int frames = len / int(sizeof(float) * kOutputChannels);
  self->Mix(reinterpret_cast<float*>(stream), frames);
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
}

void AudioSystem::SetMasterMute(bool mute) {
  masterMute_ = mute;
}

void AudioSystem::SetDuck(float factor) {
  duck_ = std::clamp(std::isfinite(factor) ? factor : 1.f, 0.f, 1.f);
}

void AudioSystem::SetSuspended(bool suspended) {
  if (suspended_ == suspended) return;
  suspended_ = suspended;
  if (device_ != 0) SDL_PauseAudioDevice(device_, suspended ? 1 : 0);
}

// [SECTION] Plays, stops and the record (game thread)

float AudioSystem::GainFor(const AudioSource& s, float volumeScale) const {
  if (s.mute || masterMute_) return 0;
  float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.f, 1.f) : 0.f;
  float scale = std::isfinite(volumeScale) ? std::max(0.f, volumeScale) : 0.f;
  return volume * scale * masterVolume_ * duck_;
}

bool AudioSystem::Audible(const AudioSource& s, float volumeScale) const {
  return CanPlay(s) && GainFor(s, volumeScale) > 0;
}

void AudioSystem::Record(const AudioSource& s, const AudioClip& clip, bool oneShot, bool audible) {
  if (records_.size() >= kMaxRecords)
    records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
  records_.push_back({s.name(), clip.name, oneShot, audible, Now()});
  ++recordCount_;
}

bool AudioSystem::Sounding(const Voice& v, double now) const {
  return !v.stopped && (v.loop || now + 1e-6 < v.endTime);
}

void AudioSystem::AddVoice(AudioSource& s, AudioClipPtr clip, bool oneShot, float volumeScale) {
  int rate = clip->sampleRate;
  if (rate <= 0) {
    Log::ErrorOnce("audio-rate-" + clip->name,
                   "audio: clip '" + clip->name + "' has no sample rate; taking 44100");
    rate = kOutputRate;
  }
  float pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.05f, 4.f) : 1.f;
  Voice v;
  v.id = nextVoice_++;
  v.source = s.id();
  v.oneShot = oneShot;
  v.loop = !oneShot && s.loop && clip->frameCount() != 0;
  v.volumeScale = volumeScale;
  v.step = float(rate) / float(kOutputRate) * pitch;
  v.startTime = Now();
  v.endTime = v.startTime + double(clip->frameCount()) / double(rate) / double(pitch);
  v.gain = GainFor(s, volumeScale);
  v.mixGain = v.gain;
  v.clip = std::move(clip);
  std::lock_guard lock(mutex_);
  voices_.push_back(std::move(v));
}

void AudioSystem::Play(AudioSource& s) {
  if (!s.clip) {
    Log::ErrorOnce("audio-noclip-" + s.name(), "audio: '" + s.name() + "' has no clip to play");
    return;
  }
  bool can = CanPlay(s);
  Record(s, *s.clip, false, can && Audible(s, 1));
  {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
      if (v.source == s.id() && !v.oneShot) Silence(v, Now());
  }
  // A disabled source or an inactive object plays nothing (the play is still noted).
  if (can) AddVoice(s, s.clip, false, 1);
}

void AudioSystem::PlayOneShot(AudioSource& s, AudioClipPtr clip, float volumeScale) {
  if (!clip) {
    Log::ErrorOnce("audio-noclip-oneshot-" + s.name(),
                   "audio: '" + s.name() + "' was asked to play a missing clip");
    return;
  }
  bool can = CanPlay(s);
  Record(s, *clip, true, can && Audible(s, volumeScale));
  if (can) AddVoice(s, std::move(clip), true, volumeScale);
}

void AudioSystem::Silence(Voice& v, double now) {
  if (!v.stopped) v.stopTime = now;
  v.stopped = true;
  v.gain = 0;  // the mixer fades it out over one buffer rather than clicking
}

void AudioSystem::Stop(const AudioSource& s) {
  double now = Now();
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.source == s.id()) Silence(v, now);
}

bool AudioSystem::IsPlaying(const AudioSource& s) const {
  double now = Now();
  std::lock_guard lock(mutex_);
  for (const Voice& v : voices_)
    if (v.source == s.id() && Sounding(v, now)) return true;
  return false;
}

int AudioSystem::PlayingVoiceCount() const {
  double now = Now();
  std::lock_guard lock(mutex_);
  return int(std::count_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return Sounding(v, now); }));
}

void AudioSystem::QueueAwake(AudioSource& s) {
  // Attached and activated in one frame is still one play.
  Ref<AudioSource> r(s);
  if (std::find(awakeQueue_.begin(), awakeQueue_.end(), r) == awakeQueue_.end())
    awakeQueue_.push_back(r);
}

// [SECTION] Frame update (game thread)

void AudioSystem::Update(float dt) {
  if (sdlAudioStarted_) WatchDevice(dt);
  double now = Now();
  {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
      auto* s = static_cast<AudioSource*>(Object::Resolve(v.source));
      if (!s || !CanPlay(*s)) {
        Silence(v, now);
        continue;
      }
      // Volume and mute apply live; an ended voice keeps its gain while its tail plays out.
      if (!v.stopped) v.gain = GainFor(*s, v.volumeScale);
    }
    bool device = device_ != 0;
    std::erase_if(voices_, [&](const Voice& v) {
      if (Sounding(v, now)) return false;
      if (!device || v.mixerDone) return true;
      // The device has not played it out yet: wait a little, but not for a stalled device.
      double silentFrom = v.stopped ? v.stopTime : v.endTime;
      return now > silentFrom + kTailGraceSeconds;
    });
  }

  if (!awakeQueue_.empty()) {
    std::vector<Ref<AudioSource>> queue;
    queue.swap(awakeQueue_);
    for (auto& r : queue)
      if (AudioSource* s = r.get())
        if (s->playOnAwake && CanPlay(*s) && !s->gameObject().pendingDestroy()) Play(*s);
  }
}

// [SECTION] Mixer (audio thread, or tests)

namespace {

// Adds `frames` of a playing voice's clip (`pcm`, each sample worth `step`) into `out`,
// ramping the gain from g0 to g1. Returns false once a voice that does not loop has ended.
template <class T>
bool MixSamples(const T* pcm, size_t count, float step, double& cursor, double advance, bool loop,
                float g0, float g1, float* out, int frames) {
  const double n = double(count);
  // Gain changes ramp across the buffer, so mute, volume and stop never click.
  const float dg = (g1 - g0) / float(frames);
  for (int i = 0; i < frames; ++i) {
    size_t k = size_t(cursor);
    float frac = float(cursor - double(k));
    size_t k1 = k + 1 < count ? k + 1 : (loop ? 0 : k);
    const float a = float(pcm[k]) * step, b = float(pcm[k1]) * step;
    float sample = a + (b - a) * frac;
    float g = g0 + dg * float(i + 1);
    out[2 * i] += sample * g;
    out[2 * i + 1] += sample * g;
    cursor += advance;
    if (cursor >= n) {
      if (!loop) return false;
      cursor = std::fmod(cursor, n);
    }
  }
  return true;
}

}  // namespace

void AudioSystem::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + size_t(frames) * kOutputChannels, 0.f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.mixerDone || !v.clip) continue;
    v.clip->MakeSamples();
    const AudioClip& clip = *v.clip;
    const size_t count = clip.frameCount();
    const double n = double(count);
    if (count == 0) {
      v.mixerDone = true;
      continue;
    }
    const float g0 = v.mixGain;
    const float g1 = v.gain;
    if (g0 == 0 && g1 == 0) {
      // Silent (muted, or faded out): time still passes, so an unmuted voice is in step.
      v.cursor += double(v.step) * frames;
      if (v.stopped) v.mixerDone = true;
      if (v.cursor >= n) {
        if (v.loop)
          v.cursor = std::fmod(v.cursor, n);
        else
          v.mixerDone = true;
      }
      continue;
    }
    const bool going = clip.packed()
                           ? MixSamples(clip.packedSamples().data(), count, clip.packedStep(),
                                        v.cursor, double(v.step), v.loop, g0, g1, out, frames)
                           : MixSamples(clip.samples.data(), count, 1.f, v.cursor, double(v.step),
                                        v.loop, g0, g1, out, frames);
    if (!going) v.mixerDone = true;
    v.mixGain = g1;
    if (v.stopped && g1 == 0) v.mixerDone = true;
  }
  Limit(out, frames);
}

void AudioSystem::Limit(float* out, int frames) {
  // A look-ahead limiter over one buffer. Backwards, each frame gets the gain that keeps the
  // loudest frame of the next millisecond under the ceiling (held, so the top of a wave keeps
  // its shape instead of being flattened), reached by a ramp over the 2 ms before it (no edge
  // on the wave). Forwards, the gain then recovers slowly (no pumping). Sums under the ceiling
  // come out exactly as mixed.
  constexpr int kHoldFrames = 48;
  constexpr float kAttackStep = 1.f / 96;
  constexpr float kReleaseStep = 1.f / (0.15f * kOutputRate);  // full range in 150 ms
  limiterGain_.resize(size_t(frames));
  float held = 1;
  int hold = 0;
  for (int i = frames - 1; i >= 0; --i) {
    float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
    float need = peak > kCeiling ? kCeiling / peak : 1.f;
    if (need <= held) {
      held = need;
      hold = kHoldFrames;
    } else if (hold > 0) {
      --hold;
    } else {
      held = std::min(need, held + kAttackStep);
      if (held == need) hold = kHoldFrames;
    }
    limiterGain_[size_t(i)] = held;
  }
  float g = limiterLast_;
  for (int i = 0; i < frames; ++i) {
    g = std::min(limiterGain_[size_t(i)], g + kReleaseStep);
    if (g < 1) {
      out[2 * i] *= g;
      out[2 * i + 1] *= g;
    }
  }
  limiterLast_ = std::min(g, 1.f);
  // The gain above already keeps every sample under the ceiling; this only guards NaN-free
  // rounding at the edge.
  for (int i = 0; i < frames * kOutputChannels; ++i)
    out[i] = std::clamp(out[i], -kCeiling, kCeiling);
}

}  // namespace sk
