/*
 * Defines an audio system whose constructor, destructor and update do nothing.
 */
#include "platform/audio_system.h"

namespace sk {
AudioSystem::AudioSystem(bool) {}
AudioSystem::~AudioSystem() = default;
void AudioSystem::Update(float) {}
}  // namespace sk
